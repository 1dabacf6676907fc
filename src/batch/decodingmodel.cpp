/*
 * Presents the stored rows as a Qt table, exports them, and filters them by state. Columns run in
 * three groups: the user's list, the decoded fields, then one equivalent per target brand;
 * columnOf() and fieldOf() translate between numbers and fields. Rows arrive through append() and
 * their equivalents later or with them, through setEquivalents(). Full decodings are not kept:
 * explanations and exports decode the line again through the session, which must therefore be set
 * before they are asked for. m_targets and the equivalent columns of m_rows are parallel and must
 * change together.
 */
#include "decodingmodel.h"

#include "decoder/decodetable.h"
#include "decodingsession.h"
#include "equivalents/equivalentcsv.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <algorithm>

namespace {

// The column arithmetic below relies on the enumerators from Designation up to Equivalent being
// consecutive and in display order.
constexpr int DecodedFields = int(DecodingModel::Field::Equivalent) - int(DecodingModel::Field::Designation);

const QColor Doubtful(0xb0, 0x00, 0x00);
const QColor SecondaryText(0x8a, 0x5a, 0x00);
const QColor IncompleteBack(0xfb, 0xe3, 0xe3);

// Sheet and Equivalent have no fixed caption and fall to the default; headerData() takes theirs
// from the list and the target brand.
QString headerOf(DecodingModel::Field field)
{
    using F = DecodingModel::Field;
    switch (field) {
    case F::Designation:
        return QStringLiteral("识别型号");
    case F::Brand:
        return QStringLiteral("品牌");
    case F::State:
        return QStringLiteral("状态");
    case F::Basic:
        return QStringLiteral("基本代号");
    case F::Type:
        return QStringLiteral("类型");
    case F::Bore:
        return QStringLiteral("d");
    case F::Outside:
        return QStringLiteral("D");
    case F::Width:
        return QStringLiteral("B/T/H");
    case F::Codes:
        return QStringLiteral("代码（依次）");
    case F::Unknown:
        return QStringLiteral("未识别");
    case F::SetAside:
        return QStringLiteral("略过");
    default:
        return {};
    }
}

// Recovers the full decoding of a row by decoding its whole line again and picking the designation
// with the row's part number. The line is needed, not just the designation, because the part
// number counts within it.
Decoder::Decoding decodeWith(const DecodedRows& rows, int row, int column, const Decoder::DesignationDecoder& decoder)
{
    const int part = rows.part(row);
    // Part -1 marks a line without a designation, which goes straight to the fallback.
    if (part >= 0) {
        Decoder::LineDecoding line = decoder.decodeLine(rows.sheetCell(row, column));
        if (part < line.designations.size())
            return line.designations[part];
    }
    // A line that holds no designation, or no longer reads as it did: what the row says.
    Decoder::Decoding none;
    none.designation = rows.designation(row);
    none.doubt = rows.doubt(row);
    return none;
}

} // namespace

DecodingModel::DecodingModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

DecodingModel::~DecodingModel() = default;

QString DecodingModel::cleanText()
{
    return QStringLiteral("正常");
}

