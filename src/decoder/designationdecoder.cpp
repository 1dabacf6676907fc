#include "designationdecoder.h"

#include "basicdesignation.h"
#include "decodetable.h"
#include "data/codedatabase.h"
#include "data/protectedtext.h"
#include "data/sqlitedatabase.h"

#include <QSet>
#include <QVarLengthArray>
#include <algorithm>
#include <limits>
#include <optional>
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

    bool isSeparator(QChar c)
    {
        return c == u'-' || c == u'/' || c == u'.' || c.isSpace();
    }

    QString canonical(const QString& text)
    {
        return text.normalized(QString::NormalizationForm_KC).toUpper();
    }

    // A designation as the decoder reads it: upper case, separators dropped but remembered.
    struct CompactText
    {
        QString typed;
        QString compact;
        QList<QChar> separatorBefore;
        // Where in `typed` each compact character comes from: upper case can be longer than
        // the typed text ("ß" is "SS"), so each character is folded on its own and every
        // character of its fold points back to it.
        QList<int> origin, originEnd;

        explicit CompactText(const QString& designation)
            : typed(designation.normalized(QString::NormalizationForm_KC).trimmed())
        {
            QChar pending;
            for (int i = 0; i < typed.size();) {
                if (const char16_t c = typed[i].unicode(); c < 0x80) {
                    // ASCII folds to one character of its own: no text to make for it.
                    if (isSeparator(QChar(c))) {
                        pending = QChar(c);
                    } else {
                        compact += QChar(c >= u'a' && c <= u'z' ? c - u'a' + u'A' : c);
                        separatorBefore << pending;
                        origin << i;
                        originEnd << i + 1;
                        pending = QChar();
                    }
                    ++i;
                    continue;
                }
                const int width = typed[i].isHighSurrogate() && i + 1 < typed.size() && typed[i + 1].isLowSurrogate() ? 2 : 1;
                const QString upper = typed.mid(i, width).toUpper();
                for (const QChar c : upper) {
                    if (isSeparator(c)) {
                        pending = c;
                        continue;
                    }
                    compact += c;
                    separatorBefore << pending;
                    origin << i;
                    originEnd << i + width;
                    pending = QChar();
                }
                i += width;
            }
        }
        int size() const { return int(compact.size()); }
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
};

namespace {
    bool preloadLetter(const CodeRecord& r)
    {
        return r.set && r.key.size() == 1 && QStringView(u"ABCDLMH").contains(r.key.front());
    }
} // namespace

namespace {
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
    case PartKind::Unknown:
        break;
    }
    return QStringLiteral("未识别");
}

