#pragma once

#include <QTreeView>

// A list of rows in fixed columns, as the code lists and the reference lists show them. Column 0
// numbers the rows and never holds the focus; the selection goes only where the focus may go.
// Repaints wait for the outermost update to end, and the list keeps a sort column with its
// direction, which the header shows. A frame in the highlight colour shows the keyboard focus.
class GridView : public QTreeView
{
    Q_OBJECT
public:
    static constexpr int NoColumn = -1;

    // `focusColumn`: where the focus goes in a list that has not had it yet.
    GridView(int focusColumn, QWidget* parent = nullptr);

    // The model, with the focus guard between it and every change of the current index.
    void setGridModel(QAbstractItemModel* model);

    // The focused row, or -1.
    int focusedRow() const;
    void selectRow(int row);
    // Focuses the row in the column the focus was last in.
    void focusRow(int row);

    // Repaints are held back between the outermost beginUpdate and its endUpdate.
    void beginUpdate();
    void endUpdate();
    struct UpdateScope
    {
        explicit UpdateScope(GridView* view)
            : view(view)
        {
            view->beginUpdate();
        }
        ~UpdateScope() { view->endUpdate(); }
        UpdateScope(const UpdateScope&) = delete;
        UpdateScope& operator=(const UpdateScope&) = delete;
        GridView* view;
    };

    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortDirection() const { return m_sortDirection; }
    void clearSortColumn();

protected:
    // Whether the focus may move to `to`; by default anywhere but column 0.
    virtual bool focusChanging(const QModelIndex& to) const;
    // After the outermost update, before the repaints resume.
    virtual void updateEnded() { }
    bool updating() const { return m_updateCount > 0; }
    // The focused column, or the one last focused.
    int focusColumn() const;
    // A click on a sortable column: the same column again turns the direction round, another one
    // sorts ascending. The header shows it; the caller sorts.
    void changeSortColumn(int column);
    // After a sort: the first row in view, focused and selected.
    void showFirstRow();

    QItemSelectionModel::SelectionFlags selectionCommand(
        const QModelIndex& index, const QEvent* event = nullptr) const override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    friend class GridFocusGuard;
    int m_focusColumn;
    int m_updateCount = 0;
    int m_sortColumn = NoColumn;
    Qt::SortOrder m_sortDirection = Qt::AscendingOrder;
};
