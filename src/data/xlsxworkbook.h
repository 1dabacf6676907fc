#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Excel workbooks (.xlsx) of one table: written with the first row as bold captions, read as the
// texts of the first sheet. Only Qt's own zip and XML support, so the same code builds for Windows.
namespace XlsxWorkbook {

struct Table
{
    QString sheetName = QStringLiteral("Sheet1");
    QList<QStringList> rows; // the first row holds the captions
    QList<int> columnWidths; // in characters; missing ones are left to the spreadsheet program
};

// A cell that would start like a formula is marked as typed with an apostrophe, which a
// spreadsheet program shows as the text it is and never runs. Characters XML cannot hold
// become U+FFFD.
QByteArray write(const Table& table);

// True when the bytes begin like a zip archive, as every workbook does.
bool looksLikeWorkbook(const QByteArray& bytes);

// The cells of the first sheet, row by row, each row as long as its last cell; empty rows are
// left out. Throws AppError in Chinese for anything that is not a readable workbook.
QList<QStringList> read(const QByteArray& bytes);

// The texts of one column of rows, below its caption: the column whose first-row cell is
// `caption`, or the first column when `caption` is empty. Blank cells are left out.
QStringList column(const QList<QStringList>& rows, const QString& caption);

// The column's letters as a spreadsheet program shows them: 0 → "A", 26 → "AA".
QString columnName(int column);

} // namespace XlsxWorkbook
