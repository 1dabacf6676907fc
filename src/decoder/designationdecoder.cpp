#include "designationdecoder.h"

#include "basicdesignation.h"
#include "decodetable.h"
#include "linelayout.h"
#include "olddesignation.h"
#include "data/codedatabase.h"
#include "data/protectedtext.h"
#include "data/sqlitedatabase.h"

#include <QMutex>
#include <QSet>
#include <QVarLengthArray>
#include <algorithm>
#include <limits>
#include <optional>
#include <span>
#include <tuple>

namespace Decoder {

namespace {

    const QString Prefix = QStringLiteral("前缀");
    const QString Suffix = QStringLiteral("后缀");
    const QString AnyType = QStringLiteral("通用");
    const QString SetCategory = QStringLiteral("配对与安装");
    const QString PartsCategory = QStringLiteral("零件与组件");
    const QString CageCategory = QStringLiteral("保持架");
    const QString DesignCategory = QStringLiteral("内部设计");
    // The feature key of a design without a cage, whose rolling elements fill the ring.
    const QString FullComplementKey = QStringLiteral("design.fullcomplement");
    // The brand whose codes write today's national designations.
    const QString NationalBrand = QStringLiteral("GB/T 272");

    bool preloadLetter(const CodeRecord& r);

    // "圆锥滚子轴承（英制）" takes the codes of 圆锥滚子轴承.
    bool sameType(const QString& codeType, const QString& basicType)
    {
        return codeType == basicType
            || (basicType == BasicDesignation::inchTaperType() && basicType.startsWith(codeType) && !codeType.isEmpty());
    }

    // A code for one bearing type on a basic designation of another.
    bool misfits(const QString& codeType, const QString& basicType)
    {
        return !basicType.isEmpty() && !codeType.isEmpty() && codeType != AnyType && !sameType(codeType, basicType);
    }

    const QString CodesSql = QStringLiteral("SELECT id_suffix, suffix_code, id_brand, position, id_suffix_type, "
                                            "id_product_type, image_guid, descriptions FROM t_suffixs");
    const QString BrandCodesSql = CodesSql + QStringLiteral(" WHERE id_brand = ?");

    // Hyphens of every width and dash a word processor puts in their place, the slash, the dot
    // and blanks part codes without meaning anything.
    bool isSeparator(QChar c)
    {
        const char16_t u = c.unicode();
        return u == u'-' || u == u'/' || u == u'.' || (u >= 0x2010 && u <= 0x2015) || u == 0x2212 || c.isSpace();
    }

    QString canonical(const QString& text)
    {
        return text.normalized(QString::NormalizationForm_KC).toUpper();
    }

    // One sentence of doubts: "A；B。"
    QString sentence(QStringList doubts)
    {
        doubts.removeDuplicates();
        for (QString& d : doubts) {
            while (d.endsWith(u'。'))
                d.chop(1);
        }
        doubts.removeAll(QString());
        return doubts.isEmpty() ? QString() : doubts.join(u'；') + u'。';
    }

} // namespace

// A designation as the decoder reads it: upper case, separators dropped but remembered. Each
// typed character is folded on its own and every character of its fold points back to it
// ("ß" is "SS", "ŉ" is "ʼN"), and no code or basic designation may begin or end inside a fold:
// "ŉ6205" holds no N 6205.
struct CompactText
{
    QString typed; // trimmed, full-width forms as their ASCII twins: positions as typed
    QString compact;
    QList<QChar> separatorBefore;
    QList<int> origin, originEnd; // where in `typed` each compact character comes from

    explicit CompactText(const QString& designation)
        : typed(foldWidth(designation).trimmed())
    {
        QChar pending;
        auto add = [&](QChar c, int from, int to) {
            if (isSeparator(c)) {
                pending = c;
                return;
            }
            compact += c;
            separatorBefore << pending;
            origin << from;
            originEnd << to;
            pending = QChar();
        };
        for (int i = 0; i < typed.size();) {
            if (const char16_t c = typed[i].unicode(); c < 0x80) {
                // ASCII folds to one character of its own: no text to make for it.
                add(QChar(c >= u'a' && c <= u'z' ? c - u'a' + u'A' : c), i, i + 1);
                ++i;
                continue;
            }
            const int width = typed[i].isHighSurrogate() && i + 1 < typed.size() && typed[i + 1].isLowSurrogate() ? 2 : 1;
            for (const QChar c : typed.mid(i, width).toUpper())
                add(c, i, i + width);
            i += width;
        }
    }
    int size() const { return int(compact.size()); }
    // True where a piece may begin or end: not inside the fold of one typed character.
    bool whole(int pos) const { return pos <= 0 || pos >= size() || origin[pos] != origin[pos - 1]; }
    QString typedText(int start, int end) const
    {
        return typed.mid(origin[start], originEnd[end - 1] - origin[start]);
    }
    bool crossesSeparator(int start, int end) const
    {
        for (int k = start + 1; k < end; ++k) {
            if (!separatorBefore[k].isNull())
                return true;
        }
        return false;
    }
    int digitRun(int pos) const
    {
        int end = pos;
        while (end < size() && compact[end].isDigit() && (end == pos || separatorBefore[end].isNull()))
            ++end;
        return end - pos;
    }
};

namespace {

    struct Piece
    {
        PartKind kind;
        int start;
        int end;
        int record = -1; // index into the codes
        QString bearingType; // the basic designation's
        bool misfit = false; // a code made for another bearing type than the basic designation's
    };

    // What the basic designation's bearing type was judged by.
    enum class TypeSource { OldCode, Letters, Prefix, Digits };

} // namespace

struct CodeRecord
{
    qint64 id = 0;
    QString code;
    QString key; // upper case, separators removed
    bool innerSeparator = false; // "D/W" may span a separator of the text
    int brandId = 0;
    bool prefix = true;
    bool suffix = true;
    int suffixTypeId = 0;
    int productTypeId = 0;
    QString type; // the bearing type's name
    QString category; // the category's name
    QString imageGuid;
    QString stored;
    // Old numeric type codes such as 180000: the zeros stand for the digits of the rest of the
    // designation, so the code matches a run of exactly `templateDigits` digits.
    int templateDigits = 0;
    bool set = false; // a set or preload code: a preload letter belongs to the set code before it
    bool fullComplement = false; // no cage: a cage code beside it contradicts it
};

namespace {
    bool preloadLetter(const CodeRecord& r)
    {
        return r.set && r.key.size() == 1 && QStringView(u"ABCDLMH").contains(r.key.front());
    }

    // A code in a brand's index: its length and second character tell most codes that do not
    // stand at a place apart without comparing their text.
    struct Entry
    {
        int record; // index into the codes
        int length;
        char16_t second; // 0 for one character
    };
} // namespace

struct DesignationDecoder::BrandCodes
{
    int id = 0;
    QString name;
    // By first character, longest key first.
    QHash<QChar, std::vector<Entry>> prefixes, suffixes;
    std::vector<int> templates;
    QSet<QChar> firsts; // first characters of the prefix and suffix codes

    // False when no code of the brand can match anywhere in the text.
    bool touches(const QString& compact) const
    {
        if (!templates.empty())
            return true;
        return std::any_of(compact.cbegin(), compact.cend(), [this](QChar c) { return firsts.contains(c); });
    }
};

QString positionText(PartKind kind)
{
    switch (kind) {
    case PartKind::Prefix:
        return Prefix;
    case PartKind::Suffix:
        return Suffix;
    case PartKind::Basic:
        return QStringLiteral("基本代号");
    case PartKind::Accessory:
        return QStringLiteral("附件");
    case PartKind::SetAside:
        return QStringLiteral("略过");
    case PartKind::Unknown:
        break;
    }
    return QStringLiteral("未识别");
}

QString checkText()
{
    return QStringLiteral("需核对");
}

bool Decoding::fullyExplained() const
{
    return unknownChars == 0 && !parts.isEmpty();
}

bool LineDecoding::isClean() const
{
    return doubt.isEmpty() && !designations.isEmpty()
        && std::all_of(designations.cbegin(), designations.cend(), [](const Decoding& d) { return d.isClean(); });
}

std::optional<DecodedPart> LineDecoding::setAsidePart() const
{
    if (setAside.isEmpty())
        return std::nullopt;
    DecodedPart part;
    part.kind = PartKind::SetAside;
    part.text = setAside;
    part.code = setAside;
    part.explanation = QStringLiteral("数量、常用词和编号等，不是型号的一部分，未参与解析。");
    return part;
}

namespace {

