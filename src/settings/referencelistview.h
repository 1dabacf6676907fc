#pragma once

#include "referencelistconfig.h"
#include "referencelistmodel.h"

#include "ui/gridview.h"

class CodeDatabase;
class QCollator;

// A reference list: row number, hidden key, name and usage count; header sorting, a focus that
// never rests on the row-number column, and "NO." kept first whatever column is dragged.
class ReferenceListView : public GridView
{
    Q_OBJECT
public:
    explicit ReferenceListView(CodeDatabase& db, const ReferenceListConfig& config, QWidget* parent = nullptr);

    // The database the list reads its rows and names from.
    CodeDatabase& database() const { return m_db; }

    static constexpr int ColumnWidths[ReferenceListModel::ColumnCount] = { 55, 45, 400, 80 };

    const ReferenceListConfig& config() const { return m_config; }
    ReferenceListModel* refModel() const { return m_model; }
    int rowCount() const { return m_model->rowCount(); }
    const ReferenceListRow& node(int row) const { return m_model->row(row); }
    void clear();
    // Outside an update a new row takes its place by the active sort column at once.
    int appendRow(const ReferenceListRow& data = {});

    // Three-way comparison of two rows by a column: key and count as numbers, names by the
    // user's locale, case-sensitive; any other column compares equal.
    static int compareRows(
        const ReferenceListRow& first, const ReferenceListRow& second, int column, const QCollator& names);

    // A click on the header; `column` is the section under the mouse, or NoColumn.
    void headerClicked(int column, Qt::MouseButton button);
    void headerDragged(int column, int oldPosition, int newPosition);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    // The end of an update sorts by the active sort column.
    void updateEnded() override;

private:
    CodeDatabase& m_db;
    void sortRows();

    ReferenceListConfig m_config;
    ReferenceListModel* m_model;
    bool m_movingBack = false;
};

// Loads the list afresh from its SELECT, one usage count per row; the sort column is cleared,
// and the first row selected, focused and the rows numbered. Rows read before an error stay.
void loadReferenceList(ReferenceListView* list);
// Numbers the rows 1, 2, 3 ... in display order and repaints.
void renumberReferenceList(ReferenceListView* list);