void DecodingModel::reset(std::shared_ptr<const DecodingSession> session, const QStringList& sheetCaptions,
    const QStringList& targetBrands, int designationColumn)
{
    // Keeps the column within the list; with no captions at all it becomes 0.
    designationColumn = std::clamp(designationColumn, 0, std::max(0, int(sheetCaptions.size()) - 1));
    // Other list captions shift the columns behind them, so only this case resets the whole model.
    if (sheetCaptions != m_sheetCaptions) {
        beginResetModel();
        m_sheetCaptions = sheetCaptions;
        m_targets = targetBrands;
        m_rows.clear(int(sheetCaptions.size()), designationColumn);
        endResetModel();
    } else {
        // Rows and columns go and come one by one, not in a reset, so a view keeps the widths
        // its columns were given.
        if (rowCount() > 0) {
            beginRemoveRows({}, 0, rowCount() - 1);
            m_rows.clear(int(sheetCaptions.size()), designationColumn);
            endRemoveRows();
        }
        // Target columns are matched by position, not by brand. Going from 3 brands to 1 keeps 1
        // and removes the columns of targets 1 and 2; going from 2 to 4 keeps 2 and inserts two at
        // the end.
        const int kept = int(std::min(m_targets.size(), targetBrands.size()));
        if (m_targets.size() > kept) {
            beginRemoveColumns({}, columnOf(Field::Equivalent, kept), columnCount() - 1);
            m_targets.resize(kept);
            endRemoveColumns();
        }
        if (targetBrands.size() > kept) {
            // The range is worked out before m_targets grows, while columnCount() still gives the
            // old count.
            beginInsertColumns({}, columnCount(), columnCount() + int(targetBrands.size()) - kept - 1);
            m_targets = targetBrands;
            endInsertColumns();
        }
        m_targets = targetBrands;
        // Needed even when the rows were removed above: with no rows that step is skipped, and the
        // store would keep its old line column and equivalent columns.
        m_rows.clear(int(sheetCaptions.size()), designationColumn);
        // A kept column may now stand for another brand, so its caption has to be read again.
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    }
    m_session = std::move(session);
    m_designationColumn = designationColumn;
    // Both branches have left the store without equivalent columns. It has no rows at this point
    // either, so no view can ask for a cell of a column that is still to be added.
    for (qsizetype i = 0; i < targetBrands.size(); ++i)
        m_rows.addEquivalentColumn();
    m_unexplained = 0;
    m_doubtful = 0;
}

// The stored rows stay as they were decoded; only later explanations, decodings and exports use
// the new session. Where a line then yields fewer designations, decodeWith() falls back to the
// row's own texts.
void DecodingModel::setSession(std::shared_ptr<const DecodingSession> session)
{
    m_session = std::move(session);
}

void DecodingModel::clear()
{
    // The captions are compared with themselves, so reset() takes the branch that removes the rows
    // and leaves the columns in place. The session becomes null, and decoding(), explanations()
    // and exportTable() need a new one first.
    reset(nullptr, m_sheetCaptions, m_targets, m_designationColumn);
}

void DecodingModel::append(const std::vector<DecodedRow>& rows)
{
    // An empty range would end before it starts, which beginInsertRows() does not accept.
    if (rows.empty())
        return;
    const int first = int(m_rows.size());
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    for (const DecodedRow& row : rows) {
        m_rows.append(row);
        // The two counts are independent: one row can add to both.
        m_unexplained += row.fullyExplained ? 0 : 1;
        m_doubtful += row.doubt.isEmpty() ? 0 : 1;
    }
    endInsertRows();
}

void DecodingModel::addTargetBrand(const QString& brand)
{
    beginInsertColumns({}, columnCount(), columnCount());
    m_targets << brand;
    // Rows already stored show empty cells here until setEquivalents() fills them.
    m_rows.addEquivalentColumn();
    endInsertColumns();
}

void DecodingModel::removeTargetBrand(int index)
{
    const int column = columnOf(Field::Equivalent, index);
    beginRemoveColumns({}, column, column);
    // The brand and its stored column share the same index, so later brands still match their
    // cells after both move down by one.
    m_targets.removeAt(index);
    m_rows.removeEquivalentColumn(index);
    endRemoveColumns();
}

// Fills the cells of target `index` from row `first` downwards. The rows must already be stored,
// since the store is written by position: 3 cells from row 10 set rows 10 to 12.
void DecodingModel::setEquivalents(int index, int first, const QList<EquivalentCell>& cells)
{
    if (cells.isEmpty())
        return;
    for (qsizetype i = 0; i < cells.size(); ++i)
        m_rows.setEquivalent(first + i, index, cells[i]);
    const int column = columnOf(Field::Equivalent, index);
    // The parameter hides the model's index() method, hence this->.
    emit dataChanged(this->index(first, column), this->index(first + int(cells.size()) - 1, column));
}

