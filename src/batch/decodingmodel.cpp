#include "decodingmodel.h"

#include "decoder/decodetable.h"
#include "decodingsession.h"
#include "equivalents/equivalentcsv.h"

#include <QBrush>
#include <algorithm>

namespace {

constexpr int DecodedFields = 6; // Brand … Width

Decoder::Decoding decodeWith(const DecodedRows& rows, int row, const Decoder::DesignationDecoder& decoder)
{
    const QString designation = rows.sheetCell(row, 0);
    if (!rows.tooLong(row))
        return decoder.decode(designation);
    // Only the start of a text too long to decode is kept; decoding that would read something.
    Decoder::Decoding refused;
    refused.designation = designation;
    refused.tooLong = true;
    refused.notes << Decoder::tooLongText();
    return refused;
}

} // namespace

DecodingModel::DecodingModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

DecodingModel::~DecodingModel() = default;

void DecodingModel::reset(
    std::shared_ptr<const DecodingSession> session, const QStringList& sheetCaptions, const QStringList& targetBrands)
{
    if (sheetCaptions.size() != m_sheetCaptions.size()) {
        beginResetModel();
        m_sheetCaptions = sheetCaptions;
        m_targets = targetBrands;
        m_rows.clear(int(sheetCaptions.size()));
        endResetModel();
    } else {
        // Rows and columns go and come one by one, not in a reset, so a view keeps the widths
        // its columns were given.
        if (rowCount() > 0) {
            beginRemoveRows({}, 0, rowCount() - 1);
            m_rows.clear(int(sheetCaptions.size()));
            endRemoveRows();
        }
        const int kept = int(std::min(m_targets.size(), targetBrands.size()));
        if (m_targets.size() > kept) {
            beginRemoveColumns({}, columnOf(Field::Equivalent, kept), columnCount() - 1);
            m_targets.resize(kept);
            endRemoveColumns();
        }
        if (targetBrands.size() > kept) {
            beginInsertColumns({}, columnCount(), columnCount() + int(targetBrands.size()) - kept - 1);
            m_targets = targetBrands;
            endInsertColumns();
        }
        m_sheetCaptions = sheetCaptions;
        m_targets = targetBrands;
        m_rows.clear(int(sheetCaptions.size()));
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    }
    m_session = std::move(session);
    for (qsizetype i = 0; i < targetBrands.size(); ++i)
        m_rows.addEquivalentColumn();
    m_unexplained = 0;
}

void DecodingModel::append(const std::vector<DecodedRow>& rows)
{
    if (rows.empty())
        return;
    const int first = int(m_rows.size());
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    for (const DecodedRow& row : rows) {
        m_rows.append(row);
        m_unexplained += row.fullyExplained ? 0 : 1;
    }
    endInsertRows();
}

void DecodingModel::addTargetBrand(const QString& brand)
{
    beginInsertColumns({}, columnCount(), columnCount());
    m_targets << brand;
    m_rows.addEquivalentColumn();
    endInsertColumns();
}

void DecodingModel::removeTargetBrand(int index)
{
    const int column = columnOf(Field::Equivalent, index);
    beginRemoveColumns({}, column, column);
    m_targets.removeAt(index);
    m_rows.removeEquivalentColumn(index);
    endRemoveColumns();
}

void DecodingModel::setEquivalents(int index, int first, const QList<EquivalentCell>& cells)
{
    if (cells.isEmpty())
        return;
    for (qsizetype i = 0; i < cells.size(); ++i)
        m_rows.setEquivalent(first + i, index, cells[i]);
    const int column = columnOf(Field::Equivalent, index);
    emit dataChanged(this->index(first, column), this->index(first + int(cells.size()) - 1, column));
}

int DecodingModel::columnOf(Field field, int index) const
{
    const int sheet = int(m_sheetCaptions.size());
    switch (field) {
    case Field::Sheet:
        return index;
    case Field::Equivalent:
        return sheet + DecodedFields + index;
    default:
        return sheet + int(field) - int(Field::Brand);
    }
}

DecodingModel::Field DecodingModel::fieldOf(int column) const
{
    const int sheet = int(m_sheetCaptions.size());
    if (column < sheet)
        return Field::Sheet;
    if (column >= sheet + DecodedFields)
        return Field::Equivalent;
    return Field(int(Field::Brand) + column - sheet);
}

QString DecodingModel::designation(int row) const
{
    return m_rows.sheetCell(row, 0);
}

Decoder::Decoding DecodingModel::decoding(int row) const
{
    return m_session->withDecoder(
        [&](const Decoder::DesignationDecoder& decoder) { return decodeWith(m_rows, row, decoder); });
}

