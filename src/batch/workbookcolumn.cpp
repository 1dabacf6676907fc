/*
 * Asks in a modal dialog which column holds the designations, offering one item per column and
 * returning the chosen item's position as a column number counted from 0.
 */
#include "workbookcolumn.h"

#include "data/xlsxworkbook.h"
#include "listsheet.h"
#include "ui/dialogs.h"

#include <QInputDialog>

namespace WorkbookColumn {

std::optional<int> ask(const ListReading::Table& table, int headerRow, QWidget* parent)
{
    const QStringList first = table.rows.value(std::max(0, headerRow));
    QStringList items;
    for (int c = 0; c < table.width(); ++c) {
        const QString caption = first.value(c).trimmed();
        items << QStringLiteral("%1 列：%2").arg(XlsxWorkbook::columnName(c), caption.isEmpty() ? QStringLiteral("（无标题）") : caption);
    }
    QInputDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dlgWorkbookColumn"));
    dialog.setWindowTitle(QStringLiteral("选择型号所在的列"));
    dialog.setLabelText(headerRow >= 0 ? QStringLiteral("工作表第一行的标题：") : QStringLiteral("工作表的第一行（没有标题）："));
    dialog.setComboBoxItems(items);
    dialog.setComboBoxEditable(false);
    dialog.setTextValue(items.value(0));
    if (Dialogs::execModal(&dialog) != QDialog::Accepted)
        return std::nullopt;
    // The letter in front keeps items distinct when captions repeat, so the text leads back to one
    // column.
    return std::max(0, int(items.indexOf(dialog.textValue())));
}

} // namespace WorkbookColumn
