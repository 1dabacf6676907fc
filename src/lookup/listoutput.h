#pragma once

#include <QDate>
#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>

class CodeListView;
class QPagedPaintDevice;
class QWidget;

// The query page's list taken elsewhere: exported as a workbook or CSV, printed or saved as
// PDF, every row with its explanation, under a heading a clerk can hand to a customer.
class ListOutput : public QObject
{
    Q_OBJECT
public:
    struct Heading
    {
        QString title;
        QString key;
        QString brand;
        QString mode;
        QDate date;
    };

    ListOutput(CodeListView* list, std::function<Heading()> heading, QObject* parent = nullptr);

    // The captions, then one row per code in list order: number, code, brand, position,
    // category, bearing type, explanation.
    QList<QStringList> tableRows() const;
    // The printed document as HTML.
    QString html() const;

    void exportList(QWidget* parent);
    void exportTo(const QString& fileName);
    void printPreview(QWidget* parent);
    // Returns the characters that the fonts of this system leave misnamed in a PDF's text.
    QString printTo(QPagedPaintDevice* device) const;
    void savePdf(QWidget* parent);
    void savePdfTo(const QString& fileName);

private:
    // One page of the printed document: the heading on the first, the captions on each, the
    // rows first to last (exclusive) of tableRows(); bold only where the face has a bold.
    static QString pageHtml(const Heading& heading, const QList<QStringList>& rows, qsizetype first, qsizetype last,
        bool withHeading, bool bold = true);

signals:
    // Where a file went, for the status line.
    void saved(const QString& message);

private:
    CodeListView* m_list;
    std::function<Heading()> m_heading;
};
