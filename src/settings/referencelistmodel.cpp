#include "referencelistmodel.h"

#include <QFont>
#include <QLocale>
#include <algorithm>

ReferenceListModel::ReferenceListModel(const QString& nameCaption, QObject* parent)
    : QAbstractTableModel(parent)
    , m_nameCaption(nameCaption)
{
}

int ReferenceListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ReferenceListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString ReferenceListModel::columnText(const ReferenceListRow& row, int column)
{
    switch (column) {
    case ColRowNo:
        return QLatin1Char(' ') + QString::number(row.rowNo);
    case ColKey:
        return QString::number(row.id);
    case ColName:
        return row.name;
    case ColCount:
        // "#,##0": the user's thousands separator, no decimals.
        return QLocale().toString(row.codeCount);
    default:
        return QString();
    }
}

QVariant ReferenceListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return columnText(row(index.row()), column);
    case Qt::ForegroundRole:
        return column == ColKey ? QVariant(KeyColour) : QVariant();
    case Qt::BackgroundRole:
        return index.row() % 2 == 1 ? QVariant(OddRowTint) : QVariant();
    case Qt::FontRole:
        if (column == ColRowNo) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return QVariant();
    case Qt::TextAlignmentRole:
        return column == ColCount ? QVariant(Qt::AlignCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant ReferenceListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return section == ColCount ? QVariant(Qt::AlignCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case ColRowNo:
        return QStringLiteral("NO.");
    case ColKey:
        return QStringLiteral("KEY#");
    case ColName:
        return m_nameCaption;
    default:
        return QStringLiteral("记录数");
    }
}

void ReferenceListModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int ReferenceListModel::appendRow(const ReferenceListRow& data)
{
    const int r = rowCount();
    beginInsertRows(QModelIndex(), r, r);
    m_rows.push_back(data);
    endInsertRows();
    return r;
}

void ReferenceListModel::setRow(int r, const ReferenceListRow& data)
{
    m_rows[size_t(r)] = data;
    emit dataChanged(index(r, 0), index(r, ColumnCount - 1));
}

void ReferenceListModel::removeRowAt(int r)
{
    beginRemoveRows(QModelIndex(), r, r);
    m_rows.erase(m_rows.begin() + r);
    endRemoveRows();
}

void ReferenceListModel::sortRows(
    const std::function<int(const ReferenceListRow&, const ReferenceListRow&)>& compare, bool descending)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Each row travels with its old position, so the persistent indexes can be moved after it.
    std::vector<std::pair<ReferenceListRow, int>> tagged;
    tagged.reserve(m_rows.size());
    for (size_t k = 0; k < m_rows.size(); ++k)
        tagged.emplace_back(std::move(m_rows[k]), int(k));
    std::stable_sort(tagged.begin(), tagged.end(), [&](const auto& a, const auto& b) {
        const int c = compare(a.first, b.first);
        return descending ? c > 0 : c < 0;
    });
    std::vector<int> movedTo(tagged.size());
    for (size_t k = 0; k < tagged.size(); ++k) {
        movedTo[size_t(tagged[k].second)] = int(k);
        m_rows[k] = std::move(tagged[k].first);
    }
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& old : from)
        to << index(movedTo[size_t(old.row())], old.column());
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ReferenceListModel::renumber()
{
    for (size_t k = 0; k < m_rows.size(); ++k)
        m_rows[k].rowNo = int(k) + 1;
    if (!m_rows.empty())
        emit dataChanged(index(0, ColRowNo), index(rowCount() - 1, ColRowNo), { Qt::DisplayRole });
}
