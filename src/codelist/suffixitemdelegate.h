#pragma once

#include <QHeaderView>
#include <QStyledItemDelegate>

class QAbstractItemView;

// Paints the cells of a code list: fixed row height, no focus rectangle, a selection blended
// over the row so the text keeps its own colour, the marker at the focused row's number, and
// a tooltip only where the text is cut off.
class TSuffixItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TSuffixItemDelegate(QAbstractItemView* view);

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

// The list's header: 22 pixels high, and it tells which button clicked which section, also
// when the click lands beyond the last section.
class TSuffixHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit TSuffixHeader(QWidget* parent = nullptr);

    static constexpr int Height = 22;
    QSize sizeHint() const override;

signals:
    void clicked(int section, Qt::MouseButton button);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_pressedSection = -2;
    Qt::MouseButton m_pressedButton = Qt::NoButton;
};
