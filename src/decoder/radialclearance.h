#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <optional>

class SqliteDatabase;

namespace Decoder {
struct Decoding;
}

// Radial internal clearance of unmounted bearings in micrometres, by clearance group, bearing
// type and bore, from the tables of ISO 5753-1. A clearance code says "C3"; a maintenance
// engineer with feeler gauges needs "13–28 µm".
namespace RadialClearance {

enum class Group { C2, CN, C3, C4, C5 };

enum class Kind {
    DeepGrooveBall,
    CylindricalRoller, // cylindrical bore
    SphericalRoller, // cylindrical bore
    SphericalRollerTaperedBore,
};

struct Range
{
    int min = 0; // µm
    int max = 0;
    bool operator==(const Range&) const = default;
};

// The group's range for a bore of `bore` mm (the tables' rows run "over … up to and including"),
// or none where the table has no row.
std::optional<Range> range(Kind kind, double bore, Group group);

// "clearance.C3" → C3; none for any other feature key (C1 has no row in these tables).
std::optional<Group> groupOfFeature(const QString& featureKey);

// "径向游隙 13–28 µm（内径 25 mm 深沟球轴承，C3 组）"
QString text(Kind kind, double bore, Group group, const Range& range);

// Which codes of a database are radial clearance groups and which make a tapered bore, told by
// their feature keys ("clearance.C3", "bore.taper12"), so a maker's own spelling of C3 counts as
// soon as the data gives it the key. A database without feature tables has none.
class ClearanceCodes
{
public:
    ClearanceCodes() = default;
    explicit ClearanceCodes(SqliteDatabase& db);

    // Adds the range to the note of each clearance code of the decoding, where the basic
    // designation's type is in the tables and its bore is known; says nothing otherwise.
    void attach(Decoder::Decoding& decoding) const;

private:
    QHash<qint64, Group> m_groups;
    QSet<qint64> m_taperedBore;
};

} // namespace RadialClearance