    QHash<int, QString> readNames(SqliteDatabase& db, const QString& sql)
    {
        QHash<int, QString> names;
        auto stmt = db.prepare(sql);
        while (stmt.step() == SqliteRowAvailable)
            names.insert(stmt.columnInt(0), stmt.columnText(1));
        return names;
    }

    bool hasTable(SqliteDatabase& db, const QString& name)
    {
        auto stmt = db.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"));
        stmt.bindText(1, name);
        return stmt.step() == SqliteRowAvailable;
    }

    // The codes that carry a feature key; none in a database without the feature tables.
    QSet<qint64> codesWithKey(SqliteDatabase& db, const QString& key)
    {
        QSet<qint64> ids;
        if (!hasTable(db, QStringLiteral("t_suffix_features")))
            return ids;
        auto stmt = db.prepare(QStringLiteral("SELECT id_suffix FROM t_suffix_features WHERE feature_key = ?"));
        stmt.bindText(1, key);
        while (stmt.step() == SqliteRowAvailable)
            ids.insert(stmt.columnInt64(0));
        return ids;
    }

    CodeRecord readRecord(const SqliteStatement& stmt)
    {
        CodeRecord r;
        r.id = stmt.columnInt64(0);
        r.code = stmt.columnText(1).trimmed();
        const QString upper = canonical(r.code);
        for (int i = 0; i < upper.size(); ++i) {
            if (!isSeparator(upper[i]))
                r.key += upper[i];
            else if (!r.key.isEmpty() && i + 1 < upper.size())
                r.innerSeparator = true;
        }
        r.brandId = stmt.columnInt(2);
        const QString position = stmt.columnText(3);
        r.prefix = position != Suffix; // a code of unknown position may stand on either side
        r.suffix = position != Prefix;
        r.suffixTypeId = stmt.columnInt(4);
        r.productTypeId = stmt.columnInt(5);
        r.imageGuid = stmt.columnText(6);
        r.stored = stmt.columnText(7);
        const bool allDigits
            = !r.key.isEmpty() && std::all_of(r.key.cbegin(), r.key.cend(), [](QChar c) { return c.isDigit(); });
        if (r.prefix && allDigits && r.key.size() >= 4 && r.key.endsWith(QStringLiteral("00"))) {
            r.templateDigits = int(r.key.size());
            while (r.key.endsWith(u'0'))
                r.key.chop(1);
        }
        return r;
    }

} // namespace

DesignationDecoder::DesignationDecoder(CodeDatabase& db, int brandId)
    : DesignationDecoder(db.connection(), db.keys(), brandId)
{
}

DesignationDecoder::DesignationDecoder(SqliteDatabase& db, const DeploymentSettings& keys, int brandId)
    : m_db(&db)
    , m_brandId(brandId)
    , m_loading(std::make_unique<QMutex>())
    , m_keys(keys)
{
    m_brandNames = readNames(db, QStringLiteral("SELECT id_brand, brand FROM t_brands"));
    m_categories = readNames(db, QStringLiteral("SELECT id_suffix_type, suffix_type FROM t_suffix_type"));
    m_bearingTypes = readNames(db, QStringLiteral("SELECT id_product_type, product_type FROM t_product_type"));
    m_fullComplement = codesWithKey(db, FullComplementKey);
    m_vocabulary = std::make_unique<LineVocabulary>(m_brandNames.values());
    m_clearance = RadialClearance::ClearanceCodes(db);
    readCodes(db, brandId);
}

// Reads the codes of one brand (every brand for 0) and indexes them by brand.
void DesignationDecoder::readCodes(SqliteDatabase& db, int brandId) const
{
    const size_t first = m_codes.size();
    {
        auto stmt = db.prepare(brandId > 0 ? BrandCodesSql : CodesSql);
        if (brandId > 0)
            stmt.bindInt(1, brandId);
        while (stmt.step() == SqliteRowAvailable) {
            CodeRecord r = readRecord(stmt);
            r.category = m_categories.value(r.suffixTypeId);
            r.type = m_bearingTypes.value(r.productTypeId);
            r.set = r.category == SetCategory;
            r.fullComplement = m_fullComplement.contains(r.id);
            if (!r.key.isEmpty())
                m_codes.push_back(std::move(r));
        }
    }
    QList<int> ids;
    if (brandId > 0)
        ids << brandId;
    else
        ids = m_brandNames.keys();
    std::sort(ids.begin(), ids.end(), [this](int a, int b) { return m_brandNames.value(a) < m_brandNames.value(b); });
    QHash<int, size_t> slot;
    for (const int id : ids) {
        slot.insert(id, m_brands.size());
        m_brands.push_back({ id, m_brandNames.value(id), {}, {}, {}, {} });
    }
    auto entry = [this](int i) {
        const QString& key = m_codes[size_t(i)].key;
        return Entry { i, int(key.size()), key.size() > 1 ? key[1].unicode() : u'\0' };
    };
    for (int i = int(first); i < int(m_codes.size()); ++i) {
        const CodeRecord& r = m_codes[size_t(i)];
        const auto it = slot.constFind(r.brandId);
        if (it == slot.constEnd())
            continue;
        BrandCodes& brand = m_brands[it.value()];
        if (r.templateDigits > 0)
            brand.templates.push_back(i);
        else if (r.prefix)
            brand.prefixes[r.key[0]].push_back(entry(i));
        if (r.templateDigits == 0 && r.suffix)
            brand.suffixes[r.key[0]].push_back(entry(i));
        if (r.templateDigits == 0 && (r.prefix || r.suffix))
            brand.firsts.insert(r.key[0]);
    }
    auto longestFirst = [](const Entry& a, const Entry& b) { return a.length > b.length; };
    for (const auto& [id, at] : slot.asKeyValueRange()) {
        BrandCodes& brand = m_brands[at];
        for (auto& list : brand.prefixes)
            std::stable_sort(list.begin(), list.end(), longestFirst);
        for (auto& list : brand.suffixes)
            std::stable_sort(list.begin(), list.end(), longestFirst);
    }
}

const DesignationDecoder::BrandCodes* DesignationDecoder::brandCodes(int brandId) const
{
    QMutexLocker lock(m_loading.get());
    for (const BrandCodes& brand : m_brands) {
        if (brand.id == brandId)
            return &brand;
    }
    if (!m_brandNames.contains(brandId) || !m_db)
        return nullptr;
    readCodes(*m_db, brandId);
    return &m_brands.back();
}

DesignationDecoder::~DesignationDecoder() = default;

int DesignationDecoder::brandIdByName(SqliteDatabase& db, const QString& name)
{
    const std::optional<BrandEntry> brand = CodeDatabase::findBrand(CodeDatabase::readBrands(db), name);
    return brand ? int(brand->id) : -1;
}

// Reading one designation with one brand's codes.
class DesignationDecoder::Reader
{
public:
    using Indices = QVarLengthArray<int, 8>;
    // The records of one code that stand at a place, and its length.
    struct Option
    {
        int length = 0;
        QVarLengthArray<int, 3> records;
        // pickAt()'s answers, before and after a set code, for the bearing type last asked:
        // every way through the suffixes asks the same.
        struct Picked
        {
            int code = -2; // -2: not asked yet
            bool misfit = false;
            bool noted = false; // pick() counted a note
        };
        mutable QString pickedFor;
        mutable Picked picked[2];
    };
    using Options = QVarLengthArray<Option, 3>;

    // `wordy`: notes are written out; otherwise each note is an empty text, counted alike.
    Reader(const CompactText& text, const std::vector<CodeRecord>& codes, bool wordy = true)
        : text(text)
        , codes(codes)
        , wordy(wordy)
    {
    }

    // Every code of the list that stands at pos, longest first; records of one code together.
    Options optionsAt(const QHash<QChar, std::vector<Entry>>& index, int pos) const
    {
        Options out;
        addOptionsAt(index, pos, out);
        return out;
    }

