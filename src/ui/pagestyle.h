#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QPoint;
class QTabWidget;
class QWidget;

// The look the pages of codes share: rounded tabs, green sheets, bold captions.
namespace PageStyle {

inline const QColor SheetColour(133, 185, 113);

// Rounded 80 x 28 tabs 10 pixels apart, unselected ones in the button face; the selected tab
// takes `selected` when it is valid.
void roundTabs(QTabWidget* pages, const QColor& selected = QColor());
// A tab sheet painted in the sheet colour.
QWidget* makeSheet(const QString& name);
// A bold 11-pixel caption on a transparent background, sized to its text.
QLabel* captionLabel(const QString& name, const QString& text, QWidget* parent, const QPoint& at);

} // namespace PageStyle
