#include "gridview.h"

#include <QHeaderView>
#include <QPainter>

// Every change of the current index passes here first, whoever asks for it.
class GridFocusGuard : public QItemSelectionModel
{
public:
    GridFocusGuard(QAbstractItemModel* model, GridView* view)
        : QItemSelectionModel(model, view)
        , m_view(view)
    {
    }

    void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override
    {
        if (m_view->focusChanging(index))
            QItemSelectionModel::setCurrentIndex(index, command);
    }

private:
    GridView* m_view;
};

GridView::GridView(int focusColumn, QWidget* parent)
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

void GridView::setGridModel(QAbstractItemModel* model)
{
    setModel(model);
    setSelectionModel(new GridFocusGuard(model, this));
    // The row marker moves with the focus.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (current.isValid())
            m_focusColumn = current.column();
        viewport()->update();
    });
}

int GridView::focusedRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

int GridView::focusColumn() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() && current.column() > 0 ? current.column() : m_focusColumn;
}

void GridView::selectRow(int row)
{
    selectionModel()->select(model()->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void GridView::focusRow(int row)
{
    selectionModel()->setCurrentIndex(model()->index(row, focusColumn()), QItemSelectionModel::NoUpdate);
}

void GridView::beginUpdate()
{
    if (m_updateCount++ == 0)
        setUpdatesEnabled(false);
}

void GridView::endUpdate()
{
    if (--m_updateCount > 0)
        return;
    updateEnded();
    setUpdatesEnabled(true);
}

void GridView::clearSortColumn()
{
    m_sortColumn = NoColumn;
    header()->setSortIndicator(NoColumn, m_sortDirection);
}

void GridView::changeSortColumn(int column)
{
    if (column == m_sortColumn) {
        m_sortDirection = m_sortDirection == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    } else {
        m_sortColumn = column;
        m_sortDirection = Qt::AscendingOrder;
    }
    header()->setSortIndicator(m_sortColumn, m_sortDirection);
}

void GridView::showFirstRow()
{
    if (model()->rowCount() == 0)
        return;
    scrollTo(model()->index(0, focusColumn()), QAbstractItemView::EnsureVisible);
    focusRow(0);
    selectRow(0);
}

bool GridView::focusChanging(const QModelIndex& to) const
{
    // The row-number column never holds the focus; an empty list has nothing to focus anyway.
    return !to.isValid() || to.column() > 0;
}

QItemSelectionModel::SelectionFlags GridView::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    // Where the focus may not go, the selection does not go either.
    if (index.isValid() && !focusChanging(index))
        return QItemSelectionModel::NoUpdate;
    return QTreeView::selectionCommand(index, event);
}

void GridView::paintEvent(QPaintEvent* event)
{
    QTreeView::paintEvent(event);
    // The rows hide the focus rectangle; a frame in the highlight colour shows where typing goes.
    if (!hasFocus())
        return;
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.drawRect(viewport()->rect().adjusted(1, 1, -1, -1));
}

void GridView::focusInEvent(QFocusEvent* event)
{
    QTreeView::focusInEvent(event);
    viewport()->update();
}

void GridView::focusOutEvent(QFocusEvent* event)
{
    QTreeView::focusOutEvent(event);
    viewport()->update();
}
