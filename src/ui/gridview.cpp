#include "gridview.h"

#include <QHeaderView>
#include <QPainter>

// Every change of the current index passes here first, whoever asks for it.
class TGridFocusGuard : public QItemSelectionModel
{
public:
    TGridFocusGuard(QAbstractItemModel* model, TGridView* view)
        : QItemSelectionModel(model, view)
        , m_view(view)
    {
    }

    void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override
    {
        if (m_view->FocusChanging(index))
            QItemSelectionModel::setCurrentIndex(index, command);
    }

private:
    TGridView* m_view;
};

TGridView::TGridView(int focusColumn, QWidget* parent)
    : QTreeView(parent)
    , m_focusColumn(focusColumn)
{
    // A flat table of whole rows, one selected at a time, read-only.
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(0);
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void TGridView::setGridModel(QAbstractItemModel* model)
{
    setModel(model);
    setSelectionModel(new TGridFocusGuard(model, this));
    // The row marker moves with the focus.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (current.isValid())
            m_focusColumn = current.column();
        viewport()->update();
    });
}

int TGridView::focusedRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

int TGridView::focusColumn() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() && current.column() > 0 ? current.column() : m_focusColumn;
}

void TGridView::SelectRow(int row)
{
    selectionModel()->select(model()->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TGridView::FocusRow(int row)
{
    selectionModel()->setCurrentIndex(model()->index(row, focusColumn()), QItemSelectionModel::NoUpdate);
}

void TGridView::BeginUpdate()
{
    if (m_updateCount++ == 0)
        setUpdatesEnabled(false);
}

void TGridView::EndUpdate()
{
    if (--m_updateCount > 0)
        return;
    UpdateEnded();
    setUpdatesEnabled(true);
}

void TGridView::ClearSortColumn()
{
    m_sortColumn = NoColumn;
    header()->setSortIndicator(NoColumn, m_sortDirection);
}

void TGridView::ChangeSortColumn(int column)
{
    if (column == m_sortColumn) {
        m_sortDirection = m_sortDirection == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    } else {
        m_sortColumn = column;
        m_sortDirection = Qt::AscendingOrder;
    }
    header()->setSortIndicator(m_sortColumn, m_sortDirection);
}

void TGridView::ShowFirstRow()
{
    if (model()->rowCount() == 0)
        return;
    scrollTo(model()->index(0, focusColumn()), QAbstractItemView::EnsureVisible);
    FocusRow(0);
    SelectRow(0);
}

bool TGridView::FocusChanging(const QModelIndex& to) const
{
    // The row-number column never holds the focus; an empty list has nothing to focus anyway.
    return !to.isValid() || to.column() > 0;
}

QItemSelectionModel::SelectionFlags TGridView::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    // Where the focus may not go, the selection does not go either.
    if (index.isValid() && !FocusChanging(index))
        return QItemSelectionModel::NoUpdate;
    return QTreeView::selectionCommand(index, event);
}

void TGridView::paintEvent(QPaintEvent* event)
{
    QTreeView::paintEvent(event);
    // The rows hide the focus rectangle; a frame in the highlight colour shows where typing goes.
    if (!hasFocus())
        return;
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.drawRect(viewport()->rect().adjusted(1, 1, -1, -1));
}

void TGridView::focusInEvent(QFocusEvent* event)
{
    QTreeView::focusInEvent(event);
    viewport()->update();
}

void TGridView::focusOutEvent(QFocusEvent* event)
{
    QTreeView::focusOutEvent(event);
    viewport()->update();
}
