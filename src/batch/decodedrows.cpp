/*
 * Flattens decodings into table rows and packs the rows into a store of fixed records that hold
 * numbers instead of strings. DecodedRow::ofLine() builds the rows of one list line, and
 * DecodedRows::append() spreads each over a text pool, a table of shared texts and a table of
 * distinct dimensions. The getters follow those numbers back and build the strings anew on each
 * call. A number has meaning only in the pool or table that gave it, so clear() empties them all
 * together, and each equivalent column must keep one cell per row.
 */
#include "decodedrows.h"

#include "decoder/decodetable.h"
#include "decoder/designationdecoder.h"
#include "equivalents/equivalentfinder.h"

#include <algorithm>
#include <cstring>

namespace {

const QChar Separator(0x1f);

// Two dimensions share a stored record when their keys match. 17 significant digits tell any two
// different doubles apart, and the separator keeps 2 and 552 from reading like 25 and 52.
QString dimensionsKey(const BearingDimensions::Dimensions& d)
{
    return d.boreLabel + Separator + QString::number(d.bore, 'g', 17) + Separator + QString::number(d.outside, 'g', 17)
        + Separator + d.widthLabel + Separator + QString::number(d.width, 'g', 17);
}

} // namespace

EquivalentCell EquivalentCell::of(const Equivalents::Equivalent& e)
{
    using S = Equivalents::Equivalent::Status;
    // A status other than Complete and Secondary becomes Incomplete; None comes only from a cell
    // left at its defaults.
    const S status = e.status();
    return { e.designation, e.notes(),
        status == S::Complete      ? Complete
            : status == S::Secondary ? Secondary
                                     : Incomplete };
}

DecodedRow DecodedRow::of(const Decoder::Decoding& d)
{
    DecodedRow row;
    row.sheet = QStringList { d.designation };
    row.line = 1;
    row.designation = d.designation;
    row.brand = d.brand;
    row.otherBrands = d.otherBrands;
    // Only the first basic part counts; without one, the basic designation and the type stay
    // empty.
    for (const Decoder::DecodedPart& part : d.parts) {
        if (part.kind == Decoder::PartKind::Basic) {
            row.basic = part.code;
            row.bearingType = part.bearingType;
            break;
        }
    }
    row.codes = Decoder::codesText(d);
    row.unknown = d.tooLong ? d.notes.join(u' ') : Decoder::unknownText(d);
    row.doubt = d.doubt;
    row.fullyExplained = d.fullyExplained();
    row.tooLong = d.tooLong;
    row.dimensions = Decoder::dimensionsOf(d);
    return row;
}

std::vector<DecodedRow> DecodedRow::ofLine(const Decoder::LineDecoding& decoded, const QStringList& sheet, int line)
{
    std::vector<DecodedRow> rows;
    for (qsizetype k = 0; k < decoded.designations.size(); ++k) {
        DecodedRow row = of(decoded.designations[k]);
        row.part = int(k);
        rows.push_back(std::move(row));
    }
    // Even an empty line yields a row, so no line of the list disappears and front() below has a
    // row to work on.
    if (rows.empty()) {
        DecodedRow none;
        none.part = -1;
        none.doubt = decoded.doubt.isEmpty() ? Decoder::checkText() : decoded.doubt;
        rows.push_back(std::move(none));
    }
    rows.front().setAside = decoded.setAside;
    for (DecodedRow& row : rows) {
        row.sheet = sheet;
        row.line = line;
    }
    return rows;
}