bool Decoding::fullyExplained() const
{
    return unknownChars == 0 && !parts.isEmpty();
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
    : m_keys(keys)
{
    m_brandNames = readNames(db, QStringLiteral("SELECT id_brand, brand FROM t_brands"));
    m_categories = readNames(db, QStringLiteral("SELECT id_suffix_type, suffix_type FROM t_suffix_type"));
    m_bearingTypes = readNames(db, QStringLiteral("SELECT id_product_type, product_type FROM t_product_type"));
    {
        auto stmt = db.prepare(brandId > 0 ? BrandCodesSql : CodesSql);
        if (brandId > 0)
            stmt.bindInt(1, brandId);
        while (stmt.step() == SqliteRowAvailable) {
            CodeRecord r = readRecord(stmt);
            r.category = m_categories.value(r.suffixTypeId);
            r.type = m_bearingTypes.value(r.productTypeId);
            r.set = r.category == SetCategory;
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
    for (int i = 0; i < int(m_codes.size()); ++i) {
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
    for (BrandCodes& brand : m_brands) {
        for (auto& list : brand.prefixes)
            std::stable_sort(list.begin(), list.end(), longestFirst);
        for (auto& list : brand.suffixes)
            std::stable_sort(list.begin(), list.end(), longestFirst);
    }
}

DesignationDecoder::~DesignationDecoder() = default;

int DesignationDecoder::brandIdByName(SqliteDatabase& db, const QString& name)
{
    const std::optional<BrandEntry> brand = CodeDatabase::findBrand(CodeDatabase::readBrands(db), name);
    return brand ? int(brand->id) : -1;
}

namespace {

    // Reading one designation with one brand's codes.
    class Reader
    {
    public:
        using Indices = QVarLengthArray<int, 8>;

        // `wordy`: notes are written out; otherwise each note is an empty text, counted alike.
        Reader(const CompactText& text, const std::vector<CodeRecord>& codes, bool wordy = true)
            : text(text)
            , codes(codes)
            , wordy(wordy)
        {
        }

        // The longest code of the list that stands at pos; among records of one code, the one for
        // the bearing type, else the general one. -1 when none matches.
        // `afterSet`: the code before was a set code, so a preload record of the same letters is
        // meant; elsewhere such a letter is read as its other meaning first.
        int match(const QHash<QChar, std::vector<Entry>>& index, int pos, const QString& bearingType,
            QStringList* notes, bool afterSet = false, bool* misfit = nullptr)
        {
            const auto it = index.constFind(text.compact[pos]);
            if (it == index.constEnd())
                return -1;
            Indices same;
            int sameLength = 0;
            for (const Entry& e : it.value()) {
                if (!same.empty() && e.length < sameLength)
                    break;
                const int end = pos + e.length;
                if (end > text.size() || (e.length > 1 && text.compact[pos + 1].unicode() != e.second))
                    continue;
                const int i = e.record;
                const CodeRecord& r = codes[size_t(i)];
                if (QStringView(text.compact).mid(pos, r.key.size()) != r.key)
                    continue;
                if (text.crossesSeparator(pos, end) && !r.innerSeparator)
                    continue;
                if (same.empty() || r.key == codes[size_t(same.front())].key) {
                    same.push_back(i);
                    sameLength = e.length;
                }
            }
            Indices meant;
            for (const int i : same) {
                if (codes[size_t(i)].set == afterSet)
                    meant.push_back(i);
            }
            // A preload letter (SKF TBT B, NSK DB L) means nothing without its set code.
            if (!afterSet && meant.empty() && !same.empty() && preloadLetter(codes[size_t(same.front())]))
                return -1;
            if (same.empty())
                return -1;
            return choose(meant.empty() ? same : meant, bearingType, notes, misfit);
        }

        int choose(const Indices& same, const QString& bearingType, QStringList* notes, bool* misfit)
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
                same.cbegin(), same.cend(), [&](int i) { return codes[size_t(i)].type != first; });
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
                } else {
                    *notes << QStringLiteral("代码 %1 是%2的代码，与基本代号的轴承类型（%3）不符").arg(code, first, bearingType);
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

        const CompactText& text;
        const std::vector<CodeRecord>& codes;
        const bool wordy;
    };

    int unknownChars(const QList<Piece>& pieces)
    {
        int n = 0;
        for (const Piece& p : pieces) {
            if (p.kind == PartKind::Unknown)
                n += p.end - p.start;
        }
        return n;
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

} // namespace

namespace {

    bool fullComplement(const CodeRecord& record, const DesignationDecoder& decoder)
    {
        DecodedPart part;
        part.id = record.id;
        return decoder.explanation(part).contains(QStringLiteral("满装"));
    }

} // namespace

// Codes that cannot stand together: a full complement design with a cage, two clearances, two
// precision classes.
static QStringList contradictions(const QList<Piece>& pieces, const std::vector<CodeRecord>& records,
    const DesignationDecoder& decoder)
{
    QList<const CodeRecord*> codes;
    for (const Piece& piece : pieces) {
        if (piece.record >= 0 && piece.kind == PartKind::Suffix)
            codes << &records[size_t(piece.record)];
    }
    QStringList notes;
    if (codes.size() < 2)
        return notes;
    const QStringList exclusive = { QStringLiteral("游隙"), QStringLiteral("精度等级"), CageCategory };
    for (qsizetype i = 0; i < codes.size(); ++i) {
        for (qsizetype j = i + 1; j < codes.size(); ++j) {
            const CodeRecord& a = *codes[i];
            const CodeRecord& b = *codes[j];
            QString why;
            if (a.category == b.category && exclusive.contains(a.category)) {
                why = QStringLiteral("同一轴承只有一种%1").arg(a.category);
            } else if ((a.category == DesignCategory && b.category == CageCategory && fullComplement(a, decoder))
                || (b.category == DesignCategory && a.category == CageCategory && fullComplement(b, decoder))) {
                why = QStringLiteral("满装滚动体的轴承没有保持架");
            }
            if (!why.isEmpty())
                notes << QStringLiteral("代码 %1 与 %2 互相矛盾：%3").arg(a.code, b.code, why);
        }
    }
    return notes;
}


// What a designation gives every brand alike: its compact text and the basic designations that
// may start at each place, worked out once however many brands read it.
struct DesignationDecoder::Shared
{
    // "+" joins an accessory that is a part of its own (22222 EK/C3 + H 322).
    QString whole;
    qsizetype plus;
    CompactText text;

    explicit Shared(const QString& designation)
        : whole(designation.normalized(QString::NormalizationForm_KC).trimmed())
        , plus(whole.indexOf(u'+'))
        , text(plus > 0 ? whole.left(plus) : whole)
        , m_candidates(size_t(text.size()) + 1)
        , m_typeLetters(size_t(text.size()) + 1, -1)
    {
    }

    const QList<BasicDesignation::Candidate>& candidatesAt(int pos) const
    {
        std::optional<QList<BasicDesignation::Candidate>>& slot = m_candidates[size_t(pos)];
        if (!slot)
            slot = BasicDesignation::candidatesAt(text.compact, text.separatorBefore, pos);
        return *slot;
    }

    bool typeLettersAt(int pos) const
    {
        signed char& slot = m_typeLetters[size_t(pos)];
        if (slot < 0)
            slot = BasicDesignation::startsWithTypeLetters(text.compact, text.separatorBefore, pos) ? 1 : 0;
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
    std::optional<DecodedPart> accessory;
    // The basic designation as read, and what its type was judged by (the old type code's record).
    std::optional<BasicDesignation::Candidate> basic;
    TypeSource source = TypeSource::OldCode;
    int oldCode = -1;
    int unknown = 0; // the accessory's included
    int misfit = 0;
    int codes = 0; // code records in the reading
    int fitting = 0; // of them, made for the basic designation's bearing type
};

DesignationDecoder::Draft DesignationDecoder::read(
    const BrandCodes& brand, const Shared& shared, bool allBrands, bool wordy) const
{
    const CompactText& text = shared.text;
    Reader reader(text, m_codes, wordy);
    Draft out;
    out.brand = &brand;

    QList<Piece> head;
    QStringList headNotes;
    QString prefixType; // the bearing type a prefix code of one type names
    int pos = 0;
    int oldType = -1;
    while (pos < text.size()) {
        if (text.compact[pos].isDigit() && (oldType = reader.templateAt(brand.templates, pos)) >= 0) {
            // With all brands an old code reads only digits that are no modern designation (51105
            // is a thrust ball bearing, not 50000 + 1105).
            const int run = text.digitRun(pos);
            const auto& modern = shared.candidatesAt(pos);
            const bool modernWhole = std::any_of(modern.cbegin(), modern.cend(),
                [run](const BasicDesignation::Candidate& c) { return c.length >= run && !c.bearingType.isEmpty(); });
            if (!allBrands || !modernWhole) {
                const int end = pos + int(m_codes[size_t(oldType)].key.size());
                head << Piece { PartKind::Prefix, pos, end, oldType, QString(), false };
                pos = end;
                break;
            }
            oldType = -1;
        }
        if (shared.typeLettersAt(pos) || !shared.candidatesAt(pos).isEmpty())
            break;
        const int code = reader.match(brand.prefixes, pos, QString(), &headNotes);
        if (code < 0 || repeats(head, code, pos, text)) {
            reader.addUnknown(head, pos++);
            continue;
        }
        const CodeRecord& r = m_codes[size_t(code)];
        if (r.type != AnyType && !r.type.isEmpty())
            prefixType = r.type;
        head << Piece { PartKind::Prefix, pos, pos + int(r.key.size()), code, QString(), false };
        pos += int(r.key.size());
    }

    QList<BasicDesignation::Candidate> oldCandidates;
    if (oldType >= 0) {
        BasicDesignation::Candidate c;
        c.length
            = text.digitRun(pos - int(m_codes[size_t(oldType)].key.size())) - int(m_codes[size_t(oldType)].key.size());
        c.digits = text.compact.mid(pos, c.length);
        c.bearingType = m_codes[size_t(oldType)].type;
        if (c.length > 0)
            oldCandidates << c;
    }
    const QList<BasicDesignation::Candidate>& candidates = oldType >= 0 ? oldCandidates : shared.candidatesAt(pos);

    // Every reading of the basic designation; the one that leaves least unexplained wins, and
    // codes made for another bearing type count as unexplained.
    struct Reading
    {
        QList<Piece> pieces;
        QStringList notes;
        int unknown = 0;
        int misfit = 0;
        bool atBoundary = false;
        int length = 0;
        const BasicDesignation::Candidate* candidate = nullptr;
        TypeSource source = TypeSource::OldCode;
    };
    std::vector<Reading> readings;
    for (const BasicDesignation::Candidate& c : candidates) {
        Reading reading;
        reading.pieces.reserve(head.size() + 1 + text.size() - pos - c.length);
        reading.pieces << head;
        reading.notes = headNotes;
        reading.candidate = &c;
        QString type = c.bearingType;
        if (oldType < 0) {
            if (!c.letters.isEmpty()) {
                reading.source = TypeSource::Letters;
            } else if (!prefixType.isEmpty() && c.described.isEmpty()) {
                type = prefixType;
                reading.source = TypeSource::Prefix;
            } else {
                reading.source = TypeSource::Digits;
            }
        }
        const int end = pos + c.length;
        reading.pieces << Piece { PartKind::Basic, pos, end, -1, type, false };
        reading.atBoundary = end == text.size() || !text.separatorBefore[end].isNull();
        reading.length = c.length;
        for (int q = end; q < text.size();) {
            const Piece& last = reading.pieces.last();
            const bool afterSet = last.kind == PartKind::Suffix && m_codes[size_t(last.record)].set;
            bool misfit = false;
            const int code = reader.match(brand.suffixes, q, type, &reading.notes, afterSet, &misfit);
            if (code < 0 || repeats(reading.pieces, code, q, text)) {
                reader.addUnknown(reading.pieces, q++);
                continue;
            }
            const int len = int(m_codes[size_t(code)].key.size());
            reading.pieces << Piece { PartKind::Suffix, q, q + len, code, QString(), misfit };
            q += len;
        }
        dropFragments(reading.pieces, m_codes, text);
        for (const Piece& p : reading.pieces)
            reading.misfit += p.misfit ? p.end - p.start : 0;
        reading.unknown = unknownChars(reading.pieces);
        readings.push_back(std::move(reading));
    }
    if (readings.empty()) {
        // No basic designation: the text is no designation, and no code is explained out of it
        // (HELLO is not H + L + L).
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
        readings.push_back(std::move(reading));
    }
    auto better = [](const Reading& a, const Reading& b) {
        if (a.unknown + a.misfit != b.unknown + b.misfit)
            return a.unknown + a.misfit < b.unknown + b.misfit;
        if (a.pieces.size() != b.pieces.size())
            return a.pieces.size() < b.pieces.size();
        if (a.atBoundary != b.atBoundary)
            return a.atBoundary;
        return a.length > b.length;
    };
    std::stable_sort(readings.begin(), readings.end(), better);
    Reading& best = readings.front();
    out.notes = std::move(best.notes);
    for (size_t k = 1; k < readings.size(); ++k) {
        const Reading& other = readings[k];
        if (other.unknown + other.misfit == best.unknown + best.misfit && other.pieces.size() == best.pieces.size()
            && other.atBoundary == best.atBoundary) {
            const Piece& basic = *std::find_if(
                other.pieces.cbegin(), other.pieces.cend(), [](const Piece& p) { return p.kind == PartKind::Basic; });
            out.notes << (wordy ? QStringLiteral("有歧义：基本代号也可读作 %1").arg(text.typedText(basic.start, basic.end))
                                : QString());
        }
    }
    out.pieces = std::move(best.pieces);
    out.unknown = best.unknown;
    out.misfit = best.misfit;
    if (best.candidate) {
        out.basic = *best.candidate;
        out.source = best.source;
        out.oldCode = oldType;
    }
    const auto basic = std::find_if(
        out.pieces.cbegin(), out.pieces.cend(), [](const Piece& p) { return p.kind == PartKind::Basic; });
    const QString basicType = basic == out.pieces.cend() ? QString() : basic->bearingType;
    if (shared.plus > 0)
        out.accessory = readAccessory(brand, shared.whole, int(shared.plus) + 1, &out.unknown);
    out.notes << contradictions(out.pieces, m_codes, *this);
    const bool typed = !basicType.isEmpty();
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
    return out;
}

// The codes of a draft as codesText() gives them for its decoding.
QString DesignationDecoder::codesOf(const Draft& draft, const Shared& shared) const
{
    QStringList codes;
    for (const Piece& piece : draft.pieces) {
        if (piece.kind == PartKind::Unknown)
            continue;
        codes << (piece.record >= 0 ? m_codes[size_t(piece.record)].code
                                    : shared.text.typedText(piece.start, piece.end));
    }
    if (draft.accessory && draft.accessory->kind != PartKind::Unknown)
        codes << draft.accessory->code;
    return codes.join(u' ');
}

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
    for (const Piece& piece : draft.pieces) {
        if (piece.kind == PartKind::Basic)
            basicType = piece.bearingType;
    }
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
        } else {
            part.code = part.text;
            part.bearingType = piece.bearingType;
            part.explanation = QStringLiteral("“%1”不是%2的已知代码，也不是能识别的基本代号。").arg(part.text, brandName);
        }
        out.parts << part;
    }
    if (draft.accessory)
        out.parts << *draft.accessory;
    BearingDimensions::attach(out);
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
    if (const QString typed = designation.trimmed(); typed.size() > MaxDesignationLength) {
        Decoding refused;
        refused.tooLong = true;
        refused.designation = typed.left(40) + QStringLiteral("…");
        refused.unknownChars = int(qMin<qsizetype>(typed.size(), std::numeric_limits<int>::max()));
        refused.notes << tooLongText();
        return refused;
    }
    const Shared shared(designation);
    if (m_brands.empty()) {
        static const BrandCodes none;
        return finish(read(none, shared, false), shared);
    }
    if (m_brands.size() == 1)
        return finish(read(m_brands.front(), shared, false), shared);
    // All brands: the brand whose codes explain most of the text, codes of another bearing type
    // counting as unexplained; then the fewest (so the longest) codes, most codes made for this
    // bearing type, no guess between meanings. Brands that stay equal are named, never ranked
    // by the order of the list. The brands are ranked on notes counted, not written; the winner
    // is read once more with its notes and written out in full.
    auto key = [](const Draft& d) { return std::make_tuple(d.unknown + d.misfit, d.codes, -d.fitting, d.notes.size()); };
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
    Decoding out = finish(read(*best->brand, shared, true), shared);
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
    const QString codes = codesOf(*best, shared);
    for (const Draft& other : all) {
        if (&other == &*best || key(other) != key(*best))
            continue;
        out.otherBrands << other.brand->name;
        if (const QString otherCodes = codesOf(other, shared); otherCodes != codes)
            out.notes << QStringLiteral("有歧义：按 %1 的代码同样可读作 %2").arg(other.brand->name, otherCodes);
    }
    return out;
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
