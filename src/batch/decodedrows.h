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
}

// A designation written at one brand, as a cell of the batch table.
struct EquivalentCell
{
    QString designation;
    QString notes; // what has no counterpart there; empty when the equivalent is complete
    bool complete = false;
};

// One decoded designation as the batch table shows it, before it is stored.
struct DecodedRow
{
    // The row's cells of the user's own list, in the list's order; the designation is one of
    // them (the only one while a list is read one designation a line).
    QStringList sheet;
    QString brand;
    QStringList otherBrands; // brands whose codes explain as much
    QString codes;
    QString unknown; // the parts no code explains, or why the text was not decoded
    bool fullyExplained = false;
    bool tooLong = false;
    std::optional<BearingDimensions::Dimensions> dimensions;
    QList<EquivalentCell> equivalents; // one per equivalent column, in the columns' order

    // The row of a decoding, its designation the only cell of the sheet.
    static DecodedRow of(const Decoder::Decoding& decoding);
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
    // Empties the store for rows of `sheetColumns` cells and no equivalent column.
    void clear(int sheetColumns = 1);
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
    QString codes(qsizetype row) const;
    QString unknown(qsizetype row) const;
    bool fullyExplained(qsizetype row) const;
    bool tooLong(qsizetype row) const;
    std::optional<BearingDimensions::Dimensions> dimensions(qsizetype row) const;
    EquivalentCell equivalent(qsizetype row, int column) const;

private:
    enum Flag : quint8 { FullyExplained = 1, TooLong = 2 };
    struct Row
    {
        quint32 text = 0; // the sheet's cells, the codes, the unknown parts, in the pool
        quint32 brand = 0;
        quint32 otherBrands = 0; // joined with U+001F
        quint32 dimensions = 0; // 1 + the index into m_dimensions, 0 for none
        quint8 flags = 0;
    };
    struct Equivalent
    {
        quint32 designation = 0; // 1 + where it is in the column's pool, 0 for none
        quint32 notes = 0;
        bool complete = false;
    };
    struct EquivalentColumn
    {
        TextPool pool;
        std::deque<Equivalent> cells;
    };
    Equivalent store(EquivalentColumn& column, const EquivalentCell& cell);

    int m_sheetColumns = 1;
    std::deque<Row> m_rows; // a deque grows without copying the rows it holds
    TextPool m_pool;
    SharedTexts m_shared;
    std::vector<BearingDimensions::Dimensions> m_dimensions;
    QHash<QString, quint32> m_dimensionIds;
    std::vector<std::unique_ptr<EquivalentColumn>> m_equivalents;
};
