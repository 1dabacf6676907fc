#include "codeitemdelegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {

QColor mix(const QColor& a, const QColor& b)
{
    return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}

} // namespace

CodeItemDelegate::CodeItemDelegate(QAbstractItemView* view)
    : QStyledItemDelegate(view)
    , m_view(view)
{
}

void CodeItemDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->state &= ~QStyle::State_HasFocus;
    if (index.column() == 0) {
        // An empty picture slot keeps the row number clear of the focus marker.
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->decorationSize = QSize(5, 16);
    }
    if (!(option->state & QStyle::State_Selected))
        return;
    // Half highlight, half row background; text keeps the colour the row gave it.
    const QColor under = option->backgroundBrush.style() != Qt::NoBrush ? option->backgroundBrush.color()
                                                                        : option->palette.color(QPalette::Base);
    const QColor highlight = mix(option->palette.color(QPalette::Active, QPalette::Highlight), under);
    const QColor text = option->palette.color(QPalette::Text);
    for (const auto group : { QPalette::Active, QPalette::Inactive }) {
        option->palette.setColor(group, QPalette::Highlight, highlight);
        option->palette.setColor(group, QPalette::HighlightedText, text);
    }
}

void CodeItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    if (index.column() != 0 || index.row() != m_view->currentIndex().row())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->translate(option.rect.topLeft());
    painter->setPen(Qt::black);
    painter->setBrush(Qt::black);
    const QPoint marker[] = { { 4, 5 }, { 8, 9 }, { 4, 13 } };
    painter->drawPolygon(marker, 3);
    painter->restore();
}

QSize CodeItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), RowHeight);
}

bool CodeItemDelegate::helpEvent(
    QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const QRect textRect = view->style()->subElementRect(QStyle::SE_ItemViewItemText, &opt, view);
    const int room = textRect.width() - 2 * margin;
    if (!opt.text.isEmpty() && opt.fontMetrics.horizontalAdvance(opt.text) > room) {
        QToolTip::showText(event->globalPos(), opt.text, view);
        return true;
    }
    QToolTip::hideText();
    return true;
}

