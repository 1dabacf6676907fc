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

// One family's table: a header "series bore d D <width>" (or "series Fw D" for drawn cups) and
// one row per bore; the first column may name several series. Rows that fail a check (shape,
// d against the bore code, a duplicate, a size that shrinks along a series) are left out and
// told as "file:line: …".
struct Table
{
    QHash<QString, Dimensions> byDesignation;
    QHash<QString, double> drawnCupOutside; // "HK20" → D of Fw 20
    QStringList problems;
};
void read(Table& table, const QString& fileName, const QString& text);

// The built-in tables, read once.
const Table& builtIn();
QStringList builtInFiles();

} // namespace BearingDimensions
