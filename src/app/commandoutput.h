#pragma once

#include <QString>
#include <QStringList>

class QTextStream;

namespace Decoder {
class DesignationDecoder;
struct Decoding;
struct DecodedPart;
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

// One part's row: designation, position, code, category (the bearing type for the basic
// designation), explanation, then d, D and B/T/H on the basic designation's row. False when the
// explanation does not decode.
bool printPart(const Decoder::DesignationDecoder& decoder, const QString& designation, const Decoder::DecodedPart& part,
    QTextStream& out);

// A customer's line: every designation in it with its own rows, then the "略过" row of what was
// set aside. Notes go to `err`: the brand read by (when --brand did not choose it or the line
// named its own), readings that could go more than one way, and for each decoding that needs
// checking one that starts with "需核对". False when anything needs checking.
bool printLine(const Decoder::DesignationDecoder& decoder, const QString& line, bool brandGiven, QTextStream& out,
    QTextStream& err);

// One line per target brand: designation, brand, equivalent designation, notes; one line saying
// why when there is no target at all. False when an equivalent is 不完整 or missing.
bool printEquivalents(const Decoder::Decoding& decoding, const QStringList& targets,
    const Equivalents::EquivalentFinder& finder, QTextStream& out);

} // namespace CommandOutput
