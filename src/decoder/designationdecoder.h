#pragma once

#include "bearingdimensions.h"
#include "radialclearance.h"
#include "data/deploymentsettings.h"

#include <QHash>
#include <QSet>
#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

class QMutex;
class CodeDatabase;
class SqliteDatabase;

// Cuts a whole bearing designation into its prefix codes, basic designation and suffix codes,
// using the codes of the database. Free of widgets: the query page, the batch window and the
// command line all decode through it.
namespace Decoder {

// Accessory: a part of its own joined with "+" (22222 EK/C3 + H 322: the adapter sleeve).
// SetAside: the words, quantities and list marks of an inquiry line, never read as codes.
enum class PartKind { Prefix, Basic, Suffix, Unknown, Accessory, SetAside };

// "前缀", "基本代号", "后缀", "未识别", "附件", "略过".
QString positionText(PartKind kind);

// "需核对": the mark of a decoding that must not be taken as it stands.
QString checkText();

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

    // Why the decoding needs checking, in one Chinese sentence ("“XX”不是 SKF 的已知代码。");
    // empty when it is clean: every part explained, every code made for the basic designation's
    // bearing type, no contradiction, no guess, no second reading, and read by the brand the
    // line names, if it names one.
    QString doubt;
    bool isClean() const { return doubt.isEmpty(); }
    // The brand the line names ("SKF 6206-2Z/C3", "6308ZZC3 NSK"), in the database's spelling;
    // empty when it names none. The decoding is read with that brand's codes.
    QString namedBrand;
    // An old national number (80205): the designation written today (6205-2Z), and that
    // designation as the national standard's codes read it, which equivalents start from.
    QString modern;
    std::shared_ptr<const Decoding> modernReading;
    // Where in LineDecoding::line the designation stands (decodeLine); -1 when decoded alone.
    int lineStart = -1;
    int lineEnd = -1;
};

// One line as a customer wrote it: "SKF 6206-2Z/C3", "6205-2RS、6206-2RS 各10个",
// "1. 22216EK+H316 x2套". Each designation is a decoding of its own, in the order of the line.
struct LineDecoding
{
    QString line; // as read: trimmed, full-width forms as their ASCII twins
    QList<Decoding> designations;
    // Words, quantities and list marks set aside ("各10个", "进口原装 急需"), joined by a blank;
    // shown as a row of its own (position "略过").
    QString setAside;
    QStringList brandsNamed; // every brand the line names, in the database's spelling
    // Why the line needs checking when it holds no designation ("这一行没有找到轴承型号。").
    QString doubt;
    // Clean when it holds at least one designation and every one is clean.
    bool isClean() const;
    // The "略过" row: the set-aside text as its code; nothing when nothing was set aside.
    std::optional<DecodedPart> setAsidePart() const;
};

struct CodeRecord;
struct CompactText;
class LineVocabulary;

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

    // One designation as it stands; nothing is set aside and no brand is looked for in it.
    Decoding decode(const QString& designation) const;
    // A line as a customer wrote it: the brand it names (which wins over the brand the decoder
    // was made for, with a note), the words, quantities and list marks set aside, several
    // designations parted at 、 , ; TAB and the like, or at "/" and blanks where both sides are
    // whole designations. A line longer than MaxDesignationLength is refused as decode() does.
    LineDecoding decodeLine(const QString& line) const;
    // The part's explanation: the code's stored text opened once per run, or the text made
    // for the basic designation and unknown text. A stored text that does not decode gives
    // "（说明无法解密）" and sets `unreadable`.
    QString explanation(const DecodedPart& part, bool* unreadable = nullptr) const;

    int codeCount() const;

private:
    struct BrandCodes;
    struct Shared; // what every brand's reading of one designation shares
    struct Draft; // one brand's reading, ranked before it is written out
    struct Head; // the prefix codes (or old type code) before the basic designation
    struct Reading; // one cut of the basic designation with the suffixes after it
    class Reader;
    // With all brands an old national code reads only a number that is no modern designation.
    // `wordy`: notes are written out, not only counted.
    Draft read(const BrandCodes& brand, const Shared& shared, bool allBrands, bool wordy = true) const;
    Head readHead(Reader& reader, const BrandCodes& brand, const Shared& shared, bool allBrands) const;
    std::vector<Reading> readBasics(Reader& reader, const BrandCodes& brand, const Shared& shared, const Head& head) const;
    // The suffixes from `from` on: of every way to cut them into codes and unknown text, the one
    // that leaves least unexplained (codes of another bearing type counting as unexplained),
    // then the one with fewest codes.
    void readSuffixes(Reader& reader, const BrandCodes& brand, Reading& reading, int from) const;
    Reading noDesignation(Reader& reader) const;
    void chooseReading(std::vector<Reading>& readings, Draft& out, const CompactText& text, bool wordy) const;
    void weighCodes(Draft& draft, const Shared& shared, bool wordy) const;
    Decoding finish(const Draft& draft, const Shared& shared) const;
    QString codesOf(const Draft& draft, const Shared& shared, bool keys = false) const;
    // Adds the characters of an accessory no code explains to `unknown`.
    std::optional<DecodedPart> readAccessory(
        const BrandCodes& brand, const QString& typed, int offset, int* unknown) const;
    // Every brand's reading when brandId is 0, else that brand's.
    Decoding decodeAs(const QString& designation, int brandId) const;
    Decoding decodeAllBrands(const Shared& shared) const;
    // A stretch of a line: one designation, or several parted at "/" or a blank.
    QList<Decoding> decodeStretch(const QString& line, int start, int end, int brandId) const;
    // The codes of a brand, read from the database the first time a line names it.
    const BrandCodes* brandCodes(int brandId) const;
    void readCodes(SqliteDatabase& db, int brandId) const;

    SqliteDatabase* m_db = nullptr;
    int m_brandId = 0;
    mutable std::vector<CodeRecord> m_codes;
    mutable std::deque<BrandCodes> m_brands;
    QHash<int, QString> m_brandNames, m_categories, m_bearingTypes;
    QSet<qint64> m_fullComplement; // codes whose feature key says: no cage, rolling elements fill the ring
    std::unique_ptr<LineVocabulary> m_vocabulary;
    std::unique_ptr<QMutex> m_loading;
    mutable QHash<qint64, std::optional<QString>> m_explanations;
    RadialClearance::ClearanceCodes m_clearance; // adds the range in µm to clearance codes
    DeploymentSettings m_keys;
};

} // namespace Decoder
