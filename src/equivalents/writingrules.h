#pragma once

#include <QString>
#include <QStringList>

// How each maker writes a whole designation: the separators and the order of the suffix groups.
// One row per maker in writingrules.cpp; a brand without a row gets no equivalent written.
namespace Equivalents {

enum class FirstSuffixJoin {
    None, // 6205ZZC3
    Dash, // 6205-2RSR-C3
    DashBeforeSeal, // 6205-2RS1, 32210 J2, 6205 NR
    DashBeforeDigit, // 6205-2RSC3, 6205ZZC3
};

struct WritingRule
{
    QString brand;
    QString afterPrefix; // between a prefix code and the basic designation ("W 6205"), unless the code ends in - or .
    FirstSuffixJoin firstJoin = FirstSuffixJoin::None;
    QString between; // between two suffix codes before the slash group
    // Suffix codes written after one "/": by the family of their feature key (its first word, or
    // two words for "lubrication.groove"), or by code.
    QStringList slashFamilies;
    QStringList slashCodes;
    QStringList order; // families in the order the maker writes them; others go last
};

// The rule for a brand (letter case ignored), or nullptr.
const WritingRule* writingRule(const QString& brand);

// Why a basic designation is not the brand's own, when the brand sells that series under basic
// designations of its own (a series, then a digit); else empty.
QString otherSeriesNote(const QString& brand, const QString& basic);
// Why the brand has no designation at all for the series of the basic designation (SKF's YET
// at NSK); else empty.
QString noSeriesNote(const QString& brand, const QString& basic);

// The basic designation as the brand writes it: NSK, NTN and KOYO write the thin-section deep
// groove series 618 and 619 as 68 and 69 (61805 -> 6805), the others the other way.
QString basicAt(const QString& brand, const QString& basic);

// "clearance" for "clearance.C3", "seal" for "seal.contact.both".
QString keyFamily(const QString& key);

} // namespace Equivalents