// `index` counts list columns for Sheet and target brands for Equivalent, and is ignored for the
// decoded fields, which have one column each. With 3 list columns, Designation is column 3 and
// target 1 is column 3 + DecodedFields + 1.
int DecodingModel::columnOf(Field field, int index) const
{
    const int sheet = int(m_sheetCaptions.size());
    switch (field) {
    case Field::Sheet:
        return index;
    case Field::Equivalent:
        return sheet + DecodedFields + index;
    default:
        return sheet + int(field) - int(Field::Designation);
    }
}

// The reverse of columnOf(), without the index: callers get a target's number by subtracting the
// first equivalent column.
DecodingModel::Field DecodingModel::fieldOf(int column) const
{
    const int sheet = int(m_sheetCaptions.size());
    if (column < sheet)
        return Field::Sheet;
    if (column >= sheet + DecodedFields)
        return Field::Equivalent;
    return Field(int(Field::Designation) + column - sheet);
}

QString DecodingModel::designation(int row) const
{
    return m_rows.designation(row);
}

QString DecodingModel::line(int row) const
{
    // The whole cell the row was read from, which may hold several designations; designation()
    // gives only the row's own.
    return m_rows.sheetCell(row, m_designationColumn);
}

int DecodingModel::lineNumber(int row) const
{
    return m_rows.line(row);
}

Decoder::Decoding DecodingModel::decoding(int row) const
{
    // Decoded anew on each call, so a caller that needs several details should keep the result.
    return m_session->withDecoder([&](const Decoder::DesignationDecoder& decoder) {
        return decodeWith(m_rows, row, m_designationColumn, decoder);
    });
}

QString DecodingModel::explanations(int row) const
{
    QString text = m_session->withDecoder([&](const Decoder::DesignationDecoder& decoder) {
        return Decoder::explanationsText(decodeWith(m_rows, row, m_designationColumn, decoder), decoder);
    });
    // Appends a line only when the text does not already contain it, with a line break only
    // between lines.
    const auto add = [&](const QString& line) {
        if (!line.isEmpty() && !text.contains(line))
            text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + line;
    };
    const QString setAside = m_rows.setAside(row);
    if (!setAside.isEmpty())
        add(QStringLiteral("略过：") + setAside);
    QString reason = m_rows.doubt(row);
    // Without its full stop, the reason is also found where a note carries on after it with other
    // punctuation. The line added below still shows the reason unshortened.
    if (reason.endsWith(u'。'))
        reason.chop(1);
    // A reason the notes already give is not said twice.
    if (!reason.isEmpty() && !text.contains(reason))
        add(Decoder::checkText() + QStringLiteral("：") + m_rows.doubt(row));
    return text;
}

