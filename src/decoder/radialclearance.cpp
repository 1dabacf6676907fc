#include "radialclearance.h"

#include "data/sqlitedatabase.h"
#include "data/sqlitestatement.h"
#include "designationdecoder.h"

#include <algorithm>
#include <iterator>

namespace RadialClearance {

namespace {

    // One row of a table: bores over `over` up to and including `upTo` mm; C2, CN, C3, C4, C5
    // as min, max in µm; a group the table leaves empty is 0, 0.
    struct Row
    {
        double over;
        double upTo;
        int limits[5][2];
    };

    // ISO 5753-1, deep groove ball bearings.
    const Row DeepGrooveBall[] = {
        { 2.5, 6, { { 0, 7 }, { 2, 13 }, { 8, 23 }, { 0, 0 }, { 0, 0 } } },
        { 6, 10, { { 0, 7 }, { 2, 13 }, { 8, 23 }, { 14, 29 }, { 20, 37 } } },
        { 10, 18, { { 0, 9 }, { 3, 18 }, { 11, 25 }, { 18, 33 }, { 25, 45 } } },
        { 18, 24, { { 0, 10 }, { 5, 20 }, { 13, 28 }, { 20, 36 }, { 28, 48 } } },
        { 24, 30, { { 1, 11 }, { 5, 20 }, { 13, 28 }, { 23, 41 }, { 30, 53 } } },
        { 30, 40, { { 1, 11 }, { 6, 20 }, { 15, 33 }, { 28, 46 }, { 40, 64 } } },
        { 40, 50, { { 1, 11 }, { 6, 23 }, { 18, 36 }, { 30, 51 }, { 45, 73 } } },
        { 50, 65, { { 1, 15 }, { 8, 28 }, { 23, 43 }, { 38, 61 }, { 55, 90 } } },
        { 65, 80, { { 1, 15 }, { 10, 30 }, { 25, 51 }, { 46, 71 }, { 65, 105 } } },
        { 80, 100, { { 1, 18 }, { 12, 36 }, { 30, 58 }, { 53, 84 }, { 75, 120 } } },
        { 100, 120, { { 2, 20 }, { 15, 41 }, { 36, 66 }, { 61, 97 }, { 90, 140 } } },
        { 120, 140, { { 2, 23 }, { 18, 48 }, { 41, 81 }, { 71, 114 }, { 105, 160 } } },
        { 140, 160, { { 2, 23 }, { 18, 53 }, { 46, 91 }, { 81, 130 }, { 120, 180 } } },
        { 160, 180, { { 2, 25 }, { 20, 61 }, { 53, 102 }, { 91, 147 }, { 135, 200 } } },
        { 180, 200, { { 2, 30 }, { 25, 71 }, { 63, 117 }, { 107, 163 }, { 150, 230 } } },
        { 200, 225, { { 2, 35 }, { 25, 85 }, { 75, 140 }, { 125, 195 }, { 175, 265 } } },
        { 225, 250, { { 2, 40 }, { 30, 95 }, { 85, 160 }, { 145, 225 }, { 205, 300 } } },
        { 250, 280, { { 2, 45 }, { 35, 105 }, { 90, 170 }, { 155, 245 }, { 225, 340 } } },
    };

    // ISO 5753-1, cylindrical roller bearings with cylindrical bore.
    const Row CylindricalRoller[] = {
        { 10, 24, { { 0, 25 }, { 20, 45 }, { 35, 60 }, { 50, 75 }, { 65, 90 } } },
        { 24, 30, { { 0, 25 }, { 20, 45 }, { 35, 60 }, { 50, 75 }, { 70, 95 } } },
        { 30, 40, { { 5, 30 }, { 25, 50 }, { 45, 70 }, { 60, 85 }, { 80, 105 } } },
        { 40, 50, { { 5, 35 }, { 30, 60 }, { 50, 80 }, { 70, 100 }, { 95, 125 } } },
        { 50, 65, { { 10, 40 }, { 40, 70 }, { 60, 90 }, { 80, 110 }, { 110, 140 } } },
        { 65, 80, { { 10, 45 }, { 40, 75 }, { 65, 100 }, { 90, 125 }, { 130, 165 } } },
        { 80, 100, { { 15, 50 }, { 50, 85 }, { 75, 110 }, { 105, 140 }, { 155, 190 } } },
        { 100, 120, { { 15, 55 }, { 50, 90 }, { 85, 125 }, { 125, 165 }, { 180, 220 } } },
        { 120, 140, { { 15, 60 }, { 60, 105 }, { 100, 145 }, { 145, 190 }, { 200, 245 } } },
        { 140, 160, { { 20, 70 }, { 70, 120 }, { 115, 165 }, { 165, 215 }, { 225, 275 } } },
        { 160, 180, { { 25, 75 }, { 75, 125 }, { 120, 170 }, { 170, 220 }, { 250, 300 } } },
        { 180, 200, { { 35, 90 }, { 90, 145 }, { 140, 195 }, { 195, 250 }, { 275, 330 } } },
        { 200, 225, { { 45, 105 }, { 105, 165 }, { 160, 220 }, { 220, 280 }, { 305, 365 } } },
        { 225, 250, { { 45, 110 }, { 110, 175 }, { 170, 235 }, { 235, 300 }, { 330, 395 } } },
        { 250, 280, { { 55, 125 }, { 125, 195 }, { 190, 260 }, { 260, 330 }, { 370, 440 } } },
    };

