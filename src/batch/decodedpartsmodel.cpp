#include "decodedpartsmodel.h"

#include <QBrush>

DecodedPartsModel::DecodedPartsModel(
    const Decoder::Decoding& decoding, const QStringList& explanations, QObject* parent)
    : QAbstractTableModel(parent)
{
    for (qsizetype i = 0; i < decoding.parts.size(); ++i) {
        const Decoder::DecodedPart& part = decoding.parts[i];
        const QString position = Decoder::positionText(part.kind);
        m_rows << Row { part.kind,
            { part.code, position, part.id != 0 ? part.category : position, part.bearingType, part.brand,
                explanations.value(i) } };
    }
}

int DecodedPartsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int DecodedPartsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant DecodedPartsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= ColumnCount)
        return {};
    const Row& row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return row.texts[index.column()];
    case Qt::ForegroundRole:
        // As in the code lists: prefixes blue, what no code explains red.
        if (row.kind == Decoder::PartKind::Prefix)
            return QBrush(Qt::blue);
        if (row.kind == Decoder::PartKind::Unknown)
            return QBrush(Qt::red);
        return {};
    default:
        return {};
    }
}

QVariant DecodedPartsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QString captions[ColumnCount] = { QStringLiteral("代码"), QStringLiteral("位置"),
        QStringLiteral("代码归类"), QStringLiteral("产品分类"), QStringLiteral("品牌"), QStringLiteral("说明") };
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return captions[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}