    void addOptionsAt(const QHash<QChar, std::vector<Entry>>& index, int pos, Options& out) const
    {
        if (!text.whole(pos))
            return;
        const auto it = index.constFind(text.compact[pos]);
        if (it == index.constEnd())
            return;
        for (const Entry& e : it.value()) {
            const int end = pos + e.length;
            if (end > text.size() || (e.length > 1 && text.compact[pos + 1].unicode() != e.second) || !text.whole(end))
                continue;
            const int i = e.record;
            const CodeRecord& r = codes[size_t(i)];
            if (QStringView(text.compact).mid(pos, r.key.size()) != r.key)
                continue;
            if (text.crossesSeparator(pos, end) && !r.innerSeparator)
                continue;
            if (!out.empty() && r.key == codes[size_t(out.back().records.front())].key) {
                out.back().records.push_back(i);
            } else {
                Option option;
                option.length = e.length;
                option.records.push_back(i);
                out.push_back(std::move(option));
            }
        }
    }

    // One code's record to read: among records of one code, the one for the bearing type, else
    // the general one. -1 when none may stand here.
    // `afterSet`: the code before was a set code, so a preload record of the same letters is
    // meant; elsewhere such a letter is read as its other meaning first.
    int pick(std::span<const int> same, const QString& bearingType, bool afterSet, QStringList* notes, bool* misfit)
    {
        Indices meant;
        for (const int i : same) {
            if (codes[size_t(i)].set == afterSet)
                meant.push_back(i);
        }
        // A preload letter (SKF TBT B, NSK DB L) means nothing without its set code.
        if (!afterSet && meant.empty() && preloadLetter(codes[size_t(same.front())]))
            return -1;
        return choose(meant.empty() ? same : std::span<const int>(meant.data(), size_t(meant.size())), bearingType, notes,
            misfit);
    }

    // pick() of an option, worked out once per bearing type and kept with the option. Notes
    // written out are not kept: a wordy reader asked for them picks afresh.
    int pickAt(const Option& option, const QString& bearingType, bool afterSet, QStringList* notes, bool* misfit)
    {
        if (wordy && notes)
            return pick(option.records, bearingType, afterSet, notes, misfit);
        // Most askers hand in the one text the option was asked with: no characters to compare.
        const bool same = option.pickedFor.constData() == bearingType.constData()
            && option.pickedFor.size() == bearingType.size();
        if (!same && option.pickedFor != bearingType) {
            option.pickedFor = bearingType;
            option.picked[0] = option.picked[1] = {};
        }
        Option::Picked& known = option.picked[afterSet ? 1 : 0];
        if (known.code == -2) {
            QStringList counted;
            bool wrongType = false;
            known.code = pick(option.records, bearingType, afterSet, wordy ? nullptr : &counted, &wrongType);
            known.misfit = wrongType;
            known.noted = !counted.isEmpty();
        }
        if (misfit)
            *misfit = known.misfit;
        if (notes && known.noted)
            *notes << QString();
        return known.code;
    }

    // The longest code of the list that stands at pos, as pick() reads it; -1 when none does.
    int match(const QHash<QChar, std::vector<Entry>>& index, int pos, const QString& bearingType,
        QStringList* notes, bool afterSet = false, bool* misfit = nullptr)
    {
        const Options options = optionsAt(index, pos);
        if (options.empty())
            return -1;
        return pick(options.front().records, bearingType, afterSet, notes, misfit);
    }

    int choose(std::span<const int> same, const QString& bearingType, QStringList* notes, bool* misfit)
    {
        int general = -1;
        for (const int i : same) {
            const QString& type = codes[size_t(i)].type;
            if (!bearingType.isEmpty() && sameType(type, bearingType))
                return i;
            if (general < 0 && type == AnyType)
                general = i;
        }
        if (general >= 0)
            return general;
        const QString& first = codes[size_t(same.front())].type;
        const bool several = std::any_of(
            same.begin(), same.end(), [&](int i) { return codes[size_t(i)].type != first; });
        if (notes && (several || misfits(first, bearingType))) {
            const QString& code = codes[size_t(same.front())].code;
            if (!wordy) {
                *notes << QString();
            } else if (several) {
                QStringList types;
                for (const int i : same)
                    types << codes[size_t(i)].type;
                types.removeDuplicates();
                *notes << QStringLiteral("代码 %1 对不同轴承类型含义不同（%2），这里按%3解释")
                              .arg(code, types.join(QStringLiteral("、")), first);
                doubts << QStringLiteral("代码 %1 的含义随轴承类型而定，这里按%2推定").arg(code, first);
            } else {
                *notes << QStringLiteral("代码 %1 是%2的代码，与基本代号的轴承类型（%3）不符").arg(code, first, bearingType);
                doubts << QStringLiteral("代码 %1 是%2的代码，与基本代号的%3不符").arg(code, first, bearingType);
            }
        }
        if (misfit)
            *misfit = misfits(first, bearingType);
        return same.front();
    }

    // Old numeric type code (180000) standing on the whole digit run at pos.
    int templateAt(const std::vector<int>& templates, int pos) const
    {
        const int run = text.digitRun(pos);
        if (!text.whole(pos) || !text.whole(pos + run))
            return -1;
        int best = -1;
        for (const int i : templates) {
            const CodeRecord& r = codes[size_t(i)];
            if (r.templateDigits != run || QStringView(text.compact).mid(pos, r.key.size()) != r.key)
                continue;
            if (best < 0 || r.key.size() > codes[size_t(best)].key.size())
                best = i;
        }
        return best;
    }

    void addUnknown(QList<Piece>& pieces, int pos) const
    {
        if (!pieces.isEmpty() && pieces.last().kind == PartKind::Unknown && pieces.last().end == pos
            && text.separatorBefore[pos].isNull()) {
            ++pieces.last().end;
            return;
        }
        pieces << Piece { PartKind::Unknown, pos, pos + 1, -1, QString(), false };
    }

    // optionsAt() of the suffix codes, kept for every reading of this text.
    const Options& suffixOptionsAt(const QHash<QChar, std::vector<Entry>>& index, int pos)
    {
        if (suffixOptions.empty())
            suffixOptions.resize(size_t(text.size()) + 1);
        std::optional<Options>& slot = suffixOptions[size_t(pos)];
        if (!slot)
            addOptionsAt(index, pos, slot.emplace());
        return *slot;
    }

    const CompactText& text;
    const std::vector<CodeRecord>& codes;
    const bool wordy;
    QStringList doubts; // what makes the reading need checking, written when wordy
    std::vector<std::optional<Options>> suffixOptions;
};

namespace {

    int unknownChars(const QList<Piece>& pieces)
    {
        int n = 0;
        for (const Piece& p : pieces) {
            if (p.kind == PartKind::Unknown)
                n += p.end - p.start;
        }
        return n;
    }

    // The 522, 523 and 524 series and their sphered 542, 543 and 544: one shaft washer between two
    // housing washers, whose bore code it shares.
    bool doubleDirectionThrust(const BasicDesignation::Candidate& c, const QString& type)
    {
        return type == QStringLiteral("推力球轴承") && c.letters.isEmpty() && c.digits.size() == 5 && c.digits[0] == u'5'
            && (c.digits[1] == u'2' || c.digits[1] == u'4');
    }

    QString basicExplanation(const BasicDesignation::Candidate& c, const QString& type, const QString& source)
    {
        const QString basic = !c.label.isEmpty()
            ? c.label
            : c.letters + c.digits + (c.slashBore.isEmpty() ? QString() : u'/' + c.slashBore);
        if (type.isEmpty())
            return QStringLiteral("基本代号 %1：从字母和数字不能判断轴承类型，请对照品牌样本。").arg(basic);
        QString text = QStringLiteral("基本代号 %1：%2（%3）").arg(basic, type, source);
        if (!c.described.isEmpty()) {
            text += u'，' + c.described;
        } else if (!c.slashBore.isEmpty()) {
            text += QStringLiteral("，斜线后为内径 %1 mm").arg(c.slashBore);
        } else if (doubleDirectionThrust(c, type)) {
            // 52205 is made for the 51205's housing washers: its shaft washer is smaller.
            text += QStringLiteral("，双向推力球轴承：中圈（轴圈）的内径比内径代号 %1 所示的 %2 mm 小一档或更多，"
                                   "按型录核对")
                        .arg(c.digits.right(2))
                        .arg(BasicDesignation::boreOf(c.digits));
        } else if (const int bore = BasicDesignation::boreOf(c.digits); bore > 0 && c.letters.isEmpty()) {
            text += QStringLiteral("，内径代号 %1，内径 %2 mm").arg(c.digits.right(2)).arg(bore);
        }
        return text + QStringLiteral("。");
    }

