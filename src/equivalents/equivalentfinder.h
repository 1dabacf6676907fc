#pragma once

#include "data/codedatabase.h"
#include "decoder/designationdecoder.h"

#include <QHash>
#include <QSet>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

class SqliteDatabase;

// The same bearing in another maker's designation: each decoded code is mapped to its feature key
// (what it means, independent of the maker), and the keys are written back with the other maker's
// codes and writing rules. Free of widgets, like the decoder.
namespace Equivalents {

struct Equivalent
{
    QString brand;
    QString designation; // empty when nothing could be written
    // One entry per code of the typed designation that has no counterpart at this brand:
    // "2RSL（两面低摩擦轻接触式橡胶密封圈；相近：LLB，…）".
    QStringList missing;
    QStringList unknown; // text of the typed designation that no code explains, or why nothing was written
    QString caution; // why the designation written is not the maker's own, when it is not
    bool complete() const
    {
        return !designation.isEmpty() && missing.isEmpty() && unknown.isEmpty() && caution.isEmpty();
    }
    // The caution, "无对应代码：…；…" and "未识别：…", empty when complete.
    QString notes() const;
};

class EquivalentFinder
{
public:
    // Reads the feature keys, the codes that carry them and every brand's codes with one query
    // each. A database without the feature tables gives equivalents with every code missing.
    explicit EquivalentFinder(SqliteDatabase& db);

    bool hasFeatureKeys() const { return !m_keyNames.isEmpty(); }

    // The brands that have writing rules and codes for the basic designation's bearing type, in
    // the database's brand order, without the decoding's own brand.
    QStringList targetBrands(const Decoder::Decoding& decoding) const;

    // The designation at one brand. A decoding without a basic designation gives an empty one.
    Equivalent equivalent(const Decoder::Decoding& decoding, const QString& brand) const;
    // At every brand of targetBrands().
    QList<Equivalent> equivalents(const Decoder::Decoding& decoding) const;

    // The brand's name as the database writes it (letter case ignored), or empty.
    QString brandName(const QString& name) const;

private:
    struct Code
    {
        qint64 id = 0;
        QString code;
        int brand = 0;
        bool prefix = false;
        QString bearingType;
        QStringList keys; // sorted
        bool written = true;
    };
    // Codes of one brand that carry exactly one set of keys and fit the bearing type: written together.
    struct Group
    {
        QStringList keys;
        std::vector<const Code*> codes;
    };
    QList<Group> groups(int brand, const QString& bearingType) const;
    bool fits(const Code& code, const QString& bearingType) const;
    QString missingText(const QString& code, const QStringList& keys, int brand, const QString& bearingType) const;

    std::vector<Code> m_codes;
    QHash<qint64, qsizetype> m_byId;
    QList<BrandEntry> m_brands; // in the database's order
    QHash<QString, QString> m_keyNames;
    QHash<QString, QList<QPair<QString, QString>>> m_near; // key -> near keys with the difference, both ways
    QHash<int, QSet<QString>> m_typesOfBrand;
};

} // namespace Equivalents
