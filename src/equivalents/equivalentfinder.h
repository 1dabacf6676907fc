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
    // Complete: every code has its counterpart. Secondary: only codes that change something
    // secondary (a cage, a grease) have none and are named. Incomplete: a code that defines the
    // bearing's geometry or fit has none, or the designation could not be copied: not a
    // designation to order.
    enum class Status { Complete, Secondary, Incomplete };

    QString brand;
    QString designation; // empty when nothing could be written
    // One entry per code of the typed designation that has no counterpart at this brand:
    // "2RSL（两面低摩擦轻接触式橡胶密封圈；相近：LLB，…）".
    QStringList missing;
    QStringList unknown; // text of the typed designation that no code explains, or why nothing was written
    QString caution; // why the designation written is not the maker's own, when it is not
    // The typed codes among `missing` that define geometry or fit, or whose meaning is not keyed: "B", "W33".
    QStringList missingFit;
    bool complete() const
    {
        return !designation.isEmpty() && missing.isEmpty() && unknown.isEmpty() && caution.isEmpty();
    }
    Status status() const;
    bool incomplete() const { return status() == Status::Incomplete; }
    // "不完整（缺 B）", the caution, "无对应代码：…；…" and "未识别：…", empty when complete.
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

    // The designation at one brand; at the decoding's own brand the designation as typed. A
    // decoding without a basic designation gives an empty one.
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
    // What a missing counterpart does to the equivalent; from the key file.
    enum class Role {
        Fit, // geometry or fit: the equivalent is incomplete without it
        Secondary, // named, the equivalent can still be ordered
        Normal, // the normal state that no maker writes out (normal clearance)
        Implicit, // written by the makers that write a code; the others make it without one
    };
    // Codes of one brand that carry exactly one set of keys and fit the bearing type: written together.
    struct Group
    {
        QStringList keys;
        std::vector<const Code*> codes;
    };
    // What the typed designation asks for: its basic designation, its codes with their keys and
    // the accessory written after it.
    struct Source
    {
        struct Typed
        {
            QString text;
            QStringList keys; // those to write: without the normal state
            bool keyed = false; // false: a code whose meaning no key gives
        };
        QString basic;
        QString bearingType;
        QString accessory;
        QList<Typed> codes;
        QStringList keys; // every key asked for, in the order the codes ask for them, then those implied
    };
    // A code of the target brand picked for the equivalent, with the family that places it.
    struct Placed
    {
        const Code* code = nullptr;
        QString family;
    };
    struct Choice
    {
        QList<Placed> codes;
        QStringList covered; // the keys they write
    };

    int brandId(const QString& name, QString* spelled) const;
    Source readSource(const Decoder::Decoding& decoding, QStringList* unknown) const;
    void addImplied(Source& source, const QString& brandName) const;
    // Why nothing can be written for the target although the designation was read, or empty.
    QString refusal(const Decoder::Decoding& decoding, const Source& source, int brand, const QString& name) const;
    Choice choose(const Source& source, int brand) const;
    // Sets `fit` to the typed codes among them that define geometry or fit.
    QStringList uncovered(const Source& source, const QStringList& covered, int brand, QStringList* fit) const;
    QList<Group> groups(int brand, const QString& bearingType) const;
    // The brand makes the feature without writing a code: it reads one it does not write, or has
    // no code of the key's family for the bearing type.
    bool makesUnwritten(int brand, const QString& bearingType, const QString& key) const;
    Role role(const QString& key) const { return m_roles.value(key, Role::Fit); }
    bool fits(const Code& code, const QString& bearingType) const;
    QString missingText(const QString& code, const QStringList& keys, int brand, const QString& bearingType) const;

    std::vector<Code> m_codes;
    QHash<qint64, qsizetype> m_byId;
    QList<BrandEntry> m_brands; // in the database's order
    QHash<QString, QString> m_keyNames;
    QHash<QString, Role> m_roles;
    QHash<QString, QList<QPair<QString, QString>>> m_near; // key -> near keys with the difference, both ways
    QHash<int, QSet<QString>> m_typesOfBrand;
};

} // namespace Equivalents
