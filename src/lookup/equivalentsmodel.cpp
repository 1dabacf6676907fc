#include "equivalentsmodel.h"

#include <QColor>
#include <QFont>

namespace {

using Status = Equivalents::Equivalent::Status;

const QColor BlockTint { 238, 238, 255 };
const QColor Greyed { 130, 130, 130 };
const QColor IncompleteNote { 176, 0, 0 };
const QColor SecondaryNote { 150, 90, 0 };

// One field of a TAB-separated line: no TAB or line break may split it.
QString field(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    }
    return out.simplified();
}

} // namespace

void EquivalentsModel::setBlocks(const QList<Block>& blocks)
{
    beginResetModel();
    m_rows.clear();
    for (qsizetype b = 0; b < blocks.size(); ++b) {
        const Block& block = blocks[b];
        const qsizetype first = m_rows.size();
        for (const Equivalents::Equivalent& e : block.equivalents) {
            m_rows << Row { { field(block.designation), field(e.brand), field(e.designation), field(e.notes()) },
                e.status(), int(b), false };
        }
        if (block.equivalents.isEmpty())
            m_rows << Row { { field(block.designation), QString(), QString(), field(block.why) }, Status::Incomplete,
                int(b), false };
        m_rows[first].first = true;
    }
    endResetModel();
}

QStringList EquivalentsModel::rowTexts(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row].texts : QStringList();
}

QList<QStringList> EquivalentsModel::allRows() const
{
    QList<QStringList> rows;
    QStringList captions;
    for (int c = 0; c < ColumnCount; ++c)
        captions << headerData(c, Qt::Horizontal).toString();
    rows << captions;
    for (const Row& row : m_rows)
        rows << row.texts;
    return rows;
}

Equivalents::Equivalent::Status EquivalentsModel::status(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row].status : Status::Incomplete;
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
    const Row& row = m_rows[index.row()];
    const int column = index.column();
    const bool incomplete = row.status == Status::Incomplete;
    switch (role) {
    case Qt::DisplayRole:
        // The designation heads its block; the rows below it belong to it.
        if (column == ColDesignation && !row.first)
            return QString();
        return row.texts[column];
    case Qt::ToolTipRole:
        if (column == ColEquivalent && incomplete && !row.texts[column].isEmpty())
            return QStringLiteral("不完整：%1 缺少决定几何或配合的代码，不能照此订货").arg(row.texts[column]);
        return row.texts[column];
    case Qt::ForegroundRole:
        if (column == ColEquivalent && incomplete)
            return Greyed;
        if (column == ColNotes && !row.texts[column].isEmpty())
            return incomplete ? IncompleteNote : SecondaryNote;
        return {};
    case Qt::FontRole: {
        QFont font;
        if (column == ColEquivalent && incomplete) {
            font.setStrikeOut(true);
            return font;
        }
        if (column == ColDesignation || (column == ColEquivalent && row.status == Status::Complete)) {
            font.setBold(true);
            return font;
        }
        return {};
    }
    case Qt::BackgroundRole:
        // Every second designation's block is tinted, so the blocks stand apart.
        if (row.block % 2 == 1)
            return BlockTint;
        return {};
    default:
        return {};
    }
}

QVariant EquivalentsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QString captions[ColumnCount] = { QStringLiteral("型号"), QStringLiteral("品牌"),
        QStringLiteral("对应型号"), QStringLiteral("无对应代码及说明") };
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return captions[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}