DecodingModel::Export DecodingModel::exportTable() const
{
    Export out;
    QStringList captions = m_sheetCaptions;
    for (int f = int(Field::Designation); f < int(Field::Equivalent); ++f) {
        const auto field = Field(f);
        // The size before the caption is appended is the column's index: with two list columns,
        // the bore is column 2 + 5 = 7.
        if (field == Field::Bore || field == Field::Outside || field == Field::Width)
            out.numberColumns << int(captions.size());
        captions << headerOf(field);
        // This column exists only in the export and is no Field, so the export has one column more
        // than the table before the equivalents.
        if (field == Field::SetAside)
            captions << QStringLiteral("说明");
    }
    for (int c = 0; c < m_sheetCaptions.size(); ++c)
        out.listColumns << c;
    out.rows << captions;
    m_session->withDecoder([&](const Decoder::DesignationDecoder& decoder) {
        // Each row decoded again for its explanations, one at a time: the whole list of
        // decodings is what this model exists not to hold.
        for (int r = 0; r < rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < m_sheetCaptions.size(); ++c)
                cells << m_rows.sheetCell(r, c);
            const auto dimensions = m_rows.dimensions(r);
            // A row without dimensions gets blank cells, not zeros. The zeros passed below only
            // keep the arguments from reading an empty optional.
            const auto number = [&](double value) { return dimensions ? QString::number(value, 'g', 10) : QString(); };
            // The order must match the captions built above. The brand stands alone here, without
            // the other possible brands that the table adds.
            cells << m_rows.designation(r) << m_rows.brand(r) << stateText(r) << m_rows.basic(r) << m_rows.bearingType(r)
                  << number(dimensions ? dimensions->bore : 0) << number(dimensions ? dimensions->outside : 0)
                  << number(dimensions ? dimensions->width : 0) << m_rows.codes(r) << m_rows.unknown(r)
                  << m_rows.setAside(r);
            // A line without a designation has nothing to explain; its reason is already in the
            // state cell.
            cells << (m_rows.part(r) >= 0
                    ? Decoder::explanationsText(decodeWith(m_rows, r, m_designationColumn, decoder), decoder)
                    : QString());
            out.rows << cells;
        }
    });
    // The equivalents come from the store and need no decoder. Each column has one entry per data
    // row, while out.rows also begins with the captions.
    for (int t = 0; t < m_targets.size(); ++t) {
        QList<Equivalents::WrittenEquivalent> column;
        for (int r = 0; r < rowCount(); ++r) {
            const EquivalentCell cell = m_rows.equivalent(r, t);
            column << Equivalents::WrittenEquivalent { cell.designation, cell.notes };
        }
        out.rows = Equivalents::withEquivalentColumns(std::move(out.rows), m_targets[t], column);
    }
    return out;
}

// Gives the captions and then the cells as the table displays them, in the order asked for. The
// numbers are rows of this model, so rows picked in a sorted or filtered view must be mapped to it
// first.
QList<QStringList> DecodingModel::shownRows(const QList<int>& rows) const
{
    QStringList captions;
    for (int c = 0; c < columnCount(); ++c)
        captions << headerData(c, Qt::Horizontal).toString();
    QList<QStringList> out { captions };
    for (const int r : rows) {
        QStringList cells;
        for (int c = 0; c < columnCount(); ++c)
            cells << display(r, c).toString();
        out << cells;
    }
    return out;
}

