#pragma once

#include <QString>
#include <QStringList>

class QTextStream;

namespace Decoder {
class DesignationDecoder;
struct Decoding;
} // namespace Decoder

namespace Equivalents {
class EquivalentFinder;
} // namespace Equivalents

// What --decode and --equivalents write: TAB-separated lines on standard output, notes on
// standard error. Kept apart from reading the arguments (commandline.cpp).
namespace CommandOutput {

// Text from the database or the arguments on its way to a terminal, every C0 and C1 control but
// TAB and line feed made U+FFFD.
QString printable(const QString& text);

// One line per decoded part of `typed`: designation, position, code, category, explanation, then
// d, D and B/T/H on the basic designation's row. The notes go to `err`; `brandGiven`: --brand
// chose the brand, so which brand was read is not worth a note. False when a part is left
// unexplained.
bool printDecoding(const QString& typed, const Decoder::Decoding& decoding, const Decoder::DesignationDecoder& decoder,
    bool brandGiven, QTextStream& out, QTextStream& err);

// One line per target brand: designation, brand, equivalent designation, notes; one line saying
// why when there is no target at all. False when an equivalent is incomplete or missing.
bool printEquivalents(const Decoder::Decoding& decoding, const QStringList& targets,
    const Equivalents::EquivalentFinder& finder, QTextStream& out);

} // namespace CommandOutput
