#pragma once

#include <QList>
#include <QStringList>
#include <optional>

class QWidget;

// Which column of a workbook's first sheet holds the designations.
namespace WorkbookColumn {

// The column captioned "型号" when there is one, and the only column when there is one; otherwise
// the user picks a caption of the first row (the first column is offered). Nothing when the user
// cancels.
std::optional<QStringList> designations(const QList<QStringList>& rows, QWidget* parent);

} // namespace WorkbookColumn