    // A one-letter code that touches unknown text is a fragment of it, not a code: 2QQ is
    // unknown as a whole, not 2 + Q.
    void dropFragments(QList<Piece>& pieces, const std::vector<CodeRecord>& codes, const CompactText& text)
    {
        auto touches = [&](const Piece& a, const Piece& b) {
            return a.end == b.start && text.separatorBefore[b.start].isNull();
        };
        for (bool changed = true; changed;) {
            changed = false;
            for (qsizetype i = 0; i < pieces.size(); ++i) {
                Piece& p = pieces[i];
                if (p.kind == PartKind::Basic || p.kind == PartKind::Unknown || codes[size_t(p.record)].key.size() != 1)
                    continue;
                const bool before = i > 0 && pieces[i - 1].kind == PartKind::Unknown && touches(pieces[i - 1], p);
                const bool after
                    = i + 1 < pieces.size() && pieces[i + 1].kind == PartKind::Unknown && touches(p, pieces[i + 1]);
                if (before || after) {
                    p = Piece { PartKind::Unknown, p.start, p.end, -1, QString(), false };
                    changed = true;
                }
            }
            for (qsizetype i = pieces.size() - 1; i > 0; --i) {
                if (pieces[i].kind == PartKind::Unknown && pieces[i - 1].kind == PartKind::Unknown
                    && touches(pieces[i - 1], pieces[i])) {
                    pieces[i - 1].end = pieces[i].end;
                    pieces.removeAt(i);
                }
            }
        }
    }

    // One code twice in a row is never a reading: ZZ is no Z + Z, 2QQ no 2 + Q + Q.
    bool repeats(const QList<Piece>& pieces, int code, int pos, const CompactText& text)
    {
        return !pieces.isEmpty() && pieces.last().record == code && pieces.last().end == pos
            && text.separatorBefore[pos].isNull();
    }

    // Codes that cannot stand together: a full complement design with a cage, two clearances,
    // two precision classes.
    QStringList contradictions(const QList<Piece>& pieces, const std::vector<CodeRecord>& records)
    {
        QVarLengthArray<const CodeRecord*, 8> codes;
        for (const Piece& piece : pieces) {
            if (piece.record >= 0 && piece.kind == PartKind::Suffix)
                codes.push_back(&records[size_t(piece.record)]);
        }
        QStringList notes;
        if (codes.size() < 2)
            return notes;
        static const QStringList exclusive = { QStringLiteral("游隙"), QStringLiteral("精度等级"), CageCategory };
        for (qsizetype i = 0; i < codes.size(); ++i) {
            for (qsizetype j = i + 1; j < codes.size(); ++j) {
                const CodeRecord& a = *codes[i];
                const CodeRecord& b = *codes[j];
                QString why;
                if (a.category == b.category && exclusive.contains(a.category)) {
                    why = QStringLiteral("同一轴承只有一种%1").arg(a.category);
                } else if ((a.fullComplement && b.category == CageCategory)
                    || (b.fullComplement && a.category == CageCategory)) {
                    why = QStringLiteral("满装滚动体的轴承没有保持架");
                }
                if (!why.isEmpty())
                    notes << QStringLiteral("代码 %1 与 %2 互相矛盾：%3").arg(a.code, b.code, why);
            }
        }
        return notes;
    }

} // namespace

// What a designation gives every brand alike: its compact text and the basic designations that
// may start at each place, worked out once however many brands read it.
struct DesignationDecoder::Shared
{
    // "+" joins an accessory that is a part of its own (22222 EK/C3 + H 322).
    QString whole;
    qsizetype plus;
    CompactText text;

    explicit Shared(const QString& designation)
        : whole(foldWidth(designation).trimmed())
        , plus(whole.indexOf(u'+'))
        , text(plus > 0 ? whole.left(plus) : whole)
        , m_candidates(size_t(text.size()) + 1)
        , m_typeLetters(size_t(text.size()) + 1, -1)
    {
    }

    // The basic designations that may start at pos, none beginning or ending inside the fold of
    // one typed character.
    const QList<BasicDesignation::Candidate>& candidatesAt(int pos) const
    {
        std::optional<QList<BasicDesignation::Candidate>>& slot = m_candidates[size_t(pos)];
        if (!slot) {
            slot.emplace();
            if (text.whole(pos)) {
                for (const auto& c : BasicDesignation::candidatesAt(text.compact, text.separatorBefore, pos)) {
                    if (text.whole(pos + c.length))
                        *slot << c;
                }
            }
        }
        return *slot;
    }

