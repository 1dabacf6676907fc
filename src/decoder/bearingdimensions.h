#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace Decoder {
struct Decoding;
}

// Boundary dimensions of a basic designation from the standard dimension plans, read from one
// table per bearing family (decoder/dimensions/*.tsv, built into the program). Digits that are
// in no table get no dimensions: a size that is only guessed would make a buyer order the
// wrong bearing.
namespace BearingDimensions {

struct Dimensions
{
    QString boreLabel; // "d", or "Fw" for a drawn cup that has no inner ring
    double bore = 0;
    double outside = 0; // D
    QString widthLabel; // "B", "T" for tapered roller, "H" for thrust bearings, "C" for drawn cups
    double width = 0;
    bool operator==(const Dimensions&) const = default;
};

// The dimensions of a basic designation as typed ("6205", "NU 2210", "60/22", "HK2016"), or
// none.
std::optional<Dimensions> of(const QString& basicDesignation);

// Fills `dimensions` of the basic designation's part and adds a sentence to its explanation.
// Digits cut off by unknown digits right after them ("63105" read as 6310 and "5") claim
// nothing.
void attach(Decoder::Decoding& decoding);

// "内径 d 25 mm，外径 D 52 mm，宽度 B 15 mm"
QString text(const Dimensions& dimensions);
// Table cells: "25" (or "Fw 20"), "52", "B 15".
QString boreCell(const std::optional<Dimensions>& dimensions);
QString outsideCell(const std::optional<Dimensions>& dimensions);
QString widthCell(const std::optional<Dimensions>& dimensions);

// One row of the tables as the size search reads it: every designation the row stands for
// ("N205", "NU205" …), the family's bearing type and the sizes.
struct Entry
{
    QStringList designations;
    QString bearingType;
    Dimensions dimensions;
    // Drawn cups: the designations are the series letters ("HK", "BK") and the width is not in
    // the table but in the designation (HK2016 is C 16).
    bool widthInDesignation = false;
};

// One family's table. The header names its layout:
//   "series bore d D B|T|H"  one row per series and bore code; d is the bore code's value
//   "series bore Fw D C"     the same for bearings without inner ring: Fw is the roller set's bore
//   "series Fw D"            drawn cups: D for each Fw, the width comes from the designation
//   "cone cup d D T"         inch tapered roller sets, keyed by their part numbers
// The first column may name several series. Rows that fail a check (shape, d against the bore
// code, a duplicate, a size that shrinks along a series) are left out and told as
// "file:line: …".
struct Table
{
    QHash<QString, Dimensions> byDesignation;
    QHash<QString, double> drawnCupOutside; // "HK|20" → D of Fw 20
    QList<Entry> entries;
    QStringList problems;
};
void read(Table& table, const QString& fileName, const QString& text, const QString& bearingType = QString());

// The built-in tables, read once.
const Table& builtIn();
QStringList builtInFiles();

} // namespace BearingDimensions
