#include "pagestyle.h"

#include "fonts.h"

#include <QLabel>
#include <QTabBar>
#include <QTabWidget>

namespace PageStyle {

void roundTabs(QTabWidget* pages, const QColor& selected)
{
    pages->setDocumentMode(false);
    QString sheet
        = QStringLiteral("QTabBar::tab { width: 80px; height: 28px; margin-left: 10px; background: palette(button);"
                         " border: 1px solid palette(mid); border-bottom: none;"
                         " border-top-left-radius: 5px; border-top-right-radius: 5px; }");
    // The tab in front stands taller, in the sheet's colour under a blue edge; the others sit
    // lower and greyer, so which one is active shows at a glance.
    sheet += QStringLiteral("QTabBar::tab:selected { background: %1; border-top: 3px solid #2f6fbf; }")
                 .arg(selected.isValid() ? selected.name() : QStringLiteral("palette(window)"));
    sheet += QStringLiteral("QTabBar::tab:!selected { margin-top: 3px; background: #dcdcdc; color: #505050; }");
    pages->tabBar()->setStyleSheet(sheet);
}

QWidget* makeSheet(const QString& name)
{
    auto* sheet = new QWidget;
    sheet->setObjectName(name);
    sheet->setAutoFillBackground(true);
    QPalette p = sheet->palette();
    p.setColor(QPalette::Window, SheetColour);
    sheet->setPalette(p);
    return sheet;
}

QLabel* captionLabel(const QString& name, const QString& text, QWidget* parent, const QPoint& at)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(Fonts::make(Fonts::Tahoma, 11, true));
    label->move(at);
    label->adjustSize();
    return label;
}

} // namespace PageStyle
