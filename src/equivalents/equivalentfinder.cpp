#include "equivalentfinder.h"

#include "data/sqlitedatabase.h"
#include "data/sqlitestatement.h"
#include "writingrules.h"

#include <algorithm>

namespace Equivalents {

namespace {

    const QString GeneralType = QStringLiteral("通用");

    bool hasTable(SqliteDatabase& db, const QString& name)
    {
        const QList<SqliteSchemaObject> objects = db.schemaObjects();
        return std::any_of(objects.cbegin(), objects.cend(), [&](const SqliteSchemaObject& o) {
            return o.type == QLatin1String("table") && o.name.compare(name, Qt::CaseInsensitive) == 0;
        });
    }

    // `table` is one of our own names, never the user's text.
    bool hasColumn(SqliteDatabase& db, const QString& table, const QString& column)
    {
        auto stmt = db.prepare(QStringLiteral("PRAGMA table_info(%1);").arg(table));
        while (stmt.step() == SqliteRowAvailable) {
            if (stmt.columnText(1).compare(column, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    }

    // The basic designation as every maker writes it: no spaces, upper case ("NU 206" -> "NU206").
    QString basicText(const QString& typed)
    {
        QString out;
        for (const QChar c : typed) {
            if (!c.isSpace())
                out += c.toUpper();
        }
        return out;
    }

} // namespace

Equivalent::Status Equivalent::status() const
{
    if (designation.isEmpty() || !missingFit.isEmpty() || !unknown.isEmpty() || !caution.isEmpty())
        return Status::Incomplete;
    return missing.isEmpty() ? Status::Complete : Status::Secondary;
}

QString Equivalent::notes() const
{
    QStringList parts;
    if (incomplete()) {
        parts << (missingFit.isEmpty() ? QStringLiteral("不完整")
                                       : QStringLiteral("不完整（缺 %1）").arg(missingFit.join(QStringLiteral("、"))));
    }
    if (!caution.isEmpty())
        parts << caution;
    if (!missing.isEmpty())
        parts << QStringLiteral("无对应代码：") + missing.join(QStringLiteral("；"));
    if (!unknown.isEmpty())
        parts << QStringLiteral("未识别：") + unknown.join(QStringLiteral("；"));
    return parts.join(QStringLiteral("。"));
}

EquivalentFinder::EquivalentFinder(SqliteDatabase& db)
{
    QHash<int, QString> typeNames;
    {
        auto stmt = db.prepare(QStringLiteral("SELECT id_product_type, product_type FROM t_product_type;"));
        while (stmt.step() == SqliteRowAvailable)
            typeNames.insert(stmt.columnInt(0), stmt.columnText(1));
    }
    {
        auto stmt = db.prepare(QStringLiteral("SELECT id_brand, brand FROM t_brands ORDER BY id_brand;"));
        while (stmt.step() == SqliteRowAvailable)
            m_brands.append({ stmt.columnInt(0), stmt.columnText(1) });
    }
    {
        auto stmt = db.prepare(
            QStringLiteral("SELECT id_suffix, suffix_code, id_brand, position, id_product_type FROM t_suffixs;"));
        while (stmt.step() == SqliteRowAvailable) {
            Code code;
            code.id = stmt.columnInt64(0);
            code.code = stmt.columnText(1);
            code.brand = stmt.columnInt(2);
            code.prefix = stmt.columnText(3) == QStringLiteral("前缀");
            code.bearingType = typeNames.value(stmt.columnInt(4));
            m_typesOfBrand[code.brand].insert(code.bearingType);
            m_byId.insert(code.id, qsizetype(m_codes.size()));
            m_codes.push_back(code);
        }
    }
    if (!hasTable(db, QStringLiteral("t_feature_keys")) || !hasTable(db, QStringLiteral("t_suffix_features")))
        return;
    {
        // A key file from before roles were kept: every key then counts as geometry or fit.
        const bool roles = hasColumn(db, QStringLiteral("t_feature_keys"), QStringLiteral("role"));
        auto stmt = db.prepare(roles
                ? QStringLiteral("SELECT feature_key, feature_name, near_key, near_difference, role FROM t_feature_keys;")
                : QStringLiteral("SELECT feature_key, feature_name, near_key, near_difference FROM t_feature_keys;"));
        static const QHash<QString, Role> roleNames { { QStringLiteral("fit"), Role::Fit },
            { QStringLiteral("secondary"), Role::Secondary }, { QStringLiteral("normal"), Role::Normal },
            { QStringLiteral("implicit"), Role::Implicit } };
        while (stmt.step() == SqliteRowAvailable) {
            const QString key = stmt.columnText(0);
            m_keyNames.insert(key, stmt.columnText(1));
            if (roles)
                m_roles.insert(key, roleNames.value(stmt.columnText(4), Role::Fit));
            // One or more close keys, comma-separated, each close both ways.
            for (QString nearKey : stmt.columnText(2).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                nearKey = nearKey.trimmed();
                m_near[key].append({ nearKey, stmt.columnText(3) });
                m_near[nearKey].append({ key, stmt.columnText(3) });
            }
        }
    }
    {
        auto stmt = db.prepare(QStringLiteral("SELECT id_suffix, feature_key, written FROM t_suffix_features;"));
        while (stmt.step() == SqliteRowAvailable) {
            const auto at = m_byId.constFind(stmt.columnInt64(0));
            if (at == m_byId.constEnd())
                continue; // the code was deleted in the editor
            Code& code = m_codes[size_t(*at)];
            code.keys.append(stmt.columnText(1));
            code.written = stmt.columnInt(2) != 0;
        }
    }
    for (Code& code : m_codes)
        code.keys.sort();
}

QString EquivalentFinder::brandName(const QString& name) const
{
    const std::optional<BrandEntry> brand = CodeDatabase::findBrand(m_brands, name);
    return brand ? brand->name : QString();
}

bool EquivalentFinder::fits(const Code& code, const QString& bearingType) const
{
    return bearingType.isEmpty() || code.bearingType == bearingType || code.bearingType == GeneralType;
}

QList<EquivalentFinder::Group> EquivalentFinder::groups(int brand, const QString& bearingType) const
{
    QList<Group> out;
    for (const Code& code : m_codes) {
        if (code.brand != brand || code.keys.isEmpty() || !code.written || !fits(code, bearingType))
            continue;
        auto group = std::find_if(out.begin(), out.end(), [&](const Group& g) { return g.keys == code.keys; });
        if (group == out.end()) {
            out.append({ code.keys, {} });
            group = std::prev(out.end());
        }
        // A code listed for two bearing types is written once.
        const bool twice = std::any_of(group->codes.cbegin(), group->codes.cend(),
            [&](const Code* c) { return c->code == code.code && c->prefix == code.prefix; });
        if (!twice)
            group->codes.push_back(&code);
    }
    // A code made for the bearing type is written rather than the general one of the same meaning
    // (SKF J2 for a tapered roller bearing, not J).
    for (Group& group : out) {
        const bool own = std::any_of(group.codes.cbegin(), group.codes.cend(),
            [&](const Code* c) { return c->bearingType == bearingType && bearingType != GeneralType; });
        if (own) {
            group.codes.erase(std::remove_if(group.codes.begin(), group.codes.end(),
                                  [&](const Code* c) { return c->bearingType != bearingType; }),
                group.codes.end());
        }
    }
    // The group that covers most keys first: P63 rather than P6 and C3 where a maker has it.
    std::stable_sort(out.begin(), out.end(), [](const Group& a, const Group& b) { return a.keys.size() > b.keys.size(); });
    return out;
}

bool EquivalentFinder::makesUnwritten(int brand, const QString& bearingType, const QString& key) const
{
    const QString family = keyFamily(key);
    bool ofFamily = false;
    for (const Code& code : m_codes) {
        if (code.brand != brand || !fits(code, bearingType))
            continue;
        if (code.keys.contains(key) && !code.written)
            return true;
        ofFamily = ofFamily
            || std::any_of(code.keys.cbegin(), code.keys.cend(), [&](const QString& k) { return keyFamily(k) == family; });
    }
    return !ofFamily;
}

QStringList EquivalentFinder::targetBrands(const Decoder::Decoding& decoding) const
{
    QString bearingType;
    bool basic = false;
    for (const Decoder::DecodedPart& part : decoding.parts) {
        if (part.kind == Decoder::PartKind::Basic) {
            basic = true;
            bearingType = part.bearingType;
        }
    }
    QStringList out;
    if (!basic)
        return out;
    for (const BrandEntry& brand : m_brands) {
        if (brand.name.compare(decoding.brand, Qt::CaseInsensitive) == 0 || !writingRule(brand.name))
            continue;
        if (bearingType.isEmpty() || m_typesOfBrand.value(int(brand.id)).contains(bearingType))
            out << brand.name;
    }
    return out;
}

QString EquivalentFinder::missingText(
    const QString& code, const QStringList& keys, int brand, const QString& bearingType) const
{
    QStringList details;
    for (const QString& key : keys) {
        details << m_keyNames.value(key);
        // A close code of the target brand is named with the difference, never written in.
        for (const auto& similar : m_near.value(key)) {
            for (const Code& candidate : m_codes) {
                if (candidate.brand == brand && candidate.written && fits(candidate, bearingType)
                    && candidate.keys.contains(similar.first)) {
                    details << QStringLiteral("相近：%1，%2").arg(candidate.code, similar.second);
                    break;
                }
            }
        }
    }
    details.removeAll(QString());
    return details.isEmpty() ? code : QStringLiteral("%1（%2）").arg(code, details.join(QStringLiteral("；")));
}

int EquivalentFinder::brandId(const QString& name, QString* spelled) const
{
    if (const std::optional<BrandEntry> b = CodeDatabase::findBrand(m_brands, name)) {
        *spelled = b->name;
        return int(b->id);
    }
    return 0;
}

EquivalentFinder::Source EquivalentFinder::readSource(const Decoder::Decoding& decoding, QStringList* unknown) const
{
    Source source;
    for (const Decoder::DecodedPart& part : decoding.parts) {
        switch (part.kind) {
        case Decoder::PartKind::Basic:
            source.basic = basicText(part.text);
            source.bearingType = part.bearingType;
            break;
        case Decoder::PartKind::Prefix:
        case Decoder::PartKind::Suffix: {
            const auto at = m_byId.constFind(part.id);
            Source::Typed typed { part.code, at == m_byId.constEnd() ? QStringList() : m_codes[size_t(*at)].keys };
            typed.keyed = !typed.keys.isEmpty();
            typed.keys.removeIf([&](const QString& key) { return role(key) == Role::Normal; });
            source.codes.append(typed);
            break;
        }
        case Decoder::PartKind::Unknown:
            *unknown << part.text.trimmed();
            break;
        case Decoder::PartKind::Accessory:
            source.accessory += QStringLiteral(" + ") + basicText(part.text).remove(QLatin1Char('+'));
            break;
        case Decoder::PartKind::SetAside: // words and quantities around the designation
            break;
        }
    }
    for (const Source::Typed& typed : std::as_const(source.codes)) {
        for (const QString& key : typed.keys) {
            if (!source.keys.contains(key))
                source.keys << key;
        }
    }
    addImplied(source, decoding.brand);
    return source;
}

// A maker that makes an implicit feature without a code (NTN's 30° angle, SKF's ISO 355 outer
// ring) means it when the designation asks for nothing else of its family.
void EquivalentFinder::addImplied(Source& source, const QString& brandName) const
{
    QString spelled;
    const int from = brandId(brandName, &spelled);
    if (from == 0 || source.bearingType.isEmpty())
        return;
    for (auto it = m_roles.cbegin(); it != m_roles.cend(); ++it) {
        const QString family = keyFamily(it.key());
        const bool asked = std::any_of(
            source.keys.cbegin(), source.keys.cend(), [&](const QString& k) { return keyFamily(k) == family; });
        if (it.value() == Role::Implicit && !asked && makesUnwritten(from, source.bearingType, it.key()))
            source.keys << it.key();
    }
}

// The target's groups that write only keys asked for and not yet written, widest first.
EquivalentFinder::Choice EquivalentFinder::choose(const Source& source, int brand) const
{
    Choice choice;
    for (const Group& group : groups(brand, source.bearingType)) {
        const bool wanted = std::all_of(group.keys.cbegin(), group.keys.cend(),
            [&](const QString& k) { return source.keys.contains(k) && !choice.covered.contains(k); });
        if (!wanted)
            continue;
        choice.covered += group.keys;
        // The family of the key the designation asked for first places the group.
        QString first = group.keys.first();
        for (const QString& k : source.keys) {
            if (group.keys.contains(k)) {
                first = k;
                break;
            }
        }
        for (const Code* code : group.codes)
            choice.codes.append({ code, keyFamily(first) });
    }
    return choice;
}

// One entry per set of keys left unwritten; typed codes that miss the same keys are named
// together ("J2、Q（…）").
QStringList EquivalentFinder::uncovered(
    const Source& source, const QStringList& covered, int brand, QStringList* fit) const
{
    QStringList out;
    QList<QPair<QStringList, QStringList>> uncoveredBy; // keys -> typed codes
    for (const Source::Typed& typed : source.codes) {
        // What a code without a key changes is not known, so it cannot be passed over as secondary.
        if (!typed.keyed) {
            out << typed.text;
            *fit << typed.text;
            continue;
        }
        QStringList keys;
        for (const QString& key : typed.keys) {
            if (!covered.contains(key)
                && !(role(key) == Role::Implicit && makesUnwritten(brand, source.bearingType, key)))
                keys << key;
        }
        if (keys.isEmpty())
            continue;
        // An implicit feature that the target neither writes nor makes without a code is missing as any other.
        if (std::any_of(keys.cbegin(), keys.cend(),
                [&](const QString& key) { return role(key) == Role::Fit || role(key) == Role::Implicit; }))
            *fit << typed.text;
        auto same = std::find_if(uncoveredBy.begin(), uncoveredBy.end(),
            [&](const QPair<QStringList, QStringList>& entry) { return entry.first == keys; });
        if (same == uncoveredBy.end())
            uncoveredBy.append({ keys, { typed.text } });
        else
            same->second << typed.text;
    }
    for (const auto& entry : std::as_const(uncoveredBy))
        out << missingText(entry.second.join(QStringLiteral("、")), entry.first, brand, source.bearingType);
    return out;
}

namespace {

    struct Written
    {
        QString code;
        bool prefix = false;
        QString family;
    };

    // In the maker's group order; equal families keep the order they were found in.
    void sortByRule(QList<Written>& codes, const WritingRule& rule)
    {
        const auto rank = [&](const QString& family) {
            const qsizetype i = rule.order.indexOf(family);
            return i < 0 ? rule.order.size() : i;
        };
        std::stable_sort(codes.begin(), codes.end(),
            [&](const Written& a, const Written& b) { return rank(a.family) < rank(b.family); });
    }

    // What goes between the basic designation and the first suffix written after it.
    QString firstJoin(const WritingRule& rule, const Written& code)
    {
        switch (rule.firstJoin) {
        case FirstSuffixJoin::None:
            break;
        case FirstSuffixJoin::Dash:
            return QStringLiteral("-");
        case FirstSuffixJoin::DashBeforeSeal:
            return code.family == QLatin1String("seal") || code.family == QLatin1String("shield") ? QStringLiteral("-")
                                                                                                  : QStringLiteral(" ");
        case FirstSuffixJoin::DashBeforeDigit:
            if (code.code.at(0).isDigit())
                return QStringLiteral("-");
            break;
        }
        return QString();
    }

    // Prefixes, the basic designation, the suffixes and the slash group, with the maker's separators.
    QString writeDesignation(const WritingRule& rule, const QString& basic, QList<Written> codes)
    {
        sortByRule(codes, rule);
        QString prefixes, main, slash;
        for (const Written& code : std::as_const(codes)) {
            if (code.prefix) {
                const bool joined = code.code.endsWith(QLatin1Char('-')) || code.code.endsWith(QLatin1Char('.'));
                prefixes += code.code + (joined ? QString() : rule.afterPrefix);
                continue;
            }
            const bool inSlash = code.code.startsWith(QLatin1Char('/')) || rule.slashFamilies.contains(code.family)
                || rule.slashCodes.contains(code.code);
            if (inSlash) {
                QString text = code.code;
                if (text.startsWith(QLatin1Char('/')))
                    text.remove(0, 1);
                slash += text;
                continue;
            }
            main += main.isEmpty() ? firstJoin(rule, code) : rule.between;
            main += code.code;
        }
        if (!slash.isEmpty()) {
            // A maker without a slash group (FAG) puts these with its own separator.
            const bool noSlash = rule.slashFamilies.isEmpty() && rule.slashCodes.isEmpty()
                && rule.firstJoin == FirstSuffixJoin::Dash;
            slash = (noSlash ? QStringLiteral("-") : QStringLiteral("/")) + slash;
        }
        return prefixes + basic + main + slash;
    }

} // namespace

QString EquivalentFinder::refusal(
    const Decoder::Decoding& decoding, const Source& source, int brand, const QString& name) const
{
    // A system without a modern way of writing (the old national numbers) has basic designations
    // of its own: copied, they would name another bearing.
    if (!decoding.brand.isEmpty() && !writingRule(decoding.brand))
        return QStringLiteral("%1 的基本代号不是现行代号，须先换算为现行型号再对照").arg(decoding.brand);
    if (!source.bearingType.isEmpty() && !m_typesOfBrand.value(brand).contains(source.bearingType))
        return QStringLiteral("资料中没有 %1 的%2代码：该厂不列或本资料未收这类轴承，无法对照").arg(name, source.bearingType);
    return noSeriesNote(name, source.basic);
}

Equivalent EquivalentFinder::equivalent(const Decoder::Decoding& decoding, const QString& brandName) const
{
    // An old national number is compared as the designation written today (80205 as 6205-2Z).
    if (decoding.modernReading && brandName.compare(decoding.brand, Qt::CaseInsensitive) != 0)
        return equivalent(*decoding.modernReading, brandName);
    Equivalent out;
    out.brand = brandName;
    const int brand = brandId(brandName, &out.brand);
    const Source source = readSource(decoding, &out.unknown);
    if (brand != 0 && out.brand.compare(decoding.brand, Qt::CaseInsensitive) == 0 && !source.basic.isEmpty()) {
        // The maker's own designation is already the one to order.
        out.designation = decoding.designation.trimmed();
        return out;
    }
    const WritingRule* rule = writingRule(out.brand);
    if (!rule || brand == 0) {
        out.unknown = QStringList { QStringLiteral("没有 %1 的型号写法").arg(out.brand) };
        return out;
    }
    if (source.basic.isEmpty()) {
        out.unknown.prepend(QStringLiteral("没有找到基本代号"));
        return out;
    }
    out.caution = refusal(decoding, source, brand, out.brand);
    if (!out.caution.isEmpty())
        return out;
    QStringList cautions { otherSeriesNote(out.brand, source.basic) };
    // Without a bearing type nothing says the maker writes the number the same way.
    if (source.bearingType.isEmpty())
        cautions << QStringLiteral("不能从基本代号 %1 判断轴承类型，该厂是否这样写须按型录核对").arg(source.basic);
    cautions.removeAll(QString());
    out.caution = cautions.join(QStringLiteral("；"));
    const Choice choice = choose(source, brand);
    out.missing = uncovered(source, choice.covered, brand, &out.missingFit);
    QList<Written> written;
    for (const Placed& placed : choice.codes)
        written.append({ placed.code->code, placed.code->prefix, placed.family });
    out.designation = writeDesignation(*rule, basicAt(out.brand, source.basic), written) + source.accessory;
    return out;
}

QList<Equivalent> EquivalentFinder::equivalents(const Decoder::Decoding& decoding) const
{
    QList<Equivalent> out;
    for (const QString& brand : targetBrands(decoding))
        out << equivalent(decoding, brand);
    return out;
}

} // namespace Equivalents