    bool typeLettersAt(int pos) const
    {
        signed char& slot = m_typeLetters[size_t(pos)];
        if (slot < 0)
            slot = text.whole(pos) && BasicDesignation::startsWithTypeLetters(text.compact, text.separatorBefore, pos) ? 1 : 0;
        return slot == 1;
    }

private:
    mutable std::vector<std::optional<QList<BasicDesignation::Candidate>>> m_candidates;
    mutable std::vector<signed char> m_typeLetters;
};

// One brand's reading before it is written out: enough to rank it against the other brands'.
struct DesignationDecoder::Draft
{
    const BrandCodes* brand = nullptr;
    QList<Piece> pieces;
    QStringList notes;
    QStringList doubts; // written when wordy
    std::optional<DecodedPart> accessory;
    // The basic designation as read, and what its type was judged by (the old type code's record).
    std::optional<BasicDesignation::Candidate> basic;
    TypeSource source = TypeSource::OldCode;
    int oldCode = -1;
    int unknown = 0; // the accessory's included
    int misfit = 0;
    int codes = 0; // code records in the reading
    int fitting = 0; // of them, made for the basic designation's bearing type
    bool typed = false; // the basic designation's bearing type is known
};

struct DesignationDecoder::Head
{
    QList<Piece> pieces;
    QStringList notes;
    QString prefixType; // the bearing type a prefix code of one type names
    int pos = 0; // where the basic designation may begin
    int oldType = -1; // the old numeric type code read, if any
    QList<BasicDesignation::Candidate> oldCandidates; // the digits after the old type code
    bool digitPrefix = false; // a prefix code ending in a digit, glued to the digits after it
};

struct DesignationDecoder::Reading
{
    QList<Piece> pieces;
    QStringList notes;
    QStringList doubts;
    int unknown = 0;
    int misfit = 0;
    bool atBoundary = false;
    int length = 0;
    const BasicDesignation::Candidate* candidate = nullptr;
    TypeSource source = TypeSource::OldCode;
};

// The prefix codes before the basic designation, or an old numeric type code standing on the
// digits that follow it.
DesignationDecoder::Head DesignationDecoder::readHead(
    Reader& reader, const BrandCodes& brand, const Shared& shared, bool allBrands) const
{
    const CompactText& text = shared.text;
    Head head;
    int& pos = head.pos;
    while (pos < text.size()) {
        if (text.compact[pos].isDigit() && (head.oldType = reader.templateAt(brand.templates, pos)) >= 0) {
            // With all brands an old code reads only digits that are no modern designation (51105
            // is a thrust ball bearing, not 50000 + 1105).
            const int run = text.digitRun(pos);
            const auto& modern = shared.candidatesAt(pos);
            const bool modernWhole = std::any_of(modern.cbegin(), modern.cend(),
                [run](const BasicDesignation::Candidate& c) { return c.length >= run && !c.bearingType.isEmpty(); });
            if (!allBrands || !modernWhole) {
                const int end = pos + int(m_codes[size_t(head.oldType)].key.size());
                head.pieces << Piece { PartKind::Prefix, pos, end, head.oldType, QString(), false };
                pos = end;
                break;
            }
            head.oldType = -1;
        }
        if (shared.typeLettersAt(pos) || !shared.candidatesAt(pos).isEmpty())
            break;
        const int code = reader.match(brand.prefixes, pos, QString(), &head.notes);
        if (code < 0 || repeats(head.pieces, code, pos, text)) {
            reader.addUnknown(head.pieces, pos++);
            continue;
        }
        const CodeRecord& r = m_codes[size_t(code)];
        if (r.type != AnyType && !r.type.isEmpty())
            head.prefixType = r.type;
        head.pieces << Piece { PartKind::Prefix, pos, pos + int(r.key.size()), code, QString(), false };
        pos += int(r.key.size());
        // A prefix ending in a digit glued to the digits after it may have taken one of them
        // (4T-30208 is parted by its hyphen; a "6" read off 66205 would not be).
        head.digitPrefix = head.digitPrefix
            || (r.key.back().isDigit() && pos < text.size() && text.compact[pos].isDigit() && text.separatorBefore[pos].isNull());
    }
    if (head.oldType >= 0) {
        const CodeRecord& old = m_codes[size_t(head.oldType)];
        const int key = int(old.key.size());
        BasicDesignation::Candidate c;
        c.length = text.digitRun(pos - key) - key;
        c.digits = text.compact.mid(pos, c.length);
        c.bearingType = old.type;
        const QString number = text.compact.mid(pos - key, key + c.length);
        if (const auto modern = OldDesignation::modernOf(number); modern && modern->bearingType == old.type) {
            // Read as the designation written today; the old precision or clearance letter
            // before the number becomes its suffix.
            QString classes;
            for (const Piece& piece : std::as_const(head.pieces)) {
                if (piece.record >= 0)
                    classes += OldDesignation::modernSuffixOfPrefix(m_codes[size_t(piece.record)].key);
            }
            c.label = modern->basic;
            c.modern = modern->designation() + classes;
            c.described = QStringLiteral("旧代号 %1 即现行 %2（%3）").arg(number, c.modern, modern->meaning);
        } else if (reader.wordy) {
            reader.doubts << QStringLiteral("旧代号 %1 不能按旧标准的表换算为现行型号，须对照旧标准核对").arg(number);
        }
        if (c.length > 0)
            head.oldCandidates << c;
    }
    return head;
}

// Every reading of the basic designation after the head, each with its suffixes.
std::vector<DesignationDecoder::Reading> DesignationDecoder::readBasics(
    Reader& reader, const BrandCodes& brand, const Shared& shared, const Head& head) const
{
    const CompactText& text = shared.text;
    const int pos = head.pos;
    const QList<BasicDesignation::Candidate>& candidates
        = head.oldType >= 0 ? head.oldCandidates : shared.candidatesAt(pos);
    std::vector<Reading> readings;
    for (const BasicDesignation::Candidate& c : candidates) {
        Reading reading;
        reading.pieces.reserve(head.pieces.size() + 1 + text.size() - pos - c.length);
        reading.pieces << head.pieces;
        reading.notes = head.notes;
        reading.candidate = &c;
        QString type = c.bearingType;
        if (head.oldType < 0) {
            if (!c.letters.isEmpty()) {
                reading.source = TypeSource::Letters;
                if (!c.makers.isEmpty() && !c.makers.contains(brand.name))
                    reading.doubts << QStringLiteral("%1 是 %2 的系列代号，不是 %3 的").arg(c.letters, c.makers.join(u'、'), brand.name);
            } else if (!head.prefixType.isEmpty() && c.described.isEmpty()) {
                type = head.prefixType;
                reading.source = TypeSource::Prefix;
                if (!c.bearingType.isEmpty() && !sameType(head.prefixType, c.bearingType))
                    reading.doubts << QStringLiteral("轴承类型按前缀代码定为%1，而数字系列是%2").arg(type, c.bearingType);
            } else {
                reading.source = TypeSource::Digits;
            }
        }
        const int end = pos + c.length;
        reading.pieces << Piece { PartKind::Basic, pos, end, -1, type, false };
        reading.atBoundary = end == text.size() || !text.separatorBefore[end].isNull();
        reading.length = c.length;
        readSuffixes(reader, brand, reading, end);
        readings.push_back(std::move(reading));
    }
    return readings;
}

void DesignationDecoder::readSuffixes(Reader& reader, const BrandCodes& brand, Reading& reading, int from) const
{
    const CompactText& text = reader.text;
    const QString type = reading.pieces.last().bearingType;
    const int n = text.size();
    // The codes at each place, looked up once for every way through and every basic designation.
    auto optionsAt = [&](int q) -> const Reader::Options& { return reader.suffixOptionsAt(brand.suffixes, q); };
    // The best way from place q on, the code before it being `previous` (-1: none, or unknown
    // text): characters unexplained or misfitting first, then characters no code reads (a code
    // of another type, noted, says more than none), then codes.
    struct Step
    {
        int unexplained = 0;
        int unknown = 0;
        int codes = 0;
        int record = -1; // the code read at q, or -1 for one unknown character
        int length = 1;
        bool operator<(const Step& o) const
        {
            return std::tie(unexplained, unknown, codes) < std::tie(o.unexplained, o.unknown, o.codes);
        }
    };
    // The way taken: at each place a code (record, length) or one unknown character (-1, 1).
    QVarLengthArray<std::pair<int, int>, 16> plan;
    // The longest code at each place, as most designations are written. When that leaves no
    // more unexplained than the characters no code of the brand covers at all, no other way can
    // do better, and none is looked for.
    int unexplained = 0;
    for (int q = from, previous = -1; q < n;) {
        const Reader::Options& here = optionsAt(q);
        bool misfit = false;
        const int code = here.empty()
            ? -1
            : reader.pickAt(here.front(), type, previous >= 0 && m_codes[size_t(previous)].set, nullptr, &misfit);
        if (code < 0 || (code == previous && text.separatorBefore[q].isNull())) {
            plan.push_back({ -1, 1 });
            ++unexplained;
            ++q;
            previous = -1;
            continue;
        }
        plan.push_back({ code, here.front().length });
        unexplained += misfit ? here.front().length : 0;
        q += here.front().length;
        previous = code;
    }
    bool plain = unexplained == 0;
    if (!plain) {
        int uncovered = 0;
        for (int q = from, reach = from; q < n; ++q) {
            for (const Reader::Option& option : optionsAt(q))
                reach = qMax(reach, q + option.length);
            uncovered += reach <= q ? 1 : 0;
        }
        plain = unexplained == uncovered;
    }
    if (!plain) {
        plan.clear();
        // Every way, each place and code before it worked out once.
        std::vector<QVarLengthArray<std::pair<int, Step>, 2>> best(size_t(n - from + 1));
        auto walk = [&](auto& self, int q, int previous) -> Step {
            if (q >= n)
                return Step { 0, 0, 0, -1, 0 };
            auto& known = best[size_t(q - from)];
            for (const auto& [before, step] : known) {
                if (before == previous)
                    return step;
            }
            const bool afterSet = previous >= 0 && m_codes[size_t(previous)].set;
            const bool glued = text.separatorBefore[q].isNull();
            const Step rest = self(self, q + 1, -1);
            Step found { rest.unexplained + 1, rest.unknown + 1, rest.codes, -1, 1 };
            bool coded = false;
            for (const Reader::Option& option : optionsAt(q)) {
                bool misfit = false;
                const int code = reader.pickAt(option, type, afterSet, nullptr, &misfit);
                if (code < 0 || (code == previous && glued))
                    continue;
                const Step after = self(self, q + option.length, code);
                const Step step { after.unexplained + (misfit ? option.length : 0), after.unknown, after.codes + 1, code,
                    option.length };
                // Longest first: a code is taken over unknown text, and the longer code over a
                // shorter one, unless the other way explains more.
                if (!coded ? !(found < step) : step < found) {
                    found = step;
                    coded = true;
                }
            }
            known.push_back({ previous, found });
            return found;
        };
        for (int q = from, previous = -1; q < n;) {
            const Step step = walk(walk, q, previous);
            plan.push_back({ step.record, step.length });
            q += step.length;
            previous = step.record;
        }
    }
    // Written out along the way taken, with the notes of the codes read.
    // Notes and doubts by where the code stands; only codes that said something, so most
    // readings make none.
    struct Said
    {
        int at;
        QStringList notes, doubts;
    };
    QVarLengthArray<Said, 2> said;
    const QStringList doubtsBefore = std::exchange(reader.doubts, {});
    int q = from;
    int previous = -1;
    for (const auto& [record, length] : plan) {
        if (record < 0) {
            reader.addUnknown(reading.pieces, q++);
            previous = -1;
            continue;
        }
        const bool afterSet = previous >= 0 && m_codes[size_t(previous)].set;
        const Reader::Option* option = nullptr;
        for (const Reader::Option& o : optionsAt(q)) {
            if (o.length == length)
                option = &o;
        }
        bool misfit = false;
        QStringList notes;
        const int code = reader.pickAt(*option, type, afterSet, &notes, &misfit);
        if (!notes.isEmpty() || !reader.doubts.isEmpty())
            said.push_back({ q, std::move(notes), std::exchange(reader.doubts, {}) });
        reading.pieces << Piece { PartKind::Suffix, q, q + length, code, QString(), misfit };
        q += length;
        previous = code;
    }
    dropFragments(reading.pieces, m_codes, text);
    // What was said of a code that turned out a fragment of unknown text is not said.
    for (const Piece& p : reading.pieces) {
        if (p.kind != PartKind::Suffix || p.record < 0)
            continue;
        for (const Said& s : said) {
            if (s.at == p.start) {
                reading.notes << s.notes;
                reader.doubts << s.doubts;
            }
        }
    }
    for (const Piece& p : reading.pieces)
        reading.misfit += p.misfit ? p.end - p.start : 0;
    reading.unknown = unknownChars(reading.pieces);
    reading.doubts << doubtsBefore << reader.doubts;
    reader.doubts.clear();
}

// No basic designation: the text is no designation, and no code is explained out of it (HELLO
// is not H + L + L).
DesignationDecoder::Reading DesignationDecoder::noDesignation(Reader& reader) const
{
    const CompactText& text = reader.text;
    Reading reading;
    for (int q = 0; q < text.size(); ++q)
        reader.addUnknown(reading.pieces, q);
    reading.unknown = text.size();
    if (text.size() > 0)
        reading.notes << QStringLiteral("没有找到基本代号，不是能识别的轴承型号");
    for (int q = 1; q + 1 < text.size(); ++q) {
        if (text.compact[q] == u'O' && (text.compact[q - 1].isDigit() || text.compact[q + 1].isDigit())) {
            reading.notes << QStringLiteral("型号中的字母 O 也许是数字 0");
            break;
        }
    }
    return reading;
}

// The reading that leaves least unexplained wins, codes made for another bearing type counting
// as unexplained; then the fewest parts, a basic designation that ends at a separator, the
// longest basic designation. One as good as the winner is named.
void DesignationDecoder::chooseReading(std::vector<Reading>& readings, Draft& out, const CompactText& text, bool wordy) const
{
    auto better = [](const Reading& a, const Reading& b) {
        if (a.unknown + a.misfit != b.unknown + b.misfit)
            return a.unknown + a.misfit < b.unknown + b.misfit;
        if (a.pieces.size() != b.pieces.size())
            return a.pieces.size() < b.pieces.size();
        if (a.atBoundary != b.atBoundary)
            return a.atBoundary;
        return a.length > b.length;
    };
    // Ranked by index: a reading is too large a thing to move about.
    QVarLengthArray<size_t, 8> order;
    for (size_t k = 0; k < readings.size(); ++k)
        order.push_back(k);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return better(readings[a], readings[b]); });
    Reading& best = readings[order.front()];
    out.notes = std::move(best.notes);
    out.doubts = std::move(best.doubts);
    for (qsizetype k = 1; k < order.size(); ++k) {
        const Reading& other = readings[order[k]];
        if (other.unknown + other.misfit == best.unknown + best.misfit && other.pieces.size() == best.pieces.size()
            && other.atBoundary == best.atBoundary) {
            const Piece& basic = *std::find_if(
                other.pieces.cbegin(), other.pieces.cend(), [](const Piece& p) { return p.kind == PartKind::Basic; });
            const QString also = wordy ? text.typedText(basic.start, basic.end) : QString();
            out.notes << (wordy ? QStringLiteral("有歧义：基本代号也可读作 %1").arg(also) : QString());
            if (wordy)
                out.doubts << QStringLiteral("基本代号也可读作 %1").arg(also);
        }
    }
    out.pieces = std::move(best.pieces);
    out.unknown = best.unknown;
    out.misfit = best.misfit;
    if (best.candidate) {
        out.basic = *best.candidate;
        out.source = best.source;
    }
}

