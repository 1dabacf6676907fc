#include "referencelistview.h"

#include "codelist/codeitemdelegate.h"
#include "codelist/codelistheader.h"
#include "data/codedatabase.h"
#include "data/sqlitedatabase.h"

#include <QCollator>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The code list's header, except that the release which ends a column drag is no click.
class ReferenceListHeader : public CodeListHeader
{
public:
    explicit ReferenceListHeader(QWidget* parent)
        : CodeListHeader(parent)
    {
        connect(this, &QHeaderView::sectionMoved, this, [this] { m_moved = m_releasing; });
    }
    bool releaseMovedSection() const { return m_moved; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        m_releasing = true;
        m_moved = false;
        CodeListHeader::mouseReleaseEvent(event);
        m_releasing = false;
        m_moved = false;
    }

private:
    bool m_releasing = false;
    bool m_moved = false;
};

// The code list's cells with grid lines between rows and columns.
class ReferenceListDelegate : public CodeItemDelegate
{
public:
    using CodeItemDelegate::CodeItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        CodeItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(QColor(0xD4, 0xD4, 0xD4));
        const QRect r = option.rect;
        painter->drawLine(r.topRight(), r.bottomRight());
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        painter->restore();
    }
};

} // namespace

ReferenceListView::ReferenceListView(CodeDatabase& db, const ReferenceListConfig& config, QWidget* parent)
    : GridView(ReferenceListModel::ColName, parent)
    , m_db(db)
    , m_config(config)
    , m_model(new ReferenceListModel(config.subject, this))
{
    setObjectName(config.listName);
    auto* header = new ReferenceListHeader(this);
    setHeader(header);
    setGridModel(m_model);
    setItemDelegate(new ReferenceListDelegate(this));

    setHorizontalScrollBarPolicy(config.horizontalScrollBar ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);

    header->setStretchLastSection(false);
    header->setMinimumSectionSize(0);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Sorting is ours: the header only reports clicks. Drags may move every column but "NO.".
    header->setSectionsClickable(false);
    header->setSectionsMovable(true);
    header->setFirstSectionMovable(false);
    for (int column = 0; column < ReferenceListModel::ColumnCount; ++column) {
        header->setSectionResizeMode(
            column, column == ReferenceListModel::ColRowNo ? QHeaderView::Fixed : QHeaderView::Interactive);
        header->resizeSection(column, ColumnWidths[column]);
    }
    header->setSortIndicatorShown(true);
    header->setSortIndicator(NoColumn, Qt::AscendingOrder);
    connect(header, &CodeListHeader::clicked, this, [this, header](int column, Qt::MouseButton button) {
        if (!header->releaseMovedSection())
            headerClicked(column, button);
    });
    connect(header, &QHeaderView::sectionMoved, this, &ReferenceListView::headerDragged);
}

void ReferenceListView::updateEnded()
{
    if (sortColumn() != NoColumn)
        sortRows();
}

void ReferenceListView::clear()
{
    m_model->clear();
}

int ReferenceListView::appendRow(const ReferenceListRow& data)
{
    const int row = m_model->appendRow(data);
    if (updating() || sortColumn() == NoColumn)
        return row;
    // The persistent index follows the row through the sort and tells where it went.
    const QPersistentModelIndex added(m_model->index(row, 0));
    sortRows();
    return added.row();
}

int ReferenceListView::compareRows(
    const ReferenceListRow& first, const ReferenceListRow& second, int column, const QCollator& names)
{
    switch (column) {
    case ReferenceListModel::ColKey:
        return first.id < second.id ? -1 : (first.id > second.id ? 1 : 0);
    case ReferenceListModel::ColName:
        return names.compare(first.name, second.name);
    case ReferenceListModel::ColCount:
        return first.codeCount < second.codeCount ? -1 : first.codeCount > second.codeCount ? 1 : 0;
    default:
        return 0;
    }
}

void ReferenceListView::sortRows()
{
    const int column = sortColumn();
    QCollator names; // the user's locale, case-sensitive
    names.setCaseSensitivity(Qt::CaseSensitive);
    m_model->sortRows(
        [&](const ReferenceListRow& a, const ReferenceListRow& b) { return compareRows(a, b, column, names); },
        sortDirection() == Qt::DescendingOrder);
}

void ReferenceListView::headerClicked(int column, Qt::MouseButton button)
{
    if (button == Qt::LeftButton && column > ReferenceListModel::ColRowNo) {
        changeSortColumn(column);
        sortRows();
        showFirstRow();
    }
    // Every header click renumbers, also one that sorted nothing.
    renumberReferenceList(this);
}

void ReferenceListView::headerDragged(int column, int oldPosition, int newPosition)
{
    Q_UNUSED(column);
    if (newPosition != 0 || m_movingBack)
        return;
    // Nothing takes the place of "NO.": the column goes back where it came from.
    m_movingBack = true;
    header()->moveSection(newPosition, oldPosition);
    m_movingBack = false;
}

void ReferenceListView::mousePressEvent(QMouseEvent* event)
{
    // Only the left button moves focus and selection.
    if (event->button() == Qt::LeftButton)
        QTreeView::mousePressEvent(event);
    else
        event->accept();
}

QModelIndex ReferenceListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    if (current.isValid() && (cursorAction == MoveLeft || cursorAction == MoveRight)) {
        // Left and right move the focus to the next shown column in display order.
        const int step = cursorAction == MoveRight ? 1 : -1;
        for (int position = header()->visualIndex(current.column()) + step;
             position >= 0 && position < ReferenceListModel::ColumnCount; position += step) {
            const int column = header()->logicalIndex(position);
            if (!isColumnHidden(column))
                return focusChanging(current.sibling(current.row(), column)) ? current.sibling(current.row(), column)
                                                                             : current;
        }
        return current;
    }
    const QModelIndex next = QTreeView::moveCursor(cursorAction, modifiers);
    return next.isValid() ? next.sibling(next.row(), focusColumn()) : next;
}

void loadReferenceList(ReferenceListView* list)
{
    CodeDatabase& db = list->database();
    ReferenceListView::UpdateScope update(list);
    list->clear();
    if (list->sortColumn() != ReferenceListView::NoColumn)
        list->clearSortColumn();
    ReferenceListModel* model = list->refModel();
    {
        auto stmt = db.connection().prepare(list->config().selectSql);
        while (stmt.step() == SqliteRowAvailable) {
            ReferenceListRow data;
            data.id = stmt.columnInt64(0);
            data.name = stmt.columnText(1);
            const int row = list->appendRow(data);
            data.codeCount = (db.*list->config().count)(data.id);
            model->setRow(row, data);
        }
    }
    if (list->rowCount() == 0)
        return;
    list->selectRow(0);
    list->focusRow(0);
    renumberReferenceList(list);
}

void renumberReferenceList(ReferenceListView* list)
{
    list->refModel()->renumber();
    list->viewport()->update();
}
