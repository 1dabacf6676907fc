#include "codelistview.h"

#include "data/codedatabase.h"
#include "data/sqlitedatabase.h"
#include "info/pictureviewer.h"
#include "codedetailspanel.h"
#include "codeitemdelegate.h"
#include "copymenu.h"
#include "codelistheader.h"
#include "search/foundcode.h"
#include "ui/guard.h"
#include "ui/smallicons.h"

#include <QCollator>
#include <QHash>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QSet>
#include <algorithm>
#include <numeric>

CodeListView::CodeListView(CodeDatabase& db, const CodeListConfig& config, QWidget* parent)
    : GridView(MainColumn, parent)
    , m_db(db)
    , m_model(new CodeListModel(this))
    , m_alwaysSelectRow(config.alwaysSelectRow)
{
    setObjectName(config.listName);
    m_model->setAttachmentIcon(SmallIcons::all().at(SmallIcons::Attachment));

    setHeader(new CodeListHeader(this));
    setGridModel(m_model);
    setItemDelegate(new CodeItemDelegate(this));

    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setIconSize(QSize(16, 16));

    // The selection looks the same whether or not the list has the keyboard focus.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);

    QHeaderView* h = header();
    h->setStretchLastSection(false);
    h->setSectionsMovable(false);
    h->setSectionsClickable(false);
    h->setMinimumSectionSize(0);
    h->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    h->setSectionResizeMode(QHeaderView::Fixed);
    for (int column = 0; column < CodeListModel::ColumnCount; ++column)
        h->resizeSection(column, ColumnWidths[column]);
    h->setSortIndicatorShown(true);
    h->setSortIndicator(NoColumn, Qt::AscendingOrder);
    connect(
        static_cast<CodeListHeader*>(h), &CodeListHeader::clicked, this, guarded(this, &CodeListView::headerClicked));

    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex& current) { focusChanged(current); });
    // The details read the database; whatever fails there is reported here and goes no further
    // into the selection model.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
        [this](const QItemSelection& selected) { runGuarded([&] { addToSelection(selected); }); });

    buildMenu(config);
}

void CodeListView::buildMenu(const CodeListConfig& config)
{
    m_menu = new QMenu(this);
    m_menu->setObjectName(config.menuName);
    const char16_t* const captions[] = { u"新增记录", u"编辑记录", u"删除记录", u"剪贴板GUID" };
    for (int k = 0; k < 4; ++k) {
        if (k > 0)
            m_menu->addSeparator();
        const int icon = config.menuIcons.value(k, -1);
        QAction* action = m_menu->addAction(QString::fromUtf16(captions[k]));
        action->setObjectName(config.menuItemNames.value(k));
        if (icon >= 0 && icon < SmallIcons::all().size())
            action->setIcon(SmallIcons::all().at(icon));
        m_actions[k] = action;
    }
    // Until the first mouse press the menu opens from the keyboard, at the list's top left corner;
    // from then on the copy commands open in its place.
    m_copyMenu = new CodeListCopyMenu(this);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (m_menuAttached)
            m_menu->popup(mapToGlobal(QPoint(0, 0)));
        else
            m_copyMenu->openAt(pos);
    });
}

void CodeListView::clear()
{
    m_model->clear();
}

void CodeListView::setEmptyText(const QString& text)
{
    m_emptyText = text;
    viewport()->update();
}

void CodeListView::paintEvent(QPaintEvent* event)
{
    GridView::paintEvent(event);
    if (rowCount() > 0 || m_emptyText.isEmpty())
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(
        viewport()->rect().adjusted(8, 8, -8, -8), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_emptyText);
}

// At the window's default size the columns have their fixed widths. A wider list shares its
// extra width among the columns whose texts get cut (code, brand and the two names), in
// proportion to their widths, so the attachment mark stays at the right edge.
void CodeListView::resizeEvent(QResizeEvent* event)
{
    GridView::resizeEvent(event);
    int fixed = 0;
    for (const int width : ColumnWidths)
        fixed += width;
    const int spare = std::max(0, viewport()->width() - fixed);
    const int growing[] = { CodeListModel::ColCode, CodeListModel::ColBrand, CodeListModel::ColSuffixType,
        CodeListModel::ColProductType };
    int shares = 0;
    for (const int column : growing)
        shares += ColumnWidths[column];
    int given = 0;
    for (const int column : growing) {
        // The last column takes what rounding left over.
        const int extra
            = column == CodeListModel::ColProductType ? spare - given : spare * ColumnWidths[column] / shares;
        given += extra;
        header()->resizeSection(column, ColumnWidths[column] + extra);
    }
}

void CodeListView::focusChanged(const QModelIndex& current)
{
    if (m_details)
        m_details->setPanelsVisible(current.isValid());
}

void CodeListView::addToSelection(const QItemSelection& selected)
{
    if (!m_details)
        return;
    QList<int> rows;
    for (const QModelIndex& index : selected.indexes()) {
        if (!rows.contains(index.row()))
            rows << index.row();
    }
    for (const int row : rows) {
        m_details->showRecord(m_model->row(row).idSuffix);
        m_details->setPanelsVisible(currentIndex().isValid());
    }
}

