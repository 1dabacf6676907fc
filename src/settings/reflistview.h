#pragma once

#include "reflistconfig.h"
#include "reflistmodel.h"

#include <QTreeView>

class QCollator;

// A reference list: row number, hidden key, name and usage count; header sorting, a focus that
// never rests on the row-number column, and "NO." kept first whatever column is dragged.
class TRefListView : public QTreeView
{
    Q_OBJECT
public:
    explicit TRefListView(const RefListConfig& config, QWidget* parent = nullptr);

    static constexpr int ColumnWidths[TRefListModel::ColumnCount] = { 55, 45, 400, 80 };
    static constexpr int NoColumn = -1;

    const RefListConfig& config() const { return m_config; }
    TRefListModel* refModel() const { return m_model; }
    int rowCount() const { return m_model->rowCount(); }
    const TRefListNodeData& node(int row) const { return m_model->row(row); }
    // The focused row, or -1.
    int focusedRow() const;

    // Repaints are held back between the outermost BeginUpdate and its EndUpdate, which sorts
    // by the active sort column.
    void BeginUpdate();
    void EndUpdate();
    struct UpdateScope
    {
        explicit UpdateScope(TRefListView* view);
        ~UpdateScope();
        UpdateScope(const UpdateScope&) = delete;
        UpdateScope& operator=(const UpdateScope&) = delete;
        TRefListView* view;
    };

    void Clear();
    // Outside an update a new row takes its place by the active sort column at once.
    int AppendRow(const TRefListNodeData& data = {});
    void SelectRow(int row);
    void FocusRow(int row);

    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortDirection() const { return m_sortDirection; }
    void ClearSortColumn();

    // Three-way comparison of two rows by a column: key and count as numbers, names by the
    // user's locale, case-sensitive; any other column compares equal.
    static int CompareNodes(
        const TRefListNodeData& first, const TRefListNodeData& second, int column, const QCollator& names);

    // A click on the header; `column` is the section under the mouse, or NoColumn.
    void HeaderClick(int column, Qt::MouseButton button);
    void HeaderDragged(int column, int oldPosition, int newPosition);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    QItemSelectionModel::SelectionFlags selectionCommand(
        const QModelIndex& index, const QEvent* event = nullptr) const override;

private:
    friend class TRefFocusGuard;
    bool FocusChanging(const QModelIndex& to) const;
    void sortRows();
    int focusColumn() const;

    RefListConfig m_config;
    TRefListModel* m_model;
    int m_updateCount = 0;
    int m_sortColumn = NoColumn;
    Qt::SortOrder m_sortDirection = Qt::AscendingOrder;
    int m_focusColumn = TRefListModel::ColName;
    bool m_movingBack = false;
};

// Loads the list afresh from its SELECT, one usage count per row; the sort column is cleared,
// and the first row selected, focused and the rows numbered. Rows read before an error stay.
void LoadRefList(TRefListView* list);
// Numbers the rows 1, 2, 3 ... in display order and repaints.
void RenumberRefList(TRefListView* list);
