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

QString Equivalent::notes() const
{
    QStringList parts;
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
        auto stmt = db.prepare(
            QStringLiteral("SELECT feature_key, feature_name, near_key, near_difference FROM t_feature_keys;"));
        while (stmt.step() == SqliteRowAvailable) {
            const QString key = stmt.columnText(0);
            m_keyNames.insert(key, stmt.columnText(1));
            const QString nearKey = stmt.columnText(2);
            if (!nearKey.isEmpty()) {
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
    // The group that covers most keys first: P63 rather than P6 and C3 where a maker has it.
    std::stable_sort(out.begin(), out.end(), [](const Group& a, const Group& b) { return a.keys.size() > b.keys.size(); });
    return out;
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
        for (const auto& near : m_near.value(key)) {
            for (const Code& candidate : m_codes) {
                if (candidate.brand == brand && candidate.written && fits(candidate, bearingType)
                    && candidate.keys.contains(near.first)) {
                    details << QStringLiteral("相近：%1，%2").arg(candidate.code, near.second);
                    break;
                }
            }
        }
    }
    details.removeAll(QString());
    return details.isEmpty() ? code : QStringLiteral("%1（%2）").arg(code, details.join(QStringLiteral("；")));
}

Equivalent EquivalentFinder::equivalent(const Decoder::Decoding& decoding, const QString& brandName) const
{
    Equivalent out;
    out.brand = brandName;
    int brand = 0;
    if (const std::optional<BrandEntry> b = CodeDatabase::findBrand(m_brands, brandName)) {
        brand = int(b->id);
        out.brand = b->name;
    }
    const WritingRule* rule = writingRule(out.brand);

    QString basic, bearingType, accessory;
    struct Source
    {
        QString text;
        QStringList keys;
    };
    QList<Source> sources;
    for (const Decoder::DecodedPart& part : decoding.parts) {
        switch (part.kind) {
        case Decoder::PartKind::Basic:
            basic = basicText(part.text);
            bearingType = part.bearingType;
            break;
        case Decoder::PartKind::Prefix:
        case Decoder::PartKind::Suffix: {
            const auto at = m_byId.constFind(part.id);
            sources.append({ part.code, at == m_byId.constEnd() ? QStringList() : m_codes[size_t(*at)].keys });
            break;
        }
        case Decoder::PartKind::Unknown:
            out.unknown << part.text.trimmed();
            break;
        case Decoder::PartKind::Accessory:
            accessory += QStringLiteral(" + ") + basicText(part.text).remove(QLatin1Char('+'));
            break;
        }
    }
    if (!rule || brand == 0) {
        out.unknown = QStringList { QStringLiteral("没有 %1 的型号写法").arg(out.brand) };
        return out;
    }
    if (basic.isEmpty()) {
        out.unknown.prepend(QStringLiteral("没有找到基本代号"));
        return out;
    }
    out.caution = otherSeriesNote(out.brand, basic);

    // Every key the designation asks for, in its order, and which typed code asked for it.
    QStringList needed;
    for (const Source& source : std::as_const(sources)) {
        for (const QString& key : source.keys) {
            if (!needed.contains(key))
                needed << key;
        }
    }
    QStringList covered;
    QList<const Code*> chosen;
    QList<QString> chosenFamily;
    for (const Group& group : groups(brand, bearingType)) {
        const bool wanted = std::all_of(group.keys.cbegin(), group.keys.cend(),
            [&](const QString& k) { return needed.contains(k) && !covered.contains(k); });
        if (!wanted)
            continue;
        covered += group.keys;
        // The family of the key the designation asked for first places the group.
        QString first = group.keys.first();
        for (const QString& k : std::as_const(needed)) {
            if (group.keys.contains(k)) {
                first = k;
                break;
            }
        }
        for (const Code* code : group.codes) {
            chosen << code;
            chosenFamily << keyFamily(first);
        }
    }
    // Typed codes that miss the same keys are named together ("J2、Q（…）").
    QList<QPair<QStringList, QStringList>> uncoveredBy; // keys -> typed codes
    for (const Source& source : std::as_const(sources)) {
        QStringList uncovered;
        for (const QString& key : source.keys) {
            if (!covered.contains(key))
                uncovered << key;
        }
        if (source.keys.isEmpty()) {
            out.missing << source.text;
            continue;
        }
        if (uncovered.isEmpty())
            continue;
        auto same = std::find_if(uncoveredBy.begin(), uncoveredBy.end(),
            [&](const QPair<QStringList, QStringList>& entry) { return entry.first == uncovered; });
        if (same == uncoveredBy.end())
            uncoveredBy.append({ uncovered, { source.text } });
        else
            same->second << source.text;
    }
    for (const auto& entry : std::as_const(uncoveredBy))
        out.missing << missingText(entry.second.join(QStringLiteral("、")), entry.first, brand, bearingType);

    // Written in the maker's group order; equal families keep the order they were found in.
    const auto rank = [&](const QString& family) {
        const qsizetype i = rule->order.indexOf(family);
        return i < 0 ? rule->order.size() : i;
    };
    QList<qsizetype> order;
    for (qsizetype i = 0; i < chosen.size(); ++i)
        order << i;
    std::stable_sort(order.begin(), order.end(),
        [&](qsizetype a, qsizetype b) { return rank(chosenFamily.at(a)) < rank(chosenFamily.at(b)); });

    QString prefixes, main, slash;
    for (const qsizetype i : std::as_const(order)) {
        const Code& code = *chosen.at(i);
        if (code.prefix) {
            const bool joined = code.code.endsWith(QLatin1Char('-')) || code.code.endsWith(QLatin1Char('.'));
            prefixes += code.code + (joined ? QString() : rule->afterPrefix);
            continue;
        }
        const bool inSlash = code.code.startsWith(QLatin1Char('/')) || rule->slashFamilies.contains(chosenFamily.at(i))
            || rule->slashCodes.contains(code.code);
        if (inSlash) {
            QString text = code.code;
            if (text.startsWith(QLatin1Char('/')))
                text.remove(0, 1);
            slash += text;
            continue;
        }
        if (main.isEmpty()) {
            switch (rule->firstJoin) {
            case FirstSuffixJoin::None:
                break;
            case FirstSuffixJoin::Dash:
                main += QLatin1Char('-');
                break;
            case FirstSuffixJoin::DashBeforeSeal: {
                const QString family = chosenFamily.at(i);
                main += family == QLatin1String("seal") || family == QLatin1String("shield") ? QStringLiteral("-")
                                                                                              : QStringLiteral(" ");
                break;
            }
            case FirstSuffixJoin::DashBeforeDigit:
                if (code.code.at(0).isDigit())
                    main += QLatin1Char('-');
                break;
            }
        } else {
            main += rule->between;
        }
        main += code.code;
    }
    if (!slash.isEmpty()) {
        // A maker without a slash group (FAG) puts these with its own separator.
        const bool noSlash = rule->slashFamilies.isEmpty() && rule->slashCodes.isEmpty() && !slash.isEmpty()
            && rule->firstJoin == FirstSuffixJoin::Dash;
        slash = (noSlash ? QStringLiteral("-") : QStringLiteral("/")) + slash;
    }
    out.designation = prefixes + basic + main + slash + accessory;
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
