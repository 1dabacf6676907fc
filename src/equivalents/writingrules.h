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
    // Series of basic designations the maker sells under designations of its own: a basic
    // designation that starts with one of them and then a digit is not copied as if it were theirs.
    QStringList otherSeries;
    QString otherSeriesNote;
};

// The rule for a brand (letter case ignored), or nullptr.
const WritingRule* writingRule(const QString& brand);

// "clearance" for "clearance.C3", "seal" for "seal.contact.both".
QString keyFamily(const QString& key);

} // namespace Equivalents