    // ISO 5753-1, spherical roller bearings with cylindrical bore.
    const Row SphericalRoller[] = {
        { 18, 24, { { 10, 20 }, { 20, 35 }, { 35, 45 }, { 45, 60 }, { 60, 75 } } },
        { 24, 30, { { 15, 25 }, { 25, 40 }, { 40, 55 }, { 55, 75 }, { 75, 95 } } },
        { 30, 40, { { 15, 30 }, { 30, 45 }, { 45, 60 }, { 60, 80 }, { 80, 100 } } },
        { 40, 50, { { 20, 35 }, { 35, 55 }, { 55, 75 }, { 75, 100 }, { 100, 125 } } },
        { 50, 65, { { 20, 40 }, { 40, 65 }, { 65, 90 }, { 90, 120 }, { 120, 150 } } },
        { 65, 80, { { 30, 50 }, { 50, 80 }, { 80, 110 }, { 110, 145 }, { 145, 180 } } },
        { 80, 100, { { 35, 60 }, { 60, 100 }, { 100, 135 }, { 135, 180 }, { 180, 225 } } },
        { 100, 120, { { 40, 75 }, { 75, 120 }, { 120, 160 }, { 160, 210 }, { 210, 260 } } },
        { 120, 140, { { 50, 95 }, { 95, 145 }, { 145, 190 }, { 190, 240 }, { 240, 300 } } },
        { 140, 160, { { 60, 110 }, { 110, 170 }, { 170, 220 }, { 220, 280 }, { 280, 350 } } },
        { 160, 180, { { 65, 120 }, { 120, 180 }, { 180, 240 }, { 240, 310 }, { 310, 390 } } },
        { 180, 200, { { 70, 130 }, { 130, 200 }, { 200, 260 }, { 260, 340 }, { 340, 430 } } },
        { 200, 225, { { 80, 140 }, { 140, 220 }, { 220, 290 }, { 290, 380 }, { 380, 470 } } },
        { 225, 250, { { 90, 150 }, { 150, 240 }, { 240, 320 }, { 320, 420 }, { 420, 520 } } },
        { 250, 280, { { 100, 170 }, { 170, 260 }, { 260, 350 }, { 350, 460 }, { 460, 570 } } },
    };

    // ISO 5753-1, spherical roller bearings with tapered bore.
    const Row SphericalRollerTaperedBore[] = {
        { 18, 24, { { 15, 25 }, { 25, 35 }, { 35, 45 }, { 45, 60 }, { 60, 75 } } },
        { 24, 30, { { 20, 30 }, { 30, 40 }, { 40, 55 }, { 55, 75 }, { 75, 95 } } },
        { 30, 40, { { 25, 35 }, { 35, 50 }, { 50, 65 }, { 65, 85 }, { 85, 105 } } },
        { 40, 50, { { 30, 45 }, { 45, 60 }, { 60, 80 }, { 80, 100 }, { 100, 130 } } },
        { 50, 65, { { 40, 55 }, { 55, 75 }, { 75, 95 }, { 95, 120 }, { 120, 160 } } },
        { 65, 80, { { 50, 70 }, { 70, 95 }, { 95, 120 }, { 120, 150 }, { 150, 200 } } },
        { 80, 100, { { 55, 80 }, { 80, 110 }, { 110, 140 }, { 140, 180 }, { 180, 230 } } },
        { 100, 120, { { 65, 100 }, { 100, 135 }, { 135, 170 }, { 170, 220 }, { 220, 280 } } },
        { 120, 140, { { 80, 120 }, { 120, 160 }, { 160, 200 }, { 200, 260 }, { 260, 330 } } },
        { 140, 160, { { 90, 130 }, { 130, 180 }, { 180, 230 }, { 230, 300 }, { 300, 380 } } },
        { 160, 180, { { 100, 140 }, { 140, 200 }, { 200, 260 }, { 260, 340 }, { 340, 430 } } },
        { 180, 200, { { 110, 160 }, { 160, 220 }, { 220, 290 }, { 290, 370 }, { 370, 470 } } },
        { 200, 225, { { 120, 180 }, { 180, 250 }, { 250, 320 }, { 320, 410 }, { 410, 520 } } },
        { 225, 250, { { 140, 200 }, { 200, 270 }, { 270, 350 }, { 350, 450 }, { 450, 570 } } },
        { 250, 280, { { 150, 220 }, { 220, 300 }, { 300, 390 }, { 390, 490 }, { 490, 620 } } },
    };

