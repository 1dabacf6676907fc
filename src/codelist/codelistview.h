#pragma once

#include "codelistconfig.h"
#include "codelistmodel.h"

#include "ui/gridview.h"

#include <QHash>
#include <vector>

class CodeDatabase;
class QAction;
class QMenu;
class SqliteStatement;
class CodeDetailsPanel;
class CodeListCopyMenu;
struct FoundCode;

// The code list every page of codes uses: seven fixed columns, header sorting, a focus that
// never rests on the row-number column, and a details panel that follows the selection.
class CodeListView : public GridView
{
    Q_OBJECT
public:
    explicit CodeListView(CodeDatabase& db, const CodeListConfig& config, QWidget* parent = nullptr);

    // The database the list reads its rows and names from.
    CodeDatabase& database() const { return m_db; }

    static constexpr int ColumnWidths[CodeListModel::ColumnCount] = { 50, 60, 65, 55, 130, 200, 25 };
    static constexpr int MainColumn = CodeListModel::ColCode;

    void setDetails(CodeDetailsPanel* details) { m_details = details; }
    CodeDetailsPanel* details() const { return m_details; }
    CodeListModel* listModel() const { return m_model; }
    QMenu* popupMenu() const { return m_menu; }
    // The menu's record commands, for the page to connect.
    enum Command { CmdNew, CmdEdit, CmdDelete, CmdGuid };
    QAction* menuAction(Command command) const { return m_actions[command]; }
    // The read-only commands a right-click opens once the record commands are out of reach.
    CodeListCopyMenu* copyMenu() const { return m_copyMenu; }

    int rowCount() const { return m_model->rowCount(); }
    const CodeListRow& row(int r) const { return m_model->row(r); }
    // Empties the list without a focus event: the details panel keeps what it shows.
    void clear();
    // Said in the list area while the list is empty, e.g. why a search found nothing.
    void setEmptyText(const QString& text);
    QString emptyText() const { return m_emptyText; }

    // A click on the header; `column` is the section under the mouse, or NoColumn.
    void headerClicked(int column, Qt::MouseButton button);
    void mousePressed(Qt::MouseButton button, const QPoint& pos);
    // `hit` is the cell under the pointer; below the last row there is none.
    void rowDoubleClicked(const QModelIndex& hit);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    QItemSelectionModel::SelectionFlags selectionCommand(
        const QModelIndex& index, const QEvent* event = nullptr) const override;

private:
    CodeDatabase& m_db;
    void focusChanged(const QModelIndex& current);
    void addToSelection(const QItemSelection& selected);
    void buildMenu(const CodeListConfig& config);
    void sortRows();

    CodeListModel* m_model;
    CodeDetailsPanel* m_details = nullptr;
    QMenu* m_menu = nullptr;
    CodeListCopyMenu* m_copyMenu = nullptr;
    QAction* m_actions[4] = {};
    bool m_menuAttached = true;
    bool m_alwaysSelectRow;
    QString m_emptyText;
};

// Appends one row per result row of a statement whose first seven columns are id_suffix,
// suffix_code, id_brand, position, id_suffix_type, id_product_type and image_guid; then the
// first row is selected, focused and the rows numbered. The caller clears the list first and
// brackets the fill in an update scope.
void fillRows(CodeListView* list, SqliteStatement& statement);
// The same for codes a search found, and for rows gathered elsewhere.
void fillRows(CodeListView* list, const std::vector<FoundCode>& found);
void fillRows(CodeListView* list, std::vector<CodeListRow> rows);

// Names of brands, code categories and bearing types by id, each read once: a large result
// shares few of them.
class RowNames
{
public:
    explicit RowNames(CodeDatabase& db);
    QString brand(int id);
    QString category(int id);
    QString bearingType(int id);

private:
    QString lookup(QHash<int, QString>& cache, int id, QString (CodeDatabase::*read)(int));
    CodeDatabase& m_db;
    QHash<int, QString> m_brands, m_categories, m_bearingTypes;
};
// Numbers the rows 1, 2, 3 ... in display order and repaints.
void renumberRows(CodeListView* list);
