#include "equivalentsmodel.h"

void EquivalentsModel::setEquivalents(const QList<Equivalents::Equivalent>& equivalents)
{
    beginResetModel();
    m_rows.clear();
    for (const Equivalents::Equivalent& e : equivalents)
        m_rows << QStringList { e.brand, e.designation, e.notes() };
    endResetModel();
}

QStringList EquivalentsModel::rowTexts(int row) const
{
    return m_rows.value(row);
}

int EquivalentsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int EquivalentsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant EquivalentsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= ColumnCount)
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return m_rows[index.row()][index.column()];
    return {};
}

QVariant EquivalentsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QString captions[ColumnCount]
        = { QStringLiteral("品牌"), QStringLiteral("对应型号"), QStringLiteral("无对应代码及说明") };
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return captions[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}
