#pragma once

#include <QList>
#include <QString>

// Reads the basic designation (type letters, series and bore digits) at one place of a
// designation. Small and honest: only the common ISO, JIS and GB series are known; a run of
// digits it cannot place is still offered, with no bearing type.
namespace BasicDesignation {

struct Candidate
{
    int length = 0; // characters of the compact text taken
    QString bearingType; // empty when the text does not tell
    QString letters; // the type letter group, if any
    QString digits; // series and bore digits before any slash
    QString slashBore; // the bore in millimetres after a slash (618/500, 60/22), or empty
    // Families whose digits are sizes or part numbers (NK 40/20, HK2020, inch cones and cups,
    // NSK's bore-first 80BNR10): what the digits say, in place of the bore-code reading.
    QString described;
    QString label; // the basic designation as shown, when letters + digits do not give it
    // An old national number: the designation written today (80205: 6205-2Z), its codes included.
    QString modern;
    // The makers whose own series the letters are (YAR: SKF); empty when any maker writes them.
    QStringList makers;
};

// `compact` is upper case without separators; `separatorBefore[i]` is the separator that stood
// before compact[i] in the typed text (a null QChar for none). Longest candidate first.
QList<Candidate> candidatesAt(const QString& compact, const QList<QChar>& separatorBefore, int pos);

// True when a type letter group followed by digits begins at pos.
bool startsWithTypeLetters(const QString& compact, const QList<QChar>& separatorBefore, int pos);

// The bearing type that digits alone indicate, or an empty text.
QString typeOfDigits(const QString& digits);

// The type of an inch tapered roller bearing (cone and cup part numbers).
QString inchTaperType();

// The bore in millimetres that the last two digits stand for (00 = 10, 01 = 12, 02 = 15,
// 03 = 17, 04 to 96 = five times the code), or 0 when the digits give none.
int boreOf(const QString& digits);

} // namespace BasicDesignation
