#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class CodeListView;
struct CodeListRow;

namespace Decoder {
class DesignationDecoder;
struct Decoding;
}

// The code list while it shows the parts of one decoded designation. The basic designation and
// unknown text have no record to read: what the decoding says of them goes to the details panel
// (after the list has emptied it for a record id of 0), to the copy menu's explanation and to
// its decoding table.
class DecodedCodeList : public QObject
{
    Q_OBJECT
public:
    explicit DecodedCodeList(CodeListView* list);

    // Lists the parts of `decoding`, read by `decoder`, and selects the first.
    void show(const Decoder::Decoding& decoding, const Decoder::DesignationDecoder& decoder);

private:
    struct Explained
    {
        QString designation;
        QString explanation;
    };
    static QString key(const CodeListRow& row);
    void showDetails(int row);
    // The list as a decoding table, empty when it shows no decoding.
    QString table() const;

    CodeListView* m_list;
    QHash<QString, Explained> m_explained; // the rows without a record, by code and position
    QString m_designation; // the designation the list shows the parts of
};
