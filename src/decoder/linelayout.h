#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// How a line of an inquiry ("SKF 6206-2Z/C3 10个", "1. 22216EK+H316 x2套", "6205-2RS、6206-2RS")
// is cut before its designations are decoded: the brands it names, the words, quantities and
// list marks set aside, and the stretches that are left for the decoder. Free of widgets.
namespace Decoder {

struct LineSpan
{
    int start = 0;
    int end = 0; // one past the last character
};

struct LineLayout
{
    struct Piece
    {
        LineSpan span; // a stretch to decode: one designation, or several the decoder may part
        QString brand; // the brand named in its own cell, when the line names more than one
    };
    QList<Piece> pieces;
    QList<LineSpan> setAside; // words, quantities and list marks, in order
    QList<LineSpan> brandNames; // where the line names a brand
    QStringList brands; // the brands named, each once, in order (database spelling)
    QStringList strangeWords; // Chinese text in no list: set aside, but the line needs checking
    bool gluedQuantity = false; // a quantity written against the designation ("6205-2RS10个")
};

// The words and brand names a line is read with. The lists are data (brand names and words
// files built into the program); only brands the database holds are recognised.
class LineVocabulary
{
public:
    explicit LineVocabulary(const QStringList& databaseBrands);

    // `line` is folded to half width already (a full-width letter is its ASCII twin), so its
    // positions are those of the text as typed.
    LineLayout layout(const QString& line) const;

    // The database's brand that a name stands for, or an empty text.
    QString brandOf(const QString& name) const;

private:
    struct Name
    {
        QString text; // upper case
        QString brand;
        bool latin = false;
    };
    QHash<QString, QString> m_letterNames; // names of Latin letters alone (upper case): their brand
    QList<Name> m_names; // the other names, longest first
    QSet<QString> m_latinWords; // upper case
    QStringList m_words, m_units, m_labels, m_marks;
};

// Full-width and half-width forms as their ordinary twins, one character for one, so positions
// stay those of the typed text.
QString foldWidth(const QString& text);

} // namespace Decoder
