#pragma once

#include "decoder/bearingdimensions.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Finds basic designations by their boundary dimensions, the question asked of a bearing whose
// marking is worn off: it measures 25 × 52 × 15, what is it? Reads the dimension tables of the
// decoder backwards; free of widgets, so the query page and the command line share it.
namespace SizeSearch {

struct Size
{
    double bore = 0; // d, or Fw for bearings without inner ring, in mm
    double outside = 0; // D
    std::optional<double> width; // B, T, H or C; none when only two sizes were typed
    bool operator==(const Size&) const = default;
};

// Reads a size typed the way people write it: two or three numbers, bore first, parted by "*",
// "x", "×", commas or blanks (full-width forms too): "25*52*15", "25×52", "25 52 15". A number
// is a decimal, a fraction or a mixed number ("1-1/4", "1 1/4") in mm, or in inches with "in",
// "inch", "\"" or "英寸" after it; a unit after the last number holds for every number that has
// none ("1 x 2 x 0.5in"). On failure `whyNot` gets a sentence for the user.
std::optional<Size> parse(const QString& typed, QString* whyNot = nullptr);

// True when the text is made of numbers, separators and units only, with at least two numbers:
// the query page's key field reads it as a size and not as a designation ("6205" and "60/22" are
// one number each).
bool looksLikeSize(const QString& typed);

// A tolerance as typed: "" or "0" (exact), "0.1", "±0.5", "0.5mm". On failure `whyNot` says why.
std::optional<double> parseTolerance(const QString& typed, QString* whyNot = nullptr);

struct Options
{
    double tolerance = 0; // mm either way, on every size typed
    QString bearingType; // empty for every type; "圆锥滚子轴承" takes in "圆锥滚子轴承（英制）"
};

struct Match
{
    QString designation; // "6205"
    QStringList alsoWritten; // the same sizes under other designations of the row: "NU205", "6805"
    QString bearingType;
    BearingDimensions::Dimensions dimensions;
    // False for a drawn cup when no width was typed: its width is part of its designation.
    bool widthKnown = true;
    double difference = 0; // the largest difference of a typed size from the table's, mm
    QString note; // how a designation was made up, where it was
};

// The designations that fit, nearest first; among equally near ones in the order of the tables.
QList<Match> find(const Size& size, const Options& options = {});
QList<Match> find(const Size& size, const Options& options, const QList<BearingDimensions::Entry>& entries);

// The bearing types of the tables, for the type filter, in the order of the tables.
QStringList bearingTypes();
// True when a match of type `entryType` passes the filter `wanted`.
bool typeFits(const QString& entryType, const QString& wanted);

// The designations of a match, its own first.
QStringList designationsOf(const Match& match);

} // namespace SizeSearch
