#pragma once

#include <QString>
#include <optional>

// The national numbers written before the present system (80205, 36205, 3516 …): the digits
// from the right are the bore code, the diameter series, the type and the construction, and
// the width series before them. Read back into the present designation only where the old
// standard's tables say so; anything else is no reading at all.
namespace OldDesignation {

struct Modern
{
    QString basic; // "6205", "NU2212", "30205"
    QString suffixes; // as the national standard writes them today: "-2Z", "AC", "K"
    QString bearingType;
    QString meaning; // what each old digit says, one clause each
    QString designation() const { return basic + suffixes; }
};

// `digits`: the whole old number (80205, 1000905, 104).
std::optional<Modern> modernOf(const QString& digits);

// The old precision and clearance letters written before the number (E, D, 3G …) as the suffix
// written today (/P6, /P5, /C3 …); empty for the normal class G and for what is not one of them.
QString modernSuffixOfPrefix(const QString& code);

} // namespace OldDesignation