// The accessory, the contradictions, and how many codes fit the basic designation's type.
void DesignationDecoder::weighCodes(Draft& out, const Shared& shared, bool wordy) const
{
    const auto basic = std::find_if(
        out.pieces.cbegin(), out.pieces.cend(), [](const Piece& p) { return p.kind == PartKind::Basic; });
    const QString basicType = basic == out.pieces.cend() ? QString() : basic->bearingType;
    if (shared.plus > 0) {
        const BrandCodes* sleeves = out.brand;
        // An old national number takes the sleeves of today's national writing (113516+H316).
        if (out.basic && !out.basic->modern.isEmpty()) {
            if (const int national = m_brandNames.key(NationalBrand, 0); national > 0 && brandCodes(national))
                sleeves = brandCodes(national);
        }
        out.accessory = readAccessory(*sleeves, shared.whole, int(shared.plus) + 1, &out.unknown);
    }
    if (wordy && out.accessory && out.accessory->kind == PartKind::Accessory && out.basic) {
        // A sleeve's last two digits are the bore code of the bearing it is made for.
        const BasicDesignation::Candidate& b = *out.basic;
        const QString digits = b.modern.isEmpty() ? b.digits : b.label;
        const QString sleeve = out.accessory->text.right(2);
        const QString bearing = digits.right(2);
        // Sizes written in millimetres (NK 40/20, inch part numbers) have no bore code.
        const bool boreCode = b.described.isEmpty() || !b.modern.isEmpty();
        if (boreCode && b.slashBore.isEmpty() && digits.size() >= 3 && sleeve != bearing) {
            out.accessory->note.replace(QStringLiteral("与轴承的内径代号相配）"),
                QStringLiteral("应与轴承的内径代号相配；注意：轴承的内径代号是 %1，两者不相配）").arg(bearing));
            out.doubts << QStringLiteral("附件 %1 的内径代号 %2 与轴承的内径代号 %3 不相配")
                              .arg(out.accessory->text, sleeve, bearing);
        }
    }
    const QStringList contradicting = contradictions(out.pieces, m_codes);
    out.notes << contradicting;
    if (wordy)
        out.doubts << contradicting;
    const bool typed = !basicType.isEmpty();
    out.typed = typed;
    for (const Piece& piece : out.pieces) {
        if (piece.record < 0)
            continue;
        ++out.codes;
        out.fitting += typed && sameType(m_codes[size_t(piece.record)].type, basicType) ? 1 : 0;
    }
    if (out.accessory && out.accessory->id != 0) {
        ++out.codes;
        out.fitting += typed && sameType(out.accessory->bearingType, basicType) ? 1 : 0;
    }
}

DesignationDecoder::Draft DesignationDecoder::read(
    const BrandCodes& brand, const Shared& shared, bool allBrands, bool wordy) const
{
    Reader reader(shared.text, m_codes, wordy);
    Draft out;
    out.brand = &brand;
    const Head head = readHead(reader, brand, shared, allBrands);
    out.doubts = std::exchange(reader.doubts, {});
    std::vector<Reading> readings = readBasics(reader, brand, shared, head);
    if (readings.empty())
        readings.push_back(noDesignation(reader));
    const QStringList headDoubts = out.doubts;
    chooseReading(readings, out, shared.text, wordy);
    out.doubts = headDoubts + out.doubts;
    out.oldCode = head.oldType;
    if (wordy && head.digitPrefix && out.basic)
        out.doubts << QStringLiteral("前缀代码以数字结尾并紧接数字，可能是为凑出基本代号而读的");
    weighCodes(out, shared, wordy);
    return out;
}

