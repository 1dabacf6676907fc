#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// A list of designations as the user brought it: the rows of a sheet with all its columns, in
// their order, or the lines of a text; one column holds the lines the decoder reads.
struct ListSheet
{
    QStringList captions { QStringLiteral("型号") };
    int designationColumn = 0;
    QList<QStringList> rows; // every row's cells, when the list has more than one column
    QStringList lines; // the designation cells, when it has only that one

    qsizetype size() const { return rows.isEmpty() ? lines.size() : rows.size(); }
    bool isEmpty() const { return size() == 0; }
    QStringList cells(qsizetype row) const;
    QString designation(qsizetype row) const;
    // Lines more, each a row whose other cells are empty.
    void append(const QStringList& more);
    // The designation cells one a line, as the input field shows them.
    QString text() const;

    // The lines of a text, one designation column.
    static ListSheet ofLines(QStringList lines);
};

// Reading the lists users bring: text, CSV and Excel workbooks. Free of widgets, so it runs on
// the worker that reads the file.
namespace ListReading {

// A file's rows before its designation column is known; `lines` when it has one column.
struct Table
{
    QList<QStringList> rows;
    QStringList lines;
    int width() const;
};

// The fields of each CSV row, every one kept; at most MaxCells in all and MaxFields in a row.
Table readCsv(const QByteArray& bytes, const std::function<bool()>& cancelled = {});
// One designation a line (Decoder::readDesignations).
Table readText(const QByteArray& bytes, const std::function<bool()>& cancelled = {});
// The first sheet's rows, numbers and dates as a spreadsheet program shows them.
Table readWorkbook(const QByteArray& bytes, const std::function<bool()>& cancelled = {});

inline constexpr qsizetype MaxCells = 4000000;
inline constexpr int MaxFields = 1000;

// The captions that name a designation column ("型号", "规格型号", "Part No." …), however
// spaced, in any case, with or without a colon.
bool isDesignationCaption(const QString& caption);

// Where the captions are and which column holds the designations, as far as the rows tell.
struct Layout
{
    int headerRow = -1; // -1: the rows have no captions
    int designationColumn = -1; // -1: not found; the user is asked
};
// A row among the first few with a designation caption is the header; failing that, a first
// row without a digit in any cell (captions name, designations carry numbers).
Layout findLayout(const Table& table);

// The list: the rows below the header (those without a designation left out), captioned by the
// header or by the columns' letters.
ListSheet make(Table table, const Layout& layout);

// An Excel 97–2003 workbook (.xls): by its name or its bytes (an OLE2 compound file).
bool isOldWorkbook(const QString& fileName, const QByteArray& start);
// Why such a file is not read, and how to save it as .xlsx.
QString oldWorkbookText();

} // namespace ListReading
