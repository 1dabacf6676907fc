#pragma once

#include <QStyledItemDelegate>

class QAbstractItemView;

// Paints the cells of a code list: fixed row height, no focus rectangle, a selection blended
// over the row so the text keeps its own colour, the marker at the focused row's number, and
// a tooltip only where the text is cut off.
class CodeItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit CodeItemDelegate(QAbstractItemView* view);

    static constexpr int RowHeight = 20;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    QAbstractItemView* m_view;
};