void CodeListView::sortRows()
{
    const int column = sortColumn();
    if (column < CodeListModel::ColCode || column > CodeListModel::ColProductType)
        return; // every pair compares equal: a stable sort keeps the order
    // Locale-aware and case-sensitive. One sort key per row orders exactly as the collator's
    // compare does, at a fraction of the cost.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseSensitive);
    const int count = rowCount();
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(count));
    for (int r = 0; r < count; ++r)
        keys.push_back(collator.sortKey(CodeListModel::columnText(m_model->row(r), column)));
    std::vector<int> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    const bool descending = sortDirection() == Qt::DescendingOrder;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int c = keys[size_t(a)].compare(keys[size_t(b)]);
        return descending ? c > 0 : c < 0;
    });
    m_model->reorder(order);
}

void CodeListView::headerClicked(int column, Qt::MouseButton button)
{
    if (button != Qt::LeftButton)
        return;
    // The row-number and attachment columns are not clickable: they report no column.
    const bool clickable = column >= CodeListModel::ColCode && column <= CodeListModel::ColProductType;
    changeSortColumn(clickable ? column : NoColumn);
    sortRows();
    showFirstRow();
    renumberRows(this);
}

void CodeListView::mousePressed(Qt::MouseButton button, const QPoint& pos)
{
    // From the first press on, the record commands are out of reach on this list.
    m_menuAttached = false;
    if (button != Qt::RightButton)
        return;
    const QModelIndex hit = indexAt(pos);
    if (!hit.isValid())
        return;
    selectRow(hit.row());
    focusRow(hit.row());
}

void CodeListView::rowDoubleClicked(const QModelIndex& hit)
{
    // Only the row under the pointer: a double click on the blank below the rows opens nothing.
    if (!hit.isValid() || hit.column() != CodeListModel::ColAttachment)
        return;
    const int row = hit.row();
    const CodeListRow& data = m_model->row(row);
    if (data.imageGuid.isEmpty())
        return;
    if (!openAttachment(m_db, this, data.idSuffix, data.imageGuid))
        m_model->clearImageGuid(row);
}

void CodeListView::mousePressEvent(QMouseEvent* event)
{
    mousePressed(event->button(), event->position().toPoint());
    // Right presses are handled above; the others would move the selection of their own accord.
    if (event->button() == Qt::LeftButton)
        QTreeView::mousePressEvent(event);
    else
        event->accept();
}

void CodeListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        mousePressEvent(event);
        return;
    }
    QTreeView::mouseDoubleClickEvent(event);
    const QModelIndex hit = indexAt(event->position().toPoint());
    runGuarded([&] { rowDoubleClicked(hit); });
}

QModelIndex CodeListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    if (current.isValid() && (cursorAction == MoveLeft || cursorAction == MoveRight)) {
        // Left and right move the focus between columns; the guard turns down column 0.
        const int column = current.column() + (cursorAction == MoveRight ? 1 : -1);
        if (column < 0 || column >= CodeListModel::ColumnCount)
            return current;
        return current.sibling(current.row(), column);
    }
    const QModelIndex next = QTreeView::moveCursor(cursorAction, modifiers);
    if (next.isValid() && next.column() == 0)
        return next.sibling(next.row(), focusColumn());
    return next;
}

QItemSelectionModel::SelectionFlags CodeListView::selectionCommand(
    const QModelIndex& index, const QEvent* event) const
{
    const QItemSelectionModel::SelectionFlags command = GridView::selectionCommand(index, event);
    // Such a list never loses its selected row to a click.
    if (m_alwaysSelectRow && (command & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle)))
        return QItemSelectionModel::NoUpdate;
    return command;
}

RowNames::RowNames(CodeDatabase& db)
    : m_db(db)
{
}

QString RowNames::lookup(QHash<int, QString>& cache, int id, QString (CodeDatabase::*read)(int))
{
    auto it = cache.constFind(id);
    if (it == cache.constEnd())
        it = cache.insert(id, (m_db.*read)(id));
    return it.value();
}

QString RowNames::brand(int id)
{
    return lookup(m_brands, id, &CodeDatabase::brandName);
}

QString RowNames::category(int id)
{
    return lookup(m_categories, id, &CodeDatabase::categoryName);
}

QString RowNames::bearingType(int id)
{
    return lookup(m_bearingTypes, id, &CodeDatabase::bearingTypeName);
}

void fillRows(CodeListView* list, SqliteStatement& statement)
{
    std::vector<FoundCode> found;
    try {
        readFoundCodes(statement, found);
    } catch (...) {
        // The rows read before the error stay in the list.
        fillRows(list, found);
        throw;
    }
    fillRows(list, found);
}

void fillRows(CodeListView* list, const std::vector<FoundCode>& found)
{
    RowNames names(list->database());
    std::vector<CodeListRow> rows;
    rows.reserve(found.size());
    for (const FoundCode& code : found) {
        CodeListRow row;
        row.idSuffix = code.id;
        row.code = code.code;
        row.brand = names.brand(code.brand);
        row.position = code.position;
        row.category = names.category(code.category);
        row.bearingType = names.bearingType(code.bearingType);
        row.imageGuid = code.imageGuid;
        rows.push_back(std::move(row));
    }
    fillRows(list, std::move(rows));
}

void fillRows(CodeListView* list, std::vector<CodeListRow> rows)
{
    list->listModel()->appendRows(std::move(rows));
    if (list->rowCount() > 0) {
        list->selectRow(0);
        list->focusRow(0);
        renumberRows(list);
    }
}

void renumberRows(CodeListView* list)
{
    list->listModel()->renumber();
    list->viewport()->update();
}
