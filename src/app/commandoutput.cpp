#include "commandoutput.h"

#include "decoder/designationdecoder.h"
#include "equivalents/equivalentfinder.h"

#include <QTextStream>
#include <algorithm>

namespace CommandOutput {

namespace {

    // One field of a TAB-separated line: no TAB or line break may split it.
    QString field(const QString& text)
    {
        auto breaks = [](QChar c) { return c == u'\t' || c == u'\n' || c == u'\r'; };
        if (std::none_of(text.cbegin(), text.cend(), breaks))
            return printable(text.simplified());
        QString out = text;
        for (QChar& c : out) {
            if (breaks(c))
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
    // The control characters are U+0000–U+001F and U+007F–U+009F, a set Unicode never widens:
    // the character tables are asked about those alone. A text with nothing to replace is
    // handed back as it is, not copied.
    auto control = [](QChar c) {
        const char16_t u = c.unicode();
        return (u < 0x20 || (u >= 0x7F && u <= 0x9F)) && c.category() == QChar::Other_Control && u != u'\t'
            && u != u'\n';
    };
    if (std::none_of(text.cbegin(), text.cend(), control))
        return text;
    QString out = text;
    for (QChar& c : out) {
        if (control(c))
            c = QChar::ReplacementCharacter;
    }
    return out;
}

bool printPart(const Decoder::DesignationDecoder& decoder, const QString& designation, const Decoder::DecodedPart& part,
    QTextStream& out)
{
    const QString category = part.category.isEmpty() ? part.bearingType : part.category;
    bool unreadable = false;
    const QString explanation = decoder.explanation(part, &unreadable);
    out << field(designation) << u'\t' << Decoder::positionText(part.kind) << u'\t' << field(part.code) << u'\t'
        << field(category) << u'\t' << field(explanation) << dimensionFields(part) << u'\n';
    return !unreadable;
}

bool printLine(const Decoder::DesignationDecoder& decoder, const QString& line, bool brandGiven, QTextStream& out,
    QTextStream& err)
{
    // Messages name designations and brands from the arguments and the file.
    const auto note = [&](const QString& text) { err << printable(text) << Qt::endl; };
    const Decoder::LineDecoding reading = decoder.decodeLine(line);
    bool clean = reading.isClean();
    for (const Decoder::Decoding& d : reading.designations) {
        for (const Decoder::DecodedPart& part : d.parts)
            clean = printPart(decoder, d.designation, part, out) && clean;
        QStringList notes = d.notes;
        // Which brand was read by is worth knowing when every brand was tried or the line named
        // its own; stdout stays the table.
        if (!d.brand.isEmpty() && (!brandGiven || !d.namedBrand.isEmpty())) {
            QString chosen = QStringLiteral("按 %1 的代码解析").arg(d.brand);
            if (!d.namedBrand.isEmpty())
                chosen += QStringLiteral("（行中写明的品牌）");
            if (!d.otherBrands.isEmpty())
                chosen += QStringLiteral("，同样能解释的品牌：") + d.otherBrands.join(QStringLiteral("、"));
            notes.prepend(chosen);
        }
        for (const QString& text : notes)
            note(d.designation + QStringLiteral("：") + text);
        if (!d.isClean())
            note(Decoder::checkText() + QStringLiteral("：") + d.designation + QStringLiteral("：") + d.doubt);
    }
    if (const auto aside = reading.setAsidePart())
        printPart(decoder, reading.line, *aside, out);
    if (!reading.doubt.isEmpty())
        note(Decoder::checkText() + QStringLiteral("：") + reading.line + QStringLiteral("：") + reading.doubt);
    if (reading.designations.isEmpty() && reading.setAside.isEmpty())
        note(line + QStringLiteral("：没有内容"));
    return clean;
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
        // A code of secondary meaning without counterpart is named, but the row can be ordered.
        if (e.incomplete())
            complete = false;
        out << field(d.designation) << u'\t' << field(e.brand) << u'\t' << field(e.designation) << u'\t'
            << field(e.notes()) << u'\n';
    }
    return complete;
}

} // namespace CommandOutput
