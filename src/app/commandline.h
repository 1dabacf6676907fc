#pragma once

#include <QString>
#include <QStringList>

class QTextStream;

// The program's command line. Without one of the options below it opens the window.
//   Kelvarion --decode [--brand NAME] DESIGNATION…       (or "-" for standard input): one
//       TAB-separated line per decoded part, no window.
//   Kelvarion --equivalents [--brand NAME] [--to BRAND]… DESIGNATION…: one line per designation
//       and target brand: designation, brand, equivalent designation, notes.
//   Kelvarion --size SIZE [--tolerance MM] [--type TYPE]: the basic designations of that size,
//       one TAB-separated line each (app/sizecommand.h); needs no database.
//   Kelvarion --help, --version: printed, and the program ends.
namespace CommandLine {

enum ExitStatus { AllExplained = 0, SomeUnknown = 1, Failed = 2 };

enum class Command { Window, Help, Version, Decode, Equivalents, Size };

// What the arguments (without the program name) ask for. Arguments that are none of ours,
// Qt's own such as -style included, leave it at the window.
Command commandOf(const QStringList& arguments);

// Every option with one line in Chinese, and the exit statuses.
QString helpText();
// "Kelvarion 1.7.0"
QString versionText();

// Runs any command but the window on a QCoreApplication: no display and no platform plugin
// needed. Standard input and output speak UTF-8.
int runConsole(int argc, char** argv);

// Runs a command against the database and key material in `directory`; errors go to `err`.
int run(Command command, const QStringList& arguments, const QString& directory, QTextStream& in, QTextStream& out,
    QTextStream& err);
int runDecode(
    const QStringList& arguments, const QString& directory, QTextStream& in, QTextStream& out, QTextStream& err);
int runEquivalents(
    const QStringList& arguments, const QString& directory, QTextStream& in, QTextStream& out, QTextStream& err);
// Exit status 0 when a designation fits, 1 when none does, 2 for an error.
int runSize(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace CommandLine
