#include "commandoutput.h"

#include "decoder/designationdecoder.h"
#include "equivalents/equivalentfinder.h"

#include <QTextStream>

namespace CommandOutput {

namespace {

    // One field of a TAB-separated line: no TAB or line break may split it.
    QString field(const QString& text)
    {
        QString out = text;
        for (QChar& c : out) {
            if (c == u'\t' || c == u'\n' || c == u'\r')
                c = u' ';
        }
        return printable(out.simplified());
    }

    // Three more fields after the explanation: "d=25", "D=52", "B=15" on the basic designation's
    // row when a table has its dimensions, empty otherwise, so every line has the same columns.
    QString dimensionFields(const Decoder::DecodedPart& part)
    {
        if (!part.dimensions)
            return QStringLiteral("\t\t\t");
        const BearingDimensions::Dimensions& d = *part.dimensions;
        const auto number = [](double v) { return QString::number(v, 'g', 10); };
        return QStringLiteral("\t%1=%2\tD=%3\t%4=%5")
            .arg(d.boreLabel, number(d.bore), number(d.outside), d.widthLabel, number(d.width));
    }

} // namespace

QString printable(const QString& text)
{
    // An escape, a bell or a NUL in a name would act on the terminal (clear it, set its title)
    // instead of showing.
    QString out = text;
    for (QChar& c : out) {
        if (c.category() == QChar::Other_Control && c != u'\t' && c != u'\n')
            c = QChar::ReplacementCharacter;
    }
    return out;
}

bool printDecoding(const QString& typed, const Decoder::Decoding& d, const Decoder::DesignationDecoder& decoder,
    bool brandGiven, QTextStream& out, QTextStream& err)
{
    // Messages name designations and brands from the arguments and the file.
    const auto note = [&](const QString& text) { err << printable(text) << Qt::endl; };
    bool explained = true;
    for (const Decoder::DecodedPart& part : d.parts) {
        const QString category = part.category.isEmpty() ? part.bearingType : part.category;
        bool unreadable = false;
        const QString explanation = decoder.explanation(part, &unreadable);
        if (unreadable)
            explained = false;
        out << field(d.designation) << u'\t' << Decoder::positionText(part.kind) << u'\t' << field(part.code) << u'\t'
            << field(category) << u'\t' << field(explanation) << dimensionFields(part) << u'\n';
    }
    if (d.parts.isEmpty() && !d.tooLong)
        note(typed + QStringLiteral("：没有内容"));
    QStringList notes = d.notes;
    // With every brand tried, which one was read is worth knowing; stdout stays the table.
    if (!brandGiven && !d.brand.isEmpty()) {
        QString chosen = QStringLiteral("按 %1 的代码解析").arg(d.brand);
        if (!d.otherBrands.isEmpty())
            chosen += QStringLiteral("，同样能解释的品牌：") + d.otherBrands.join(QStringLiteral("、"));
        notes.prepend(chosen);
    }
    for (const QString& text : notes)
        note(d.designation + QStringLiteral("：") + text);
    return explained && d.fullyExplained();
}

bool printEquivalents(const Decoder::Decoding& d, const QStringList& targets,
    const Equivalents::EquivalentFinder& finder, QTextStream& out)
{
    if (targets.isEmpty()) {
        const QString why = d.tooLong ? Decoder::tooLongText() : QStringLiteral("没有找到基本代号，无法对照");
        out << field(d.designation) << QStringLiteral("\t\t\t") << field(why) << u'\n';
        return false;
    }
    bool complete = true;
    for (const QString& target : targets) {
        const Equivalents::Equivalent e = finder.equivalent(d, target);
        if (!e.complete())
            complete = false;
        out << field(d.designation) << u'\t' << field(e.brand) << u'\t' << field(e.designation) << u'\t'
            << field(e.notes()) << u'\n';
    }
    return complete;
}

} // namespace CommandOutput
