#pragma once

class CodeDatabase;
class QWidget;
class CodeListView;

// The record commands of every code list's menu. Each acts on its own list's focused row.
namespace RecordCommands {

// Opens the editor for a new code. The list is not touched: the code shows at the next fill.
void newRecord(CodeDatabase& db, QWidget* parent);
// Opens the editor on the focused row's record; after OK the row shows what was stored.
void editRecord(CodeListView* list);
// Asks, deletes the focused row's record, and moves to the row above (below for the first).
void deleteRecord(CodeListView* list);
// A fresh GUID on the clipboard, the form in which attachment pictures are named.
void copyNewGuid();

} // namespace RecordCommands