// The codes of a draft as codesText() gives them for its decoding; `keys`: as they are read,
// without their separators and letter case.
QString DesignationDecoder::codesOf(const Draft& draft, const Shared& shared, bool keys) const
{
    QStringList codes;
    for (const Piece& piece : draft.pieces) {
        if (piece.kind == PartKind::Unknown)
            continue;
        if (piece.record >= 0)
            codes << (keys ? m_codes[size_t(piece.record)].key : m_codes[size_t(piece.record)].code);
        else
            codes << (keys ? shared.text.compact.mid(piece.start, piece.end - piece.start)
                           : shared.text.typedText(piece.start, piece.end));
    }
    if (draft.accessory && draft.accessory->kind != PartKind::Unknown)
        codes << draft.accessory->code;
    return codes.join(u' ');
}

namespace {

    // Adds a doubt to the decoding's one sentence.
    void addDoubt(Decoding& d, const QString& doubt)
    {
        d.doubt = sentence(QStringList { d.doubt, doubt });
    }

    // Where two brands read the same codes with different meanings, what differs.
    QString differentMeaning(const QList<Piece>& a, const QString& brandA, const QList<Piece>& b,
        const QString& brandB, const std::vector<CodeRecord>& codes)
    {
        if (a.size() != b.size())
            return {};
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (a[i].record < 0 || b[i].record < 0)
                continue;
            const CodeRecord& ra = codes[size_t(a[i].record)];
            const CodeRecord& rb = codes[size_t(b[i].record)];
            if (ra.category != rb.category)
                return QStringLiteral("代码 %1 按 %2 是%3，按 %4 是%5").arg(ra.code, brandA, ra.category, brandB, rb.category);
        }
        return {};
    }

    bool hasDigitPair(QStringView text)
    {
        for (qsizetype i = 1; i < text.size(); ++i) {
            if (text[i].isDigit() && text[i - 1].isDigit())
                return true;
        }
        return false;
    }

    bool standsAlone(const Decoding& d)
    {
        return d.fullyExplained()
            && std::any_of(d.parts.cbegin(), d.parts.cend(),
                [](const DecodedPart& p) { return p.kind == PartKind::Basic && !p.bearingType.isEmpty(); });
    }

} // namespace

Decoding DesignationDecoder::finish(const Draft& draft, const Shared& shared) const
{
    const CompactText& text = shared.text;
    const QString brandName = draft.brand->name;
    Decoding out;
    out.designation = shared.whole;
    out.brandId = draft.brand->id;
    out.brand = brandName;
    out.unknownChars = draft.unknown;
    out.misfitChars = draft.misfit;
    out.notes = draft.notes;
    QString basicType;
    bool hasBasic = false;
    for (const Piece& piece : draft.pieces) {
        if (piece.kind == PartKind::Basic) {
            basicType = piece.bearingType;
            hasBasic = true;
        }
    }
    QStringList unknown;
    for (const Piece& piece : draft.pieces) {
        DecodedPart part;
        part.kind = piece.kind;
        part.text = text.typedText(piece.start, piece.end);
        part.brand = brandName;
        if (piece.record >= 0) {
            const CodeRecord& r = m_codes[size_t(piece.record)];
            part.id = r.id;
            part.code = r.code;
            part.category = r.category;
            part.bearingType = r.type;
            part.imageGuid = r.imageGuid;
            if (piece.misfit)
                part.note = QStringLiteral("（注意：此代码用于%1，与基本代号的%2不符）").arg(r.type, basicType);
        } else if (piece.kind == PartKind::Basic) {
            part.code = part.text;
            part.bearingType = piece.bearingType;
            QString source;
            switch (draft.source) {
            case TypeSource::OldCode:
                source = QStringLiteral("按旧代号 %1 判断").arg(m_codes[size_t(draft.oldCode)].code);
                break;
            case TypeSource::Letters:
                source = QStringLiteral("由类型代号 %1 判断").arg(draft.basic->letters);
                break;
            case TypeSource::Prefix:
                source = QStringLiteral("按前缀代码判断");
                break;
            case TypeSource::Digits:
                source = QStringLiteral("由数字系列判断");
                break;
            }
            part.explanation = basicExplanation(*draft.basic, piece.bearingType, source);
            if (!draft.basic->modern.isEmpty()) {
                part.code = draft.basic->label;
                out.modern = draft.basic->modern;
            }
        } else {
            part.code = part.text;
            part.bearingType = piece.bearingType;
            part.explanation = QStringLiteral("“%1”不是%2的已知代码，也不是能识别的基本代号。").arg(part.text, brandName);
            unknown << part.text;
        }
        out.parts << part;
    }
    if (draft.accessory) {
        out.parts << *draft.accessory;
        if (draft.accessory->kind == PartKind::Unknown)
            unknown << draft.accessory->text;
    }
    QStringList doubts;
    if (!hasBasic) {
        if (!text.typed.isEmpty())
            doubts << QStringLiteral("没有找到基本代号，不是能识别的轴承型号");
    } else {
        if (!unknown.isEmpty()) {
            const QString quoted = u'“' + unknown.join(QStringLiteral("”、“")) + u'”';
            doubts << (brandName.isEmpty() ? QStringLiteral("%1不能识别").arg(quoted)
                                           : QStringLiteral("%1不是 %2 的已知代码").arg(quoted, brandName));
        }
        if (basicType.isEmpty())
            doubts << QStringLiteral("从数字不能判断轴承类型");
    }
    out.doubt = sentence(doubts + draft.doubts);
    BearingDimensions::attach(out);
    m_clearance.attach(out);
    if (!out.modern.isEmpty()) {
        out.notes << QStringLiteral("旧代号，现行型号为 %1").arg(out.modern);
        // The national standard writes today's designation: other makers' are found from it.
        if (const int national = m_brandNames.key(NationalBrand, 0); national > 0)
            out.modernReading = std::make_shared<const Decoding>(decodeAs(out.modern, national));
    }
    return out;
}

// The accessory after "+": a sleeve or nut of the brand's part codes (H, AH …) and its number.
std::optional<DecodedPart> DesignationDecoder::readAccessory(
    const BrandCodes& brand, const QString& typed, int offset, int* unknown) const
{
    const QString rest = typed.mid(offset);
    const QString accessory = rest.trimmed();
    const CompactText text(accessory);
    // Nothing or separators alone after the "+" ("6205 + -"): no accessory to read.
    if (text.size() == 0)
        return std::nullopt;
    const int lead = int(rest.indexOf(accessory.front()));
    DecodedPart part;
    part.text = typed.mid(offset + lead, accessory.size());
    part.brand = brand.name;
    Reader reader(text, m_codes);
    const int code = reader.match(brand.prefixes, 0, QString(), nullptr);
    if (code >= 0 && m_codes[size_t(code)].category == PartsCategory) {
        const CodeRecord& r = m_codes[size_t(code)];
        const int at = int(r.key.size());
        const int run = text.digitRun(at);
        if (run >= 3 && run <= 5 && at + run == text.size()) {
            const QString number = text.compact.mid(at);
            part.kind = PartKind::Accessory;
            part.id = r.id;
            part.code = r.code;
            part.category = r.category;
            part.bearingType = r.type;
            part.imageGuid = r.imageGuid;
            part.note = QStringLiteral("（附件 %1 %2：与轴承分开订购的零件，末两位 %3 与轴承的内径代号相配）")
                            .arg(r.code, number, number.right(2));
            return part;
        }
    }
    part.kind = PartKind::Unknown;
    part.code = part.text;
    part.explanation = QStringLiteral("“%1”不是%2的已知附件。").arg(part.text, brand.name);
    *unknown += int(text.size());
    return part;
}

QString tooLongText()
{
    return QStringLiteral("型号超过 %1 个字符，未解析").arg(MaxDesignationLength);
}

Decoding DesignationDecoder::decode(const QString& designation) const
{
    return decodeAs(designation, m_brandId);
}

Decoding DesignationDecoder::decodeAs(const QString& designation, int brandId) const
{
    if (const QString typed = designation.trimmed(); typed.size() > MaxDesignationLength) {
        Decoding refused;
        refused.tooLong = true;
        refused.designation = typed.left(40) + QStringLiteral("…");
        refused.unknownChars = int(qMin<qsizetype>(typed.size(), std::numeric_limits<int>::max()));
        refused.notes << tooLongText();
        refused.doubt = tooLongText() + u'。';
        return refused;
    }
    const Shared shared(designation);
    static const BrandCodes none;
    if (brandId > 0) {
        const BrandCodes* brand = brandCodes(brandId);
        return finish(read(brand ? *brand : none, shared, false), shared);
    }
    if (m_brands.empty())
        return finish(read(none, shared, false), shared);
    if (m_brands.size() == 1)
        return finish(read(m_brands.front(), shared, false), shared);
    return decodeAllBrands(shared);
}