QString DecodingModel::explanations(int row) const
{
    return m_session->withDecoder([&](const Decoder::DesignationDecoder& decoder) {
        return Decoder::explanationsText(decodeWith(m_rows, row, decoder), decoder);
    });
}

QList<QStringList> DecodingModel::exportRows() const
{
    QList<QStringList> out = m_session->withDecoder([&](const Decoder::DesignationDecoder& decoder) {
        // Each row decoded again for its explanations, one at a time: the whole list of
        // decodings is what this model exists not to hold.
        QList<QStringList> rows = Decoder::exportRows({}, decoder);
        for (int r = 0; r < rowCount(); ++r)
            rows << Decoder::exportRows({ decodeWith(m_rows, r, decoder) }, decoder).constLast();
        return rows;
    });
    for (int t = 0; t < m_targets.size(); ++t) {
        QList<Equivalents::WrittenEquivalent> column;
        for (int r = 0; r < rowCount(); ++r) {
            const EquivalentCell cell = m_rows.equivalent(r, t);
            column << Equivalents::WrittenEquivalent { cell.designation, cell.notes };
        }
        out = Equivalents::withEquivalentColumns(std::move(out), m_targets[t], column);
    }
    return out;
}

int DecodingModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int DecodingModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_sheetCaptions.size()) + DecodedFields + int(m_targets.size());
}

QString DecodingModel::brandText(int row) const
{
    const QStringList others = m_rows.otherBrands(row);
    const QString brand = m_rows.brand(row);
    if (others.isEmpty())
        return brand;
    return brand + QStringLiteral("（也可能：") + others.join(QStringLiteral("、")) + QStringLiteral("）");
}

QVariant DecodingModel::display(int row, int column) const
{
    switch (fieldOf(column)) {
    case Field::Sheet:
        return m_rows.sheetCell(row, column);
    case Field::Brand:
        return brandText(row);
    case Field::Codes:
        return m_rows.codes(row);
    case Field::Unknown:
        return m_rows.unknown(row);
    case Field::Bore:
        return BearingDimensions::boreCell(m_rows.dimensions(row));
    case Field::Outside:
        return BearingDimensions::outsideCell(m_rows.dimensions(row));
    case Field::Width:
        return BearingDimensions::widthCell(m_rows.dimensions(row));
    case Field::Equivalent: {
        const EquivalentCell cell = m_rows.equivalent(row, column - columnOf(Field::Equivalent));
        return cell.complete ? cell.designation : cell.designation + u' ' + cell.notes;
    }
    }
    return {};
}

QVariant DecodingModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const int row = index.row();
    const Field field = fieldOf(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return display(row, index.column());
    case Qt::ToolTipRole:
        if (field == Field::Brand || field == Field::Unknown)
            return display(row, index.column());
        if (field == Field::Equivalent)
            return m_rows.equivalent(row, index.column() - columnOf(Field::Equivalent)).notes;
        return {};
    case Qt::ForegroundRole:
        if (field == Field::Unknown && !m_rows.unknown(row).isEmpty())
            return QBrush(Qt::red);
        if (field == Field::Equivalent
            && !m_rows.equivalent(row, index.column() - columnOf(Field::Equivalent)).complete)
            return QBrush(Qt::red);
        return {};
    case SortRole: {
        const auto dimensions = m_rows.dimensions(row);
        if (field == Field::Bore || field == Field::Outside || field == Field::Width) {
            if (!dimensions)
                return {};
            return field == Field::Bore   ? dimensions->bore
                : field == Field::Outside ? dimensions->outside
                                          : dimensions->width;
        }
        return display(row, index.column());
    }
    case StateRole: {
        int state = m_rows.fullyExplained(row) ? 0 : Unexplained;
        for (int t = 0; t < m_targets.size(); ++t) {
            if (!m_rows.equivalent(row, t).complete)
                state |= EquivalentIncomplete;
        }
        return state;
    }
    default:
        return {};
    }
}

QVariant DecodingModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    static const QString decoded[DecodedFields] = { QStringLiteral("品牌"), QStringLiteral("代码（依次）"),
        QStringLiteral("未识别"), QStringLiteral("d"), QStringLiteral("D"), QStringLiteral("B/T/H") };
    switch (fieldOf(section)) {
    case Field::Sheet:
        return m_sheetCaptions[section];
    case Field::Equivalent:
        return QStringLiteral("%1 对应型号").arg(m_targets[section - columnOf(Field::Equivalent)]);
    default:
        return decoded[section - columnOf(Field::Brand)];
    }
}
