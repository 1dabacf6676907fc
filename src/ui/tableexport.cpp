#include "tableexport.h"

#include "data/filewriter.h"
#include "data/spreadsheettext.h"
#include "data/xlsxworkbook.h"
#include "dialogs.h"
#include "savelocation.h"

#include <QFileDialog>
#include <QFileInfo>

namespace TableExport {

namespace {

    const QString WorkbookFilter = QStringLiteral("Excel 工作簿 (*.xlsx)");
    const QString CsvFilter = QStringLiteral("CSV 文件 (*.csv)");

} // namespace

bool isWorkbookName(const QString& fileName)
{
    return fileName.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive);
}

QString askFileName(QWidget* parent, const QString& caption, const QString& baseName)
{
    QFileDialog dialog(parent, caption, SaveLocation::suggest(baseName + QStringLiteral(".xlsx")),
        WorkbookFilter + QStringLiteral(";;") + CsvFilter);
    dialog.setObjectName(QStringLiteral("dlgExport"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    // The suffix follows the file type picked.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        dialog.setDefaultSuffix(filter == CsvFilter ? QStringLiteral("csv") : QStringLiteral("xlsx"));
    });
    if (Dialogs::execModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    QString fileName = dialog.selectedFiles().constFirst();
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix != u"csv" && suffix != u"xlsx")
        fileName += dialog.selectedNameFilter() == CsvFilter ? QStringLiteral(".csv") : QStringLiteral(".xlsx");
    return fileName;
}

void write(const QString& fileName, const QList<QStringList>& rows, const QString& sheetName,
    const QList<int>& columnWidths)
{
    if (isWorkbookName(fileName)) {
        XlsxWorkbook::Table table;
        table.sheetName = sheetName;
        table.rows = rows;
        table.columnWidths = columnWidths;
        FileWriter::write(fileName, XlsxWorkbook::write(table));
    } else {
        FileWriter::write(fileName, SpreadsheetText::csvBytes(rows));
    }
    SaveLocation::remember(fileName);
}

} // namespace TableExport
