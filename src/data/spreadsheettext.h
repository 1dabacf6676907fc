#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// What CSV and workbook exports share: cells that a spreadsheet program would run are kept text.
namespace SpreadsheetText {

// What makes a spreadsheet program read a cell as a formula (=HYPERLINK(…), +1+1, -2+3,
// @SUM(1)), a TAB or CR before them included.
bool startsLikeFormula(const QString& text);

// A cell that would start like a formula, or starts with an apostrophe of its own, with a
// leading apostrophe, as spreadsheet makers advise: it shows as the text it is ("'-2Z") and never
// runs, and reading back takes exactly one off. What CSV files and copied rows hold.
QString guarded(const QString& text);

// One CSV field, guarded.
QString csvField(const QString& text);

// One cell of rows copied for pasting into a spreadsheet: on one line (controls, TAB and line
// breaks become blanks) and guarded.
QString copiedCell(const QString& text);

// Rows copied as a block a spreadsheet program pastes into cells: cells parted by TAB, a line
// each, every cell copiedCell.
QString tabBlock(const QList<QStringList>& rows);

// Rows as a CSV file: UTF-8 with a byte order mark, so spreadsheet programs show the Chinese
// text; CRLF line ends.
QByteArray csvBytes(const QList<QStringList>& rows);

} // namespace SpreadsheetText
