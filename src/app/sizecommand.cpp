#include "sizecommand.h"

#include "commandoutput.h"
#include "search/sizesearch.h"

#include <QTextStream>
#include <algorithm>
#include <cmath>

namespace SizeCommand {

namespace {

    QString number(double v)
    {
        return QString::number(std::round(v * 1000) / 1000, 'g', 10);
    }

} // namespace

int run(const QString& size, const QString& tolerance, const QString& bearingType, QTextStream& out, QTextStream& err)
{
    QString whyNot;
    const std::optional<SizeSearch::Size> wanted = SizeSearch::parse(size, &whyNot);
    if (!wanted) {
        // The sentence quotes what was typed: no terminal control of it reaches the terminal.
        err << CommandOutput::printable(whyNot) << Qt::endl;
        return Failed;
    }
    SizeSearch::Options options;
    const std::optional<double> slack = SizeSearch::parseTolerance(tolerance, &whyNot);
    if (!slack) {
        err << whyNot << Qt::endl;
        return Failed;
    }
    options.tolerance = *slack;
    options.bearingType = bearingType.trimmed();
    const QStringList types = SizeSearch::bearingTypes();
    if (!options.bearingType.isEmpty() && std::none_of(types.cbegin(), types.cend(), [&](const QString& type) {
            return SizeSearch::typeFits(type, options.bearingType);
        })) {
        err << QStringLiteral("没有这种轴承类型的尺寸表。可选：") << types.join(QStringLiteral("、")) << Qt::endl;
        return Failed;
    }
    const QList<SizeSearch::Match> matches = SizeSearch::find(*wanted, options);
    for (const SizeSearch::Match& match : matches) {
        const BearingDimensions::Dimensions& d = match.dimensions;
        const QString width = match.widthKnown ? number(d.width) : QString();
        for (const QString& designation : SizeSearch::designationsOf(match)) {
            out << designation << u'\t' << match.bearingType << u'\t' << d.boreLabel << u'=' << number(d.bore) << u'\t'
                << QStringLiteral("D=") << number(d.outside) << u'\t' << d.widthLabel << u'=' << width << u'\t'
                << number(match.difference) << u'\n';
        }
    }
    out.flush();
    if (matches.isEmpty()) {
        err << QStringLiteral("尺寸表中没有相符的型号（误差 ±%1 mm）").arg(number(options.tolerance)) << Qt::endl;
        return NothingFits;
    }
    return SomethingFits;
}

} // namespace SizeCommand
