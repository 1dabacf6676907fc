#include "codelistmodel.h"

#include <QFont>
#include <QGuiApplication>
#include <QPalette>

namespace {

const char16_t* const Captions[CodeListModel::ColumnCount]
    = { u"序号", u"代码", u"品牌", u"位置", u"代码归类", u"产品分类", u"附" };

} // namespace

CodeListModel::CodeListModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

int CodeListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CodeListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString CodeListModel::columnText(const CodeListRow& row, int column)
{
    switch (column) {
    case ColRowNo:
        return QLatin1Char(' ') + QString::number(row.rowNo);
    case ColCode:
        return row.code;
    case ColBrand:
        return row.brand;
    case ColPosition:
        return row.position;
    case ColSuffixType:
        return row.category;
    case ColProductType:
        return row.bearingType;
    default:
        return QString();
    }
}

QVariant CodeListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    const CodeListRow& r = row(index.row());
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return columnText(r, column);
    case Qt::ForegroundRole:
        if (column != ColRowNo && r.position == QStringLiteral("前缀"))
            return QColor(0, 0, 255);
        return QGuiApplication::palette().color(QPalette::WindowText);
    case Qt::BackgroundRole:
        // Every second displayed row is tinted, so the tint follows any re-ordering.
        if (index.row() % 2 == 1)
            return OddRowTint;
        return QVariant();
    case Qt::FontRole:
        if (column == ColRowNo) {
            // Only the weight is set, so the view's own font keeps everything else.
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return QVariant();
    case Qt::DecorationRole:
        if (column == ColAttachment && !r.imageGuid.isEmpty())
            return m_attachmentIcon;
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant CodeListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QVariant();
    if (role == Qt::DisplayRole)
        return QString::fromUtf16(Captions[section]);
    return QVariant();
}

void CodeListModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void CodeListModel::appendRows(std::vector<CodeListRow>&& rows)
{
    if (rows.empty())
        return;
    if (m_rows.empty()) {
        // A reset is far cheaper for the view than announcing tens of thousands of inserts.
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        return;
    }
    beginInsertRows(QModelIndex(), rowCount(), rowCount() + int(rows.size()) - 1);
    m_rows.insert(m_rows.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    endInsertRows();
}

void CodeListModel::clearImageGuid(int r)
{
    m_rows[size_t(r)].imageGuid.clear();
    const QModelIndex cell = index(r, ColAttachment);
    emit dataChanged(cell, cell, { Qt::DecorationRole });
}

void CodeListModel::updateRow(int r, const CodeListRow& texts)
{
    CodeListRow& row = m_rows[size_t(r)];
    row.code = texts.code;
    row.brand = texts.brand;
    row.position = texts.position;
    row.category = texts.category;
    row.bearingType = texts.bearingType;
    row.imageGuid = texts.imageGuid;
    emit dataChanged(index(r, 0), index(r, ColumnCount - 1));
}

void CodeListModel::removeRow(int r)
{
    beginRemoveRows(QModelIndex(), r, r);
    m_rows.erase(m_rows.begin() + r);
    endRemoveRows();
}

void CodeListModel::reorder(const std::vector<int>& order)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newRowOf(order.size());
    std::vector<CodeListRow> sorted;
    sorted.reserve(order.size());
    for (size_t k = 0; k < order.size(); ++k) {
        newRowOf[size_t(order[k])] = int(k);
        sorted.push_back(std::move(m_rows[size_t(order[k])]));
    }
    m_rows = std::move(sorted);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& old : before)
        after << index(newRowOf[size_t(old.row())], old.column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void CodeListModel::renumber()
{
    for (size_t k = 0; k < m_rows.size(); ++k)
        m_rows[k].rowNo = int(k) + 1;
    if (!m_rows.empty())
        emit dataChanged(index(0, ColRowNo), index(rowCount() - 1, ColRowNo), { Qt::DisplayRole });
}