quint32 TextPool::add(const QList<QStringView>& texts)
{
    // Each text costs its characters plus a length header of one unit, or two above 0x7fff.
    quint32 needed = 0;
    for (QStringView text : texts)
        needed += quint32(text.size()) + (text.size() > 0x7fff ? 2 : 1);
    // The texts of one call stay in one block, because readers walk from one to the next with a
    // single pointer. What is left of the old block goes unused.
    if (m_blocks.empty() || BlockUnits - m_used < needed) {
        // Texts longer than a block get a block of their own; the next start another.
        m_blocks.push_back(std::make_unique<char16_t[]>(std::max(needed, BlockUnits)));
        m_used = 0;
    }
    // The block number sits above the low 20 bits and the offset in them: block 3, offset 5 gives
    // 3 * 1048576 + 5 = 3145733.
    const quint32 at = (quint32(m_blocks.size() - 1) << OffsetBits) | m_used;
    char16_t* out = m_blocks.back().get() + m_used;
    for (QStringView text : texts) {
        const auto length = quint32(text.size());
        // The top bit marks a two-unit length, low 15 bits first. 70000 is 2 * 32768 + 4464,
        // stored as 0x8000 | 4464 and then 2.
        if (length > 0x7fff) {
            *out++ = char16_t(0x8000 | (length & 0x7fff));
            *out++ = char16_t(length >> 15);
        } else {
            *out++ = char16_t(length);
        }
        std::memcpy(out, text.utf16(), length * sizeof(char16_t));
        out += length;
    }
    // Without the cap, an oversized block would make BlockUnits - m_used wrap around in the next
    // call and pass for plenty of room.
    m_used = std::min(BlockUnits, m_used + needed);
    return at;
}

QString TextPool::at(quint32 at, int index) const
{
    const char16_t* in = m_blocks[at >> OffsetBits].get() + (at & (BlockUnits - 1));
    // The walk ends only at the wanted text, so index must be below the number of texts stored by
    // that add().
    for (int i = 0;; ++i) {
        quint32 length = *in++;
        if (length & 0x8000)
            length = (length & 0x7fff) | (quint32(*in++) << 15);
        if (i == index)
            return QString(reinterpret_cast<const QChar*>(in), qsizetype(length));
        in += length;
    }
}

QStringList TextPool::read(quint32 at, int count) const
{
    const char16_t* in = m_blocks[at >> OffsetBits].get() + (at & (BlockUnits - 1));
    QStringList texts;
    for (int i = 0; i < count; ++i) {
        quint32 length = *in++;
        if (length & 0x8000)
            length = (length & 0x7fff) | (quint32(*in++) << 15);
        texts << QString(reinterpret_cast<const QChar*>(in), qsizetype(length));
        in += length;
    }
    return texts;
}

void TextPool::clear()
{
    m_blocks.clear();
    // A full mark makes the next add() open a block. Positions handed out earlier no longer point
    // to anything.
    m_used = BlockUnits;
}

SharedTexts::SharedTexts()
{
    clear();
}

quint32 SharedTexts::add(const QString& text)
{
    if (text.isEmpty())
        return 0;
    const auto found = m_ids.constFind(text);
    if (found != m_ids.constEnd())
        return found.value();
    const auto id = quint32(m_texts.size());
    m_texts.push_back(text);
    m_ids.insert(text, id);
    return id;
}

void SharedTexts::clear()
{
    m_ids.clear();
    // Number 0 must exist at once, as empty fields of a row refer to it.
    m_texts.assign(1, QString());
}

DecodedRows::DecodedRows(int sheetColumns)
    : m_sheetColumns(sheetColumns)
{
}

void DecodedRows::append(const DecodedRow& in)
{
    Row row;
    QList<QStringView> texts;
    // Exactly m_sheetColumns texts go in, missing cells as empty and surplus ones dropped, so the
    // row's own fields start at a fixed index.
    for (int c = 0; c < m_sheetColumns; ++c)
        texts << (c < in.sheet.size() ? QStringView(in.sheet[c]) : QStringView());
    const bool isLine = in.designation == in.sheet.value(m_lineColumn);
    // The order must follow the Text enum, since text() counts by it: with 3 sheet columns, Codes
    // is text 3 + 1 = 4.
    texts << (isLine ? QString() : in.designation) << in.codes << in.unknown << in.setAside << in.doubt;
    row.text = m_pool.add(texts);
    row.basic = m_shared.add(in.basic);
    row.brand = m_shared.add(in.brand);
    row.otherBrands = m_shared.add(in.otherBrands.join(Separator));
    row.bearingType = m_shared.add(in.bearingType);
    row.line = quint32(std::max(0, in.line));
    row.part = qint16(std::clamp(in.part, -1, 0x7fff));
    if (in.dimensions) {
        const QString key = dimensionsKey(*in.dimensions);
        auto found = m_dimensionIds.constFind(key);
        if (found == m_dimensionIds.constEnd()) {
            m_dimensions.push_back(*in.dimensions);
            // The size after the push is 1 + the index, which leaves 0 to mean no dimensions.
            found = m_dimensionIds.insert(key, quint32(m_dimensions.size()));
        }
        row.dimensions = found.value();
    }
    row.flags = (in.fullyExplained ? FullyExplained : 0) | (in.tooLong ? TooLong : 0) | (in.doubt.isEmpty() ? Clean : 0)
        | (isLine ? DesignationIsLine : 0);
    m_rows.push_back(row);
    // A row that brings too few equivalents gets empty cells, so the columns stay as long as
    // m_rows.
    for (int c = 0; c < equivalentColumns(); ++c)
        m_equivalents[size_t(c)]->cells.push_back(store(*m_equivalents[size_t(c)], in.equivalents.value(c)));
}

