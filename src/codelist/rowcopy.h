#pragma once

#include "codelistmodel.h"

#include <QHash>
#include <QList>
#include <QString>

class CodeDatabase;

// The texts the code lists' copy commands put on the clipboard, and what exports and prints
// of a list hold: each row with its explanation.
namespace RowCopy {

// A row's explanation opened: read afresh from its record, "（说明无法解密）" when it does not
// open, empty for a row without a record.
QString storedExplanation(CodeDatabase& db, const CodeListRow& row);

// The opened explanations of many records, read a few hundred at a time; a record that is gone
// has none.
QHash<qint64, QString> storedExplanations(CodeDatabase& db, const QList<qint64>& ids);

// Code, brand, position, category, bearing type and explanation, TAB-separated. Line breaks,
// TABs and other control characters inside a field become single spaces, so a spreadsheet takes
// the line as one row of cells; a field that would start like a formula gets a leading apostrophe
// as in CSV exports, so pasting never runs it.
QString rowLine(const CodeListRow& row, const QString& explanation);

// The column captions of rowLine, TAB-separated.
QString headerLine();

// A decoded designation as a table: its designation on the first line (guarded as a cell), then
// the caption line and one rowLine per part.
QString decodingTable(const QString& designation, const QList<CodeListRow>& rows, const QStringList& explanations);

} // namespace RowCopy