    template <size_t N> std::optional<Range> lookUp(const Row (&rows)[N], double bore, Group group)
    {
        const auto row = std::find_if(
            std::begin(rows), std::end(rows), [&](const Row& r) { return bore > r.over && bore <= r.upTo; });
        if (row == std::end(rows))
            return std::nullopt;
        const int* limits = row->limits[int(group)];
        if (limits[0] == 0 && limits[1] == 0)
            return std::nullopt;
        return Range { limits[0], limits[1] };
    }

    std::optional<Kind> kindOf(const QString& bearingType, bool taperedBore)
    {
        if (bearingType == QStringLiteral("深沟球轴承") && !taperedBore)
            return Kind::DeepGrooveBall;
        if (bearingType == QStringLiteral("圆柱滚子轴承") && !taperedBore)
            return Kind::CylindricalRoller;
        if (bearingType == QStringLiteral("调心滚子轴承"))
            return taperedBore ? Kind::SphericalRollerTaperedBore : Kind::SphericalRoller;
        return std::nullopt;
    }

    QString groupName(Group group)
    {
        static const char* const names[] = { "C2", "CN", "C3", "C4", "C5" };
        return QLatin1String(names[int(group)]);
    }

    QString kindName(Kind kind)
    {
        switch (kind) {
        case Kind::DeepGrooveBall:
            return QStringLiteral("深沟球轴承");
        case Kind::CylindricalRoller:
            return QStringLiteral("圆柱孔圆柱滚子轴承");
        case Kind::SphericalRoller:
            return QStringLiteral("圆柱孔调心滚子轴承");
        case Kind::SphericalRollerTaperedBore:
            break;
        }
        return QStringLiteral("圆锥孔调心滚子轴承");
    }

    bool hasFeatureTable(SqliteDatabase& db)
    {
        auto stmt = db.prepare(
            QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 't_suffix_features';"));
        return stmt.step() == SqliteRowAvailable;
    }

} // namespace

std::optional<Range> range(Kind kind, double bore, Group group)
{
    switch (kind) {
    case Kind::DeepGrooveBall:
        return lookUp(DeepGrooveBall, bore, group);
    case Kind::CylindricalRoller:
        return lookUp(CylindricalRoller, bore, group);
    case Kind::SphericalRoller:
        return lookUp(SphericalRoller, bore, group);
    case Kind::SphericalRollerTaperedBore:
        break;
    }
    return lookUp(SphericalRollerTaperedBore, bore, group);
}

std::optional<Group> groupOfFeature(const QString& featureKey)
{
    static const QHash<QString, Group> groups = {
        { QStringLiteral("clearance.C2"), Group::C2 },
        { QStringLiteral("clearance.CN"), Group::CN },
        { QStringLiteral("clearance.C3"), Group::C3 },
        { QStringLiteral("clearance.C4"), Group::C4 },
        { QStringLiteral("clearance.C5"), Group::C5 },
    };
    const auto it = groups.constFind(featureKey);
    return it == groups.constEnd() ? std::nullopt : std::optional<Group>(*it);
}

QString text(Kind kind, double bore, Group group, const Range& r)
{
    return QStringLiteral("径向游隙 %1–%2 µm（内径 %3 mm %4，%5 组）")
        .arg(r.min)
        .arg(r.max)
        .arg(QString::number(bore, 'g', 10), kindName(kind), groupName(group));
}

ClearanceCodes::ClearanceCodes(SqliteDatabase& db)
{
    if (!hasFeatureTable(db))
        return;
    auto stmt = db.prepare(QStringLiteral("SELECT id_suffix, feature_key FROM t_suffix_features "
                                          "WHERE feature_key LIKE 'clearance.%' OR feature_key LIKE 'bore.taper%';"));
    while (stmt.step() == SqliteRowAvailable) {
        const qint64 id = stmt.columnInt64(0);
        const QString key = stmt.columnText(1);
        if (const std::optional<Group> group = groupOfFeature(key))
            m_groups.insert(id, *group);
        else if (key.startsWith(QLatin1String("bore.taper")))
            m_taperedBore.insert(id);
    }
}

void ClearanceCodes::attach(Decoder::Decoding& decoding) const
{
    if (m_groups.isEmpty())
        return;
    const Decoder::DecodedPart* basic = nullptr;
    bool taperedBore = false;
    for (const Decoder::DecodedPart& part : decoding.parts) {
        if (part.kind == Decoder::PartKind::Basic)
            basic = &part;
        taperedBore = taperedBore || (part.id != 0 && m_taperedBore.contains(part.id));
    }
    if (!basic || !basic->dimensions || basic->dimensions->boreLabel != QLatin1String("d"))
        return;
    const std::optional<Kind> kind = kindOf(basic->bearingType, taperedBore);
    if (!kind)
        return;
    const double bore = basic->dimensions->bore;
    for (Decoder::DecodedPart& part : decoding.parts) {
        const auto group = part.id == 0 ? m_groups.constEnd() : m_groups.constFind(part.id);
        if (group == m_groups.constEnd())
            continue;
        if (const std::optional<Range> r = range(*kind, bore, *group))
            part.note += text(*kind, bore, *group, *r) + QStringLiteral("。");
    }
}

} // namespace RadialClearance