int DecodingModel::rowCount(const QModelIndex& parent) const
{
    // A table's cells have no children, so a valid parent has no rows, and likewise no columns
    // below.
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

QString DecodingModel::stateText(int row) const
{
    return m_rows.isClean(row) ? cleanText() : Decoder::checkText() + QStringLiteral("：") + m_rows.doubt(row);
}

// Combines the row's conditions as bits, for DecodingFilter to test against its mask. One
// incomplete equivalent in any target is enough to set its bit; one that lacks only secondary
// codes does not count.
int DecodingModel::state(int row) const
{
    int state = (m_rows.fullyExplained(row) ? 0 : Unexplained) | (m_rows.isClean(row) ? 0 : NeedsCheck);
    for (int t = 0; t < m_targets.size(); ++t) {
        if (m_rows.equivalent(row, t).status == EquivalentCell::Incomplete)
            state |= EquivalentIncomplete;
    }
    return state;
}

QVariant DecodingModel::display(int row, int column) const
{
    switch (fieldOf(column)) {
    case Field::Sheet:
        // List columns come first, so the model's column is also the sheet's.
        return m_rows.sheetCell(row, column);
    case Field::Designation:
        return m_rows.designation(row);
    case Field::Brand:
        return brandText(row);
    case Field::State:
        return stateText(row);
    case Field::Basic:
        return m_rows.basic(row);
    case Field::Type:
        return m_rows.bearingType(row);
    case Field::Bore:
        return BearingDimensions::boreCell(m_rows.dimensions(row));
    case Field::Outside:
        return BearingDimensions::outsideCell(m_rows.dimensions(row));
    case Field::Width:
        return BearingDimensions::widthCell(m_rows.dimensions(row));
    case Field::Codes:
        return m_rows.codes(row);
    case Field::Unknown:
        return m_rows.unknown(row);
    case Field::SetAside:
        return m_rows.setAside(row);
    case Field::Equivalent: {
        const EquivalentCell cell = m_rows.equivalent(row, column - columnOf(Field::Equivalent));
        // Notes follow the designation in the same cell unless the equivalent is complete or there
        // are none.
        return cell.status == EquivalentCell::Complete || cell.notes.isEmpty() ? cell.designation
                                                                                : cell.designation + u' ' + cell.notes;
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
    // Valid only for an Equivalent field; for a column further left the subtraction would give a
    // negative target.
    const auto equivalent = [&] { return m_rows.equivalent(row, index.column() - columnOf(Field::Equivalent)); };
    switch (role) {
    case Qt::DisplayRole:
        return display(row, index.column());
    case Qt::ToolTipRole:
        if (field == Field::Brand || field == Field::Unknown || field == Field::State || field == Field::SetAside)
            return display(row, index.column());
        // The notes alone, as the designation is already in the cell.
        if (field == Field::Equivalent)
            return equivalent().notes;
        return {};
    case Qt::ForegroundRole:
        if (field == Field::Unknown && !m_rows.unknown(row).isEmpty())
            return QBrush(Qt::red);
        if (field == Field::State && !m_rows.isClean(row))
            return QBrush(Doubtful);
        if (field == Field::Equivalent) {
            switch (equivalent().status) {
            case EquivalentCell::Incomplete:
                return QBrush(Qt::red);
            case EquivalentCell::Secondary:
                return QBrush(SecondaryText);
            // An invalid value leaves the view its usual text colour, for complete equivalents and
            // for cells not filled in.
            default:
                return {};
            }
        }
        return {};
    case Qt::BackgroundRole:
        // Not a designation to order: it must not look like one.
        if (field == Field::Equivalent && equivalent().status == EquivalentCell::Incomplete)
            return QBrush(IncompleteBack);
        return {};
    case Qt::FontRole:
        if (field == Field::Equivalent && equivalent().status == EquivalentCell::Incomplete) {
            QFont font;
            font.setItalic(true);
            return font;
        }
        return {};
    case SortRole: {
        // Dimensions sort as numbers: as text, 100 would come before 20. A row without dimensions
        // returns an invalid value rather than 0, which would pass for a size.
        if (field == Field::Bore || field == Field::Outside || field == Field::Width) {
            const auto dimensions = m_rows.dimensions(row);
            if (!dimensions)
                return {};
            return field == Field::Bore   ? dimensions->bore
                : field == Field::Outside ? dimensions->outside
                                          : dimensions->width;
        }
        return display(row, index.column());
    }
    case StateRole:
        // The state belongs to the row, so it is the same in whichever column it is asked for.
        return state(row);
    default:
        return {};
    }
}

QVariant DecodingModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical && role == Qt::DisplayRole && section >= 0 && section < rowCount())
        return m_rows.line(section);
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (fieldOf(section)) {
    case Field::Sheet:
        return m_sheetCaptions[section];
    case Field::Equivalent:
        return QStringLiteral("%1 对应型号").arg(m_targets[section - columnOf(Field::Equivalent)]);
    default:
        return headerOf(fieldOf(section));
    }
}

DecodingFilter::DecodingFilter(QObject* parent)
    : QSortFilterProxyModel(parent)
{
    // The proxy sorts by DisplayRole unless told otherwise, which would compare the dimensions by
    // their displayed cells.
    setSortRole(DecodingModel::SortRole);
}

void DecodingFilter::setStateMask(int mask)
{
    if (mask == m_mask)
        return;
    m_mask = mask;
    // The proxy cannot see that m_mask changed and would keep its old choice of rows without this
    // call.
    invalidateRowsFilter();
}

bool DecodingFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    // Mask 0 means no filter. Left to the test below it would reject every row, since anything & 0
    // is 0.
    if (m_mask == 0)
        return true;
    // One shared bit is enough: a mask of Unexplained and NeedsCheck accepts rows with either, and
    // a row with state 0 is left out.
    return sourceModel()->index(sourceRow, 0, sourceParent).data(DecodingModel::StateRole).toInt() & m_mask;
}
