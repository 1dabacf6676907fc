#pragma once

#include <QString>
#include <QStringList>

class QTextStream;

// Kelvarion --decode [--brand NAME] DESIGNATION… (or "-" for standard input): one TAB-separated
// line per decoded part, no window.
namespace CommandLine {

enum ExitStatus { AllExplained = 0, SomeUnknown = 1, Failed = 2 };

// True when the arguments (without the program name) ask for decoding.
bool isDecodeCommand(const QStringList& arguments);

// Kelvarion --equivalents [--brand NAME] [--to BRAND]… DESIGNATION…: one line per designation and
// target brand: designation, brand, equivalent designation, notes.
bool isEquivalentsCommand(const QStringList& arguments);
int runEquivalents(
    const QStringList& arguments, const QString& directory, QTextStream& in, QTextStream& out, QTextStream& err);

// Decodes against the database and key material in `directory`; errors go to `err`.
int runDecode(
    const QStringList& arguments, const QString& directory, QTextStream& in, QTextStream& out, QTextStream& err);

} // namespace CommandLine
