#pragma once

#include "codelist/codedetailspanel.h"

#include <QObject>
#include <QPersistentModelIndex>
#include <QString>
#include <vector>

class CodeListView;
struct CodeListRow;

namespace Decoder {
class DesignationDecoder;
struct Decoding;
struct LineDecoding;
}

// The code list while it shows a decoded line: one block per designation, headed by a row that
// names the designation and the brand read by, or says "需核对" with the reason; then its parts;
// then one "略过" row for the words and quantities set aside. The heading, the basic designation,
// unknown text and the set-aside row have no record to read: what the decoding says of them goes
// to the details panel (after the list has emptied it for a record id of 0), to the copy menu's
// explanation and to its decoding table.
class DecodedCodeList : public QObject
{
    Q_OBJECT
public:
    explicit DecodedCodeList(CodeListView* list);

    // The position of a block's heading row when the decoding is clean; "需核对" when not.
    static QString headingPosition();
    // A row that heads a designation's block, marked or not.
    static bool isHeading(const CodeListRow& row);

    // Lists the blocks of `line`, read by `decoder`, and selects the first row.
    void show(const Decoder::LineDecoding& line, const Decoder::DesignationDecoder& decoder);

private:
    struct Explained
    {
        QPersistentModelIndex at; // follows its row through a header sort
        CodeDetails details;
        QString explanation;
        QString warning; // the reason a decoding needs checking, shown above the explanation
    };
    const Explained* explained(int row) const;
    int rowOf(const CodeListRow& row) const;
    void showDetails(int row);
    // The list as a decoding table, empty when it shows no decoding.
    QString table() const;

    CodeListView* m_list;
    std::vector<Explained> m_explained; // the rows without a record
    QString m_line; // the line the list shows the decoding of
};
