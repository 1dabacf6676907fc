#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Excel workbooks (.xlsx) of one table: written with the first row as bold captions, read as the
// texts of the first sheet. Written with Qt's zip writer; read through ZipArchive, which unpacks
// with a cap on what it produces, since a workbook is a file from anyone.
namespace XlsxWorkbook {

struct Table
{
    QString sheetName = QStringLiteral("Sheet1");
    QList<QStringList> rows; // the first row holds the captions
    QList<int> columnWidths; // in characters; missing ones are left to the spreadsheet program
    // Columns whose cells are numbers: written as numbers where they read as one.
    QList<int> numberColumns;
    // Columns of the user's own cells: a cell that reads as a spreadsheet program writes a
    // number ("12", "-0.5", not "007" or "1.50") is written as a number, "2026-12-18" as a date,
    // anything else as text.
    QList<int> typedColumns;
    bool frozenHeader = false; // the caption row stays in view when the sheet scrolls
    bool autoFilter = false; // the caption row holds the spreadsheet program's filter buttons
};

// A cell that would start like a formula is marked as typed with an apostrophe, which a
// spreadsheet program shows as the text it is and never runs. Characters XML cannot hold
// become U+FFFD.
QByteArray write(const Table& table);

// What a cell of a written workbook holds.
enum class CellType { Empty, Text, Number, Date };
// The type of each cell of the first sheet's row `row` (from 0), as far as its last cell; for
// checking what a workbook stores.
QList<CellType> cellTypes(const QByteArray& bytes, int row);

// True when the bytes begin like a zip archive, as every workbook does.
bool looksLikeWorkbook(const QByteArray& bytes);

// A sheet as read: only the cells that hold text, row by row; rows without any are left out, and a
// cell far to the right costs no more than one in column A.
class Sheet
{
public:
    qsizetype rowCount() const { return m_rowStarts.size(); }
    bool isEmpty() const { return m_rowStarts.isEmpty(); }
    // One past the rightmost column that holds a cell.
    int width() const { return m_width; }
    // Empty for a cell that holds nothing.
    QString cell(qsizetype row, int column) const;
    // The row's texts, as long as its last cell.
    QStringList row(qsizetype row) const;
    // Every row so. Throws AppError when that would take more than the reader's cap on cells: a
    // cell in column XFC makes 16,384 of its row.
    QList<QStringList> rows() const;

    struct Cell
    {
        int column;
        QString text;
    };

private:
    friend class SheetBuilder;
    QList<Cell> m_cells; // row after row, columns rising within a row
    QList<qsizetype> m_rowStarts; // where each row's cells begin in m_cells
    int m_width = 0;
};

// The cells of the first sheet; numbers as a spreadsheet program shows them at most 15 digits
// long, dates ("2026-12-18", "2026-12-18 08:30") where the cell's format is one. Throws AppError in Chinese for anything that is not a readable
// workbook, and for one that unpacks to more than 128 MB, has more than 500,000 rows, a million
// cells or four million XML elements, or a cell of more than 32,767 characters (Excel's own
// limit): far beyond any list, and within 5 s and 200 MB to read. Cancelled when `cancelled` says
// so, which it is asked every few kilobytes.
Sheet readSheet(const QByteArray& bytes, const std::function<bool()>& cancelled = {});

// The same laid out as rows, each as long as its last cell; also refused when that takes more than
// a million slots (a cell in column XFC makes 16,383 of its row). Built row by row as the sheet
// is read, so the sparse form is never held beside it.
QList<QStringList> read(const QByteArray& bytes, const std::function<bool()>& cancelled = {});

// The texts of one column of rows, below its caption: the column whose first-row cell is
// `caption`, or the first column when `caption` is empty. Blank cells are left out.
QStringList column(const QList<QStringList>& rows, const QString& caption);
QStringList column(const Sheet& sheet, const QString& caption);

// The column's letters as a spreadsheet program shows them: 0 → "A", 26 → "AA".
QString columnName(int column);

} // namespace XlsxWorkbook
