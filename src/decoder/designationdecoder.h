#pragma once

#include "bearingdimensions.h"
#include "data/deploymentsettings.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class CodeDatabase;
class SqliteDatabase;

// Cuts a whole bearing designation into its prefix codes, basic designation and suffix codes,
// using the codes of the database. Free of widgets: the query page, the batch window and the
// command line all decode through it.
namespace Decoder {

// Accessory: a part of its own joined with "+" (22222 EK/C3 + H 322: the adapter sleeve).
enum class PartKind { Prefix, Basic, Suffix, Unknown, Accessory };

// "前缀", "基本代号", "后缀", "未识别", "附件".
QString positionText(PartKind kind);

struct DecodedPart
{
    PartKind kind = PartKind::Unknown;
    QString text; // this part of the designation as typed
    qint64 id = 0; // the code's record; 0 for the basic designation and unknown text
    QString code; // the record's code, or the text
    QString brand;
    QString category;
    QString bearingType;
    QString imageGuid;
    QString explanation; // filled for the basic designation and unknown text only
    // What the decoding adds to this part's explanation: a code made for another bearing type,
    // an accessory's number.
    QString note;
    std::optional<BearingDimensions::Dimensions> dimensions; // the basic designation's, when a table has them
};

// Longer input is no designation: decoding it is refused, so that one pasted page of text
// cannot make output or memory grow with the square of its length.
inline constexpr int MaxDesignationLength = 200;
// "型号超过 200 个字符，未解析"
QString tooLongText();

struct Decoding
{
    QString designation; // as typed; only its start when it was too long
    bool tooLong = false; // longer than MaxDesignationLength: not decoded, no parts
    int brandId = 0;
    QString brand;
    QList<DecodedPart> parts;
    int unknownChars = 0; // characters no code explains
    QStringList notes; // where the text can be read more than one way
    QStringList otherBrands; // all brands: those whose codes explain as much
    bool fullyExplained() const;
    int misfitChars = 0; // characters of codes made for another bearing type than the basic one's
};

struct CodeRecord;

class DesignationDecoder
{
public:
    // Reads the codes of one brand (every brand for brandId 0) with one query, and the names of
    // brands, categories and bearing types. Explanations open with the database's key material.
    explicit DesignationDecoder(CodeDatabase& db, int brandId = 0);
    // The same on a bare connection, with the key material that opens its explanations.
    DesignationDecoder(SqliteDatabase& db, const DeploymentSettings& keys, int brandId = 0);
    ~DesignationDecoder();
    DesignationDecoder(const DesignationDecoder&) = delete;
    DesignationDecoder& operator=(const DesignationDecoder&) = delete;

    // The brand of that name (CodeDatabase::findBrand), or -1.
    static int brandIdByName(SqliteDatabase& db, const QString& name);

    Decoding decode(const QString& designation) const;
    // The part's explanation: the code's stored text opened once per run, or the text made
    // for the basic designation and unknown text. A stored text that does not decode gives
    // "（说明无法解密）" and sets `unreadable`.
    QString explanation(const DecodedPart& part, bool* unreadable = nullptr) const;

    int codeCount() const;

private:
    struct BrandCodes;
    struct Shared; // what every brand's reading of one designation shares
    struct Draft; // one brand's reading, ranked before it is written out
    // With all brands an old national code reads only a number that is no modern designation.
    // `wordy`: notes are written out, not only counted.
    Draft read(const BrandCodes& brand, const Shared& shared, bool allBrands, bool wordy = true) const;
    Decoding finish(const Draft& draft, const Shared& shared) const;
    QString codesOf(const Draft& draft, const Shared& shared) const;
    // Adds the characters of an accessory no code explains to `unknown`.
    std::optional<DecodedPart> readAccessory(
        const BrandCodes& brand, const QString& typed, int offset, int* unknown) const;

    std::vector<CodeRecord> m_codes;
    std::vector<BrandCodes> m_brands;
    QHash<int, QString> m_brandNames, m_categories, m_bearingTypes;
    mutable QHash<qint64, std::optional<QString>> m_explanations;
    DeploymentSettings m_keys;
};

} // namespace Decoder
