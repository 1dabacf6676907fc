#pragma once

#include <QString>

class QTextStream;

// Kelvarion --size "25*52*15" [--tolerance MM] [--type 类型]: the basic designations that fit a
// size, nearest first, one TAB-separated line each: designation, bearing type, "d=25", "D=52",
// "B=15" (T, H; "Fw=20" … "C=16" for bearings without inner ring), the difference in mm. Needs
// no database: the dimension tables are built into the program.
namespace SizeCommand {

enum ExitStatus { SomethingFits = 0, NothingFits = 1, Failed = 2 };

// `tolerance` and `bearingType` as given on the command line, empty when not given. A size, a
// tolerance or a type that cannot be read is told on `err` with status Failed.
int run(const QString& size, const QString& tolerance, const QString& bearingType, QTextStream& out, QTextStream& err);

} // namespace SizeCommand
