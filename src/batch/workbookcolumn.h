#pragma once

#include <optional>

class QWidget;
namespace ListReading {
struct Table;
}

// Which column of a list of several columns holds the designations, when no caption says so.
namespace WorkbookColumn {

// The user picks a column by its letter and its caption (or first cell) in row `headerRow`, the
// first row when there is none; the first column is offered. Nothing when the user cancels.
std::optional<int> ask(const ListReading::Table& table, int headerRow, QWidget* parent);

} // namespace WorkbookColumn
