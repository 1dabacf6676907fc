#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// Saving a table of rows as a CSV file or an Excel workbook, the file type by the name's suffix.
namespace TableExport {

// A save dialog with both file types, opening where SaveLocation suggests; empty when cancelled.
// A name without a known suffix gets the one of the chosen type.
QString askFileName(QWidget* parent, const QString& caption, const QString& baseName);

// Rows (the first holds the captions) as .xlsx when the name ends so, otherwise as CSV (UTF-8
// with a byte order mark); through FileWriter. The folder is remembered for the next save.
void write(const QString& fileName, const QList<QStringList>& rows, const QString& sheetName,
    const QList<int>& columnWidths = {});

bool isWorkbookName(const QString& fileName);

} // namespace TableExport
