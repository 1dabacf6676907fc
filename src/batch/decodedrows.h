#pragma once

#include "decoder/bearingdimensions.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace Decoder {
struct Decoding;
struct LineDecoding;
}
namespace Equivalents {
struct Equivalent;
}

// A designation written at one brand, as a cell of the batch table.
struct EquivalentCell
{
    // None: the row has no designation to write. Complete: every code has its counterpart.
    // Secondary: only codes of secondary meaning (a cage, a grease) have none. Incomplete: a code
    // of geometry or fit has none, or nothing could be written: not a designation to order.
    enum Status : quint8 { None, Complete, Secondary, Incomplete };
    QString designation;
    QString notes; // what has no counterpart there; empty when the equivalent is complete
    Status status = None;

    static EquivalentCell of(const Equivalents::Equivalent& equivalent);
};

// One decoded designation as the batch table shows it, before it is stored.
struct DecodedRow
{
    // The row's cells of the user's own list, in the list's order; the line the designation was
    // read from is one of them.
    QStringList sheet;
    int line = 0; // the row of the list it comes from, from 1
    int part = 0; // which designation of that line; -1 for a line that holds none
    QString designation; // as the line has it
    QString brand;
    QStringList otherBrands; // brands whose codes explain as much
    QString basic; // the basic designation
    QString bearingType;
    QString codes;
    QString unknown; // the parts no code explains, or why the text was not decoded
    QString setAside; // the line's words and quantities, on its first row
    QString doubt; // why the row needs checking; empty when it is clean
    bool fullyExplained = false;
    bool tooLong = false;
    std::optional<BearingDimensions::Dimensions> dimensions;
    QList<EquivalentCell> equivalents; // one per equivalent column, in the columns' order

    // The row of a decoding, its designation the only cell of the sheet.
    static DecodedRow of(const Decoder::Decoding& decoding);
    // The rows of a line of the list: one per designation, the set-aside text on the first; one
    // row that says why when the line holds none.
    static std::vector<DecodedRow> ofLine(const Decoder::LineDecoding& decoded, const QStringList& sheet, int line);
};

// Texts back to back in large blocks: a row's texts cost their characters and a length, not a
// string object each, and the store grows without copying what it holds.
class TextPool
{
public:
    // Where the texts are kept, side by side.
    quint32 add(const QList<QStringView>& texts);
    // The first `count` of the texts kept at `at`.
    QStringList read(quint32 at, int count) const;
    // The text `index` of those kept at `at`.
    QString at(quint32 at, int index) const;
    void clear();
    qsizetype bytes() const { return qsizetype(m_blocks.size()) * BlockUnits * 2; }

private:
    static constexpr int OffsetBits = 20;
    static constexpr quint32 BlockUnits = 1u << OffsetBits;
    std::vector<std::unique_ptr<char16_t[]>> m_blocks;
    quint32 m_used = BlockUnits; // in the last block
};

// Texts many rows share (brand names, notes), each kept once and named by its number; 0 is the
// empty text.
class SharedTexts
{
public:
    SharedTexts();
    quint32 add(const QString& text);
    const QString& at(quint32 id) const { return m_texts[id]; }
    void clear();

private:
    QHash<QString, quint32> m_ids;
    std::vector<QString> m_texts;
};

// The decoded rows of a list, kept compactly so that a list of millions of lines fits in memory:
// a fixed record per row, the row's own texts in a pool, and what rows share kept once.
class DecodedRows
{
public:
    explicit DecodedRows(int sheetColumns = 1);

    void append(const DecodedRow& row);
    // Empties the store for rows of `sheetColumns` cells, the lines in `lineColumn`, and no
    // equivalent column.
    void clear(int sheetColumns = 1, int lineColumn = 0);
    qsizetype size() const { return qsizetype(m_rows.size()); }
    int sheetColumns() const { return m_sheetColumns; }

    // A column of equivalents more, empty on the rows stored so far.
    void addEquivalentColumn();
    void removeEquivalentColumn(int column);
    int equivalentColumns() const { return int(m_equivalents.size()); }
    void setEquivalent(qsizetype row, int column, const EquivalentCell& cell);

    QString sheetCell(qsizetype row, int column) const;
    QString brand(qsizetype row) const;
    QStringList otherBrands(qsizetype row) const;
    int line(qsizetype row) const { return int(m_rows[size_t(row)].line); }
    int part(qsizetype row) const { return m_rows[size_t(row)].part; }
    QString designation(qsizetype row) const;
    QString basic(qsizetype row) const { return m_shared.at(m_rows[size_t(row)].basic); }
    QString bearingType(qsizetype row) const;
    QString codes(qsizetype row) const { return text(row, Codes); }
    QString unknown(qsizetype row) const { return text(row, Unknown); }
    QString setAside(qsizetype row) const { return text(row, SetAside); }
    QString doubt(qsizetype row) const { return text(row, Doubt); }
    bool isClean(qsizetype row) const { return m_rows[size_t(row)].flags & Clean; }
    bool fullyExplained(qsizetype row) const;
    bool tooLong(qsizetype row) const;
    std::optional<BearingDimensions::Dimensions> dimensions(qsizetype row) const;
    EquivalentCell equivalent(qsizetype row, int column) const;

private:
    // DesignationIsLine: the designation is its line's whole text, which is not kept twice.
    enum Flag : quint8 { FullyExplained = 1, TooLong = 2, Clean = 4, DesignationIsLine = 8 };
    // The texts of a row in the pool, after the sheet's cells.
    enum Text { Designation, Codes, Unknown, SetAside, Doubt };
    struct Row
    {
        quint32 text = 0; // the sheet's cells, then the Text fields, in the pool
        quint32 brand = 0;
        quint32 otherBrands = 0; // joined with U+001F
        quint32 bearingType = 0;
        quint32 basic = 0; // the basic designation, which many rows share
        quint32 dimensions = 0; // 1 + the index into m_dimensions, 0 for none
        quint32 line = 0;
        qint16 part = 0;
        quint8 flags = 0;
    };
    QString text(qsizetype row, Text field) const;
    struct Equivalent
    {
        quint32 designation = 0; // 1 + where it is in the column's pool, 0 for none
        quint32 notes = 0;
        EquivalentCell::Status status = EquivalentCell::None;
    };
    struct EquivalentColumn
    {
        TextPool pool;
        std::deque<Equivalent> cells;
    };
    Equivalent store(EquivalentColumn& column, const EquivalentCell& cell);

    int m_sheetColumns = 1;
    int m_lineColumn = 0;
    std::deque<Row> m_rows; // a deque grows without copying the rows it holds
    TextPool m_pool;
    SharedTexts m_shared;
    std::vector<BearingDimensions::Dimensions> m_dimensions;
    QHash<QString, quint32> m_dimensionIds;
    std::vector<std::unique_ptr<EquivalentColumn>> m_equivalents;
};