// All brands: the brand whose codes explain most of the text, codes of another bearing type
// counting as unexplained; then a known bearing type; then the fewest (so the longest) codes, most codes made for this
// bearing type, no guess between meanings. Brands that stay equal are named, never ranked by the
// order of the list, and where they read the text differently the decoding needs checking. The
// brands are ranked on notes counted, not written; the winner is read once more with its notes
// and written out in full.
Decoding DesignationDecoder::decodeAllBrands(const Shared& shared) const
{
    // A reading that tells the bearing type beats one that cannot (80205: the old national
    // 80000 type with 0205, not five digits of no series).
    auto key = [](const Draft& d) {
        return std::make_tuple(d.unknown + d.misfit, d.typed ? 0 : 1, d.codes, -d.fitting, d.notes.size());
    };
    std::vector<Draft> all;
    all.reserve(m_brands.size());
    // A brand none of whose codes starts with a character of the text reads it as a brand
    // without codes does: read that once (an accessory names its brand, so not then).
    std::optional<Draft> plain;
    for (const BrandCodes& brand : m_brands) {
        if (shared.plus <= 0 && !brand.touches(shared.text.compact)) {
            if (!plain)
                plain = read(brand, shared, true, false);
            all.push_back(*plain);
            all.back().brand = &brand;
            continue;
        }
        all.push_back(read(brand, shared, true, false));
    }
    const auto best
        = std::min_element(all.begin(), all.end(), [&](const Draft& a, const Draft& b) { return key(a) < key(b); });
    const Draft winner = read(*best->brand, shared, true);
    Decoding out = finish(winner, shared);
    if (best->codes == 0) {
        // Nothing but a basic designation: no brand's codes say anything, so none is named.
        out.brandId = 0;
        out.brand.clear();
        for (DecodedPart& part : out.parts)
            part.brand.clear();
        if (out.unknownChars < out.designation.size())
            out.notes << QStringLiteral("型号中没有品牌的代码，不能判断品牌");
        return out;
    }
    // Codes compared as read: "-2RS" and "2RS", "/C3" and "C3" are one reading.
    const QString keys = codesOf(*best, shared, true);
    QStringList otherReadings;
    for (const Draft& other : all) {
        if (&other == &*best || key(other) != key(*best))
            continue;
        out.otherBrands << other.brand->name;
        if (codesOf(other, shared, true) != keys) {
            out.notes << QStringLiteral("有歧义：按 %1 的代码同样可读作 %2").arg(other.brand->name, codesOf(other, shared));
            otherReadings << other.brand->name;
        } else if (const QString differs
                   = differentMeaning(winner.pieces, best->brand->name, other.pieces, other.brand->name, m_codes);
                   !differs.isEmpty()) {
            out.notes << QStringLiteral("有歧义：") + differs;
            otherReadings << other.brand->name;
        }
    }
    if (!otherReadings.isEmpty())
        addDoubt(out, QStringLiteral("按 %1 和 %2 的代码读法或含义不同，请写明品牌")
                          .arg(best->brand->name, otherReadings.join(QStringLiteral("、"))));
    return out;
}

LineDecoding DesignationDecoder::decodeLine(const QString& line) const
{
    LineDecoding out;
    out.line = foldWidth(line).trimmed();
    if (out.line.isEmpty())
        return out;
    if (out.line.size() > MaxDesignationLength) {
        out.designations << decodeAs(out.line, m_brandId);
        return out;
    }
    const LineLayout layout = m_vocabulary->layout(out.line);
    out.brandsNamed = layout.brands;
    QStringList aside;
    for (const LineSpan& span : layout.setAside)
        aside << out.line.mid(span.start, span.end - span.start);
    out.setAside = aside.join(u' ');
    QStringList lineDoubts;
    if (!layout.strangeWords.isEmpty())
        lineDoubts << QStringLiteral("“%1”不在常用词表中，已略过，请确认与型号无关")
                          .arg(layout.strangeWords.join(QStringLiteral("”“")));
    if (layout.gluedQuantity)
        lineDoubts << QStringLiteral("数量紧接在型号后面，型号的末尾可能被当成了数量");
    const int chosen = m_brandId > 0 ? m_brandId : 0;
    for (const LineLayout::Piece& piece : layout.pieces) {
        int brandId = chosen;
        QStringList doubts = lineDoubts;
        if (!piece.brand.isEmpty())
            brandId = m_brandNames.key(piece.brand, chosen);
        else if (layout.brands.size() > 1)
            doubts << QStringLiteral("这一行写了几个品牌（%1），不能判断这个型号按哪个品牌解析")
                          .arg(layout.brands.join(QStringLiteral("、")));
        for (Decoding d : decodeStretch(out.line, piece.span.start, piece.span.end, brandId)) {
            d.namedBrand = piece.brand;
            if (!piece.brand.isEmpty() && chosen > 0 && brandId != chosen)
                d.notes.prepend(QStringLiteral("行中写明品牌 %1，按 %1 的代码解析，未按选定的 %2")
                                    .arg(piece.brand, m_brandNames.value(chosen)));
            for (const QString& doubt : doubts)
                addDoubt(d, doubt);
            out.designations << d;
        }
    }
    if (out.designations.isEmpty())
        out.doubt = QStringLiteral("这一行没有找到轴承型号。");
    return out;
}

QList<Decoding> DesignationDecoder::decodeStretch(const QString& line, int start, int end, int brandId) const
{
    // More places to part at than any list of designations has: read as one.
    constexpr int MostParts = 16;
    Decoding whole = decodeAs(line.mid(start, end - start), brandId);
    whole.lineStart = start;
    whole.lineEnd = end;
    if (whole.fullyExplained() || whole.tooLong)
        return { whole };
    int places = 0;
    for (int p = start + 1; p < end - 1; ++p) {
        const QChar c = line[p];
        if ((c != u'/' && !c.isSpace()) || line[p - 1].isSpace())
            continue;
        if (++places > MostParts)
            break;
        int leftEnd = p;
        int rightStart = p + 1;
        while (rightStart < end && line[rightStart].isSpace())
            ++rightStart;
        if (rightStart < end && line[rightStart] == u'/' && c.isSpace())
            continue; // "6205 /C3": the slash belongs to what follows
        // Every basic designation has a run of two digits: without one a side is no designation.
        if (!hasDigitPair(QStringView(line).mid(start, leftEnd - start)) || !hasDigitPair(QStringView(line).mid(rightStart, end - rightStart)))
            continue;
        Decoding left = decodeAs(line.mid(start, leftEnd - start), brandId);
        if (!standsAlone(left))
            continue;
        const QList<Decoding> right = decodeStretch(line, rightStart, end, brandId);
        if (!std::all_of(right.cbegin(), right.cend(), standsAlone))
            continue;
        left.lineStart = start;
        left.lineEnd = leftEnd;
        return QList<Decoding> { left } + right;
    }
    return { whole };
}

QString DesignationDecoder::explanation(const DecodedPart& part, bool* unreadable) const
{
    if (unreadable)
        *unreadable = false;
    if (part.id == 0)
        return part.explanation + part.note;
    auto it = m_explanations.constFind(part.id);
    if (it == m_explanations.constEnd()) {
        const auto record
            = std::find_if(m_codes.cbegin(), m_codes.cend(), [&](const CodeRecord& r) { return r.id == part.id; });
        // One explanation that does not decode marks its own row; the rest go on.
        const std::optional<QString> plain = record == m_codes.cend() ? std::optional<QString>(QString())
                                                                      : tryDecryptDescription(record->stored, m_keys);
        it = m_explanations.insert(part.id, plain);
    }
    if (it.value())
        return *it.value() + part.note;
    if (unreadable)
        *unreadable = true;
    return QString::fromUtf16(UnreadableDescription);
}

} // namespace Decoder

int Decoder::DesignationDecoder::codeCount() const
{
    return int(m_codes.size());
}
