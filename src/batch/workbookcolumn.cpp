#include "workbookcolumn.h"

#include "data/xlsxworkbook.h"
#include "ui/dialogs.h"

#include <QInputDialog>

namespace WorkbookColumn {

namespace {

    const QString Caption = QStringLiteral("型号");

} // namespace

std::optional<QStringList> designations(const QList<QStringList>& rows, QWidget* parent)
{
    if (rows.isEmpty())
        return QStringList();
    const QStringList& first = rows.constFirst();
    if (first.contains(Caption))
        return XlsxWorkbook::column(rows, Caption);
    int width = 0;
    for (const QStringList& row : rows)
        width = std::max(width, int(row.size()));
    if (width <= 1)
        return XlsxWorkbook::column(rows, QString());

    QStringList items;
    for (int c = 0; c < width; ++c) {
        const QString caption = first.value(c).trimmed();
        items << QStringLiteral("%1 列：%2").arg(XlsxWorkbook::columnName(c), caption.isEmpty() ? QStringLiteral("（无标题）") : caption);
    }
    QInputDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dlgWorkbookColumn"));
    dialog.setWindowTitle(QStringLiteral("选择型号所在的列"));
    dialog.setLabelText(QStringLiteral("工作表第一行的标题："));
    dialog.setComboBoxItems(items);
    dialog.setComboBoxEditable(false);
    dialog.setTextValue(items.constFirst());
    if (Dialogs::execModal(&dialog) != QDialog::Accepted)
        return std::nullopt;
    const int column = std::max(0, int(items.indexOf(dialog.textValue())));
    // The first row holds the captions.
    QStringList texts;
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const QString text = rows[r].value(column).trimmed();
        if (!text.isEmpty())
            texts << text;
    }
    return texts;
}

} // namespace WorkbookColumn