void DecodedRows::clear(int sheetColumns, int lineColumn)
{
    m_sheetColumns = sheetColumns;
    m_lineColumn = lineColumn;
    m_rows.clear();
    m_pool.clear();
    m_shared.clear();
    m_dimensions.clear();
    m_dimensionIds.clear();
    m_equivalents.clear();
}

void DecodedRows::addEquivalentColumn()
{
    auto column = std::make_unique<EquivalentColumn>();
    column->cells.resize(m_rows.size());
    m_equivalents.push_back(std::move(column));
}

void DecodedRows::removeEquivalentColumn(int column)
{
    // The column's pool goes with it, but its notes stay in m_shared until clear(). Later columns
    // move down by one.
    m_equivalents.erase(m_equivalents.begin() + column);
}

DecodedRows::Equivalent DecodedRows::store(EquivalentColumn& column, const EquivalentCell& cell)
{
    Equivalent stored;
    // Position 0 is a real place in the pool, so it is stored as 1.
    if (!cell.designation.isEmpty())
        stored.designation = 1 + column.pool.add({ cell.designation });
    stored.notes = m_shared.add(cell.notes);
    stored.status = cell.status;
    return stored;
}

void DecodedRows::setEquivalent(qsizetype row, int column, const EquivalentCell& cell)
{
    EquivalentColumn& target = *m_equivalents[size_t(column)];
    // The replaced designation's characters stay in the column's pool until the column goes.
    target.cells[size_t(row)] = store(target, cell);
}

QString DecodedRows::sheetCell(qsizetype row, int column) const
{
    return m_pool.at(m_rows[size_t(row)].text, column);
}

QString DecodedRows::text(qsizetype row, Text field) const
{
    return m_pool.at(m_rows[size_t(row)].text, m_sheetColumns + int(field));
}

QString DecodedRows::designation(qsizetype row) const
{
    return m_rows[size_t(row)].flags & DesignationIsLine ? sheetCell(row, m_lineColumn) : text(row, Designation);
}

QString DecodedRows::bearingType(qsizetype row) const
{
    return m_shared.at(m_rows[size_t(row)].bearingType);
}

QString DecodedRows::brand(qsizetype row) const
{
    return m_shared.at(m_rows[size_t(row)].brand);
}

QStringList DecodedRows::otherBrands(qsizetype row) const
{
    const QString& joined = m_shared.at(m_rows[size_t(row)].otherBrands);
    // Splitting an empty string would give a list with one empty brand.
    return joined.isEmpty() ? QStringList() : joined.split(Separator);
}

bool DecodedRows::fullyExplained(qsizetype row) const
{
    return m_rows[size_t(row)].flags & FullyExplained;
}

bool DecodedRows::tooLong(qsizetype row) const
{
    return m_rows[size_t(row)].flags & TooLong;
}

std::optional<BearingDimensions::Dimensions> DecodedRows::dimensions(qsizetype row) const
{
    const quint32 id = m_rows[size_t(row)].dimensions;
    if (id == 0)
        return std::nullopt;
    return m_dimensions[id - 1];
}

EquivalentCell DecodedRows::equivalent(qsizetype row, int column) const
{
    const EquivalentColumn& source = *m_equivalents[size_t(column)];
    const Equivalent& stored = source.cells[size_t(row)];
    EquivalentCell cell;
    if (stored.designation != 0)
        cell.designation = source.pool.read(stored.designation - 1, 1).constFirst();
    cell.notes = m_shared.at(stored.notes);
    cell.status = stored.status;
    return cell;
}
