#include "sizesearch.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace SizeSearch {

namespace {

    constexpr double MillimetresPerInch = 25.4;
    // Catalogues print mm to three decimals (1.781 in is 45.2374 mm, printed 45.237): sizes
    // that agree to the micrometre are equal.
    constexpr double Slack = 0.001;

    enum class Unit { None, Millimetre, Inch };

    struct Quantity
    {
        double value = 0;
        Unit unit = Unit::None;
    };

    const QString HowToType = QStringLiteral("请按 内径×外径×宽度 的次序输入，如 25*52*15 或 25x52");

    // Full-width forms folded, lower case, every way of writing an inch mark made '"'.
    QString folded(const QString& typed)
    {
        QString s = typed.normalized(QString::NormalizationForm_KC).toLower();
        s.replace(QStringLiteral("\u2032\u2032"), QStringLiteral("\"")); // ″ folds to two primes
        s.replace(QStringLiteral("''"), QStringLiteral("\""));
        s.replace(u'\u201C', u'"');
        s.replace(u'\u201D', u'"');
        return s;
    }

    bool isSeparator(QChar c)
    {
        return QStringView(u"*x×,、;✕✖╳").contains(c);
    }

    const QRegularExpression& quantityPattern()
    {
        static const QRegularExpression pattern(
            QStringLiteral("^(?:(?<whole>\\d+)[\\s-]+(?<num>\\d+)/(?<den>\\d+)|(?<fnum>\\d+)/"
                           "(?<fden>\\d+)|(?<dec>\\d+(?:\\.\\d*)?|\\.\\d+))"
                           "\\s*(?<unit>mm|毫米|inches|inch|in|英寸|\")?$"));
        return pattern;
    }

    const QRegularExpression& unitPattern()
    {
        static const QRegularExpression pattern(QStringLiteral("^(?:mm|毫米|inches|inch|in|英寸|\")$"));
        return pattern;
    }

    const QRegularExpression& fractionPattern()
    {
        static const QRegularExpression pattern(QStringLiteral("^(\\d+)/(\\d+)"));
        return pattern;
    }

    std::optional<Quantity> quantity(const QString& text)
    {
        const QRegularExpressionMatch m = quantityPattern().match(text.simplified());
        if (!m.hasMatch())
            return std::nullopt;
        Quantity q;
        auto integer = [&](const char* name) { return m.captured(QLatin1String(name)).toDouble(); };
        if (m.hasCaptured(QStringLiteral("den"))) {
            if (integer("den") == 0)
                return std::nullopt;
            q.value = integer("whole") + integer("num") / integer("den");
        } else if (m.hasCaptured(QStringLiteral("fden"))) {
            if (integer("fden") == 0)
                return std::nullopt;
            q.value = integer("fnum") / integer("fden");
        } else {
            bool ok = false;
            q.value = QLocale::c().toDouble(m.captured(QStringLiteral("dec")), &ok);
            if (!ok)
                return std::nullopt;
        }
        const QString unit = m.captured(QStringLiteral("unit"));
        q.unit = unit.isEmpty() ? Unit::None : (unit == u"mm" || unit == u"毫米") ? Unit::Millimetre : Unit::Inch;
        return q;
    }

    // Blank-parted words: a unit on its own belongs to the number before it, and a fraction
    // right after a whole number makes a mixed number with it ("1 1/4 in").
    QStringList joinWords(const QStringList& words)
    {
        QStringList out;
        bool lastWhole = false;
        for (const QString& word : words) {
            if (!out.isEmpty() && unitPattern().match(word).hasMatch()) {
                out.last() += word;
                lastWhole = false;
                continue;
            }
            const QRegularExpressionMatch fraction = fractionPattern().match(word);
            if (lastWhole && fraction.hasMatch()) {
                if (fraction.captured(1).toInt() < fraction.captured(2).toInt()) {
                    out.last() += u' ' + word;
                    lastWhole = false;
                    continue;
                }
            }
            out << word;
            lastWhole = std::all_of(word.cbegin(), word.cend(), [](QChar c) { return c.isDigit(); });
        }
        return out;
    }

    // The numbers of a size in mm, or a sentence saying why there are none.
    std::optional<QList<double>> numbers(const QString& typed, QString* whyNot)
    {
        const QString text = folded(typed).trimmed();
        auto fail = [&](const QString& why) -> std::optional<QList<double>> {
            if (whyNot)
                *whyNot = why;
            return std::nullopt;
        };
        if (text.isEmpty())
            return fail(QStringLiteral("没有输入尺寸。") + HowToType);
        QStringList groups;
        if (std::any_of(text.cbegin(), text.cend(), isSeparator)) {
            QString current;
            for (const QChar c : text) {
                if (isSeparator(c)) {
                    groups << current.trimmed();
                    current.clear();
                } else {
                    current += c;
                }
            }
            groups << current.trimmed();
        } else {
            groups = joinWords(text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts));
        }
        QList<Quantity> quantities;
        for (const QString& group : groups) {
            const std::optional<Quantity> q = quantity(group);
            if (!q)
                return fail(QStringLiteral("“%1”不是尺寸。").arg(group.left(20)) + HowToType);
            quantities << *q;
        }
        // A unit after the last number holds for every number without one.
        const Unit fallback = quantities.last().unit == Unit::None ? Unit::Millimetre : quantities.last().unit;
        QList<double> mm;
        for (const Quantity& q : quantities) {
            const Unit unit = q.unit == Unit::None ? fallback : q.unit;
            mm << (unit == Unit::Inch ? q.value * MillimetresPerInch : q.value);
        }
        return mm;
    }

    QString shown(double v)
    {
        return QString::number(std::round(v * 1000) / 1000, 'g', 10);
    }

    QString twoDigits(int n)
    {
        return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    }

    struct Ranked
    {
        Match match;
        double total = 0; // sum of the differences, the tie-break among equally large ones
        int order = 0; // position in the tables
    };

    // Drawn cups carry Fw and the width in their designation (HK2016): a typed width makes the
    // designation up, every whole width within the tolerance.
    void addDrawnCups(QList<Ranked>& out, const BearingDimensions::Entry& entry, const Size& size, double tolerance,
        double difference, double total, int order)
    {
        const double fw = entry.dimensions.bore;
        if (fw != std::round(fw) || fw < 1 || fw > 99)
            return;
        const QString fwDigits = twoDigits(int(fw));
        auto designations = [&](const QString& tail) {
            QStringList out;
            for (const QString& series : entry.designations)
                out << series + fwDigits + tail;
            return out;
        };
        auto add = [&](const QStringList& names, double width, bool widthKnown, double diff, double sum,
                       const QString& note) {
            Ranked r;
            r.match.designation = names.first();
            r.match.alsoWritten = names.mid(1);
            r.match.bearingType = entry.bearingType;
            r.match.dimensions = entry.dimensions;
            r.match.dimensions.width = width;
            r.match.widthKnown = widthKnown;
            r.match.difference = diff;
            r.match.note = note;
            r.total = sum;
            r.order = order;
            out << r;
        };
        if (!size.width) {
            add(designations(QStringLiteral("··")), 0, false, difference, total,
                QStringLiteral("型号末两位是宽度 C（mm），如 HK2016 宽 16 mm：量出宽度后补全"));
            return;
        }
        const double width = *size.width;
        const int from = std::max(1, int(std::ceil(width - tolerance)));
        const int to = std::min(99, int(std::floor(width + tolerance)));
        for (int c = from; c <= to; ++c) {
            const double off = std::abs(width - c);
            add(designations(twoDigits(c)), c, true, std::max(difference, off), total + off,
                QStringLiteral("型号由 Fw 和所量宽度组成（末两位即宽度 mm），有无此宽度请查厂家样本"));
        }
    }

} // namespace

std::optional<Size> parse(const QString& typed, QString* whyNot)
{
    const std::optional<QList<double>> values = numbers(typed, whyNot);
    if (!values)
        return std::nullopt;
    auto fail = [&](const QString& why) -> std::optional<Size> {
        if (whyNot)
            *whyNot = why;
        return std::nullopt;
    };
    if (values->size() < 2)
        return fail(QStringLiteral("尺寸至少要有内径和外径两个数。") + HowToType);
    if (values->size() > 3)
        return fail(QStringLiteral("尺寸最多三个数：内径、外径、宽度。") + HowToType);
    if (std::any_of(values->cbegin(), values->cend(), [](double v) { return !(v > 0) || !std::isfinite(v); }))
        return fail(QStringLiteral("尺寸必须大于 0。"));
    Size size;
    size.bore = values->at(0);
    size.outside = values->at(1);
    if (values->size() == 3)
        size.width = values->at(2);
    if (size.bore >= size.outside)
        return fail(
            QStringLiteral("内径 %1 mm 不小于外径 %2 mm。").arg(shown(size.bore), shown(size.outside)) + HowToType);
    return size;
}

bool looksLikeSize(const QString& typed)
{
    const std::optional<QList<double>> values = numbers(typed, nullptr);
    return values && values->size() >= 2;
}

std::optional<double> parseTolerance(const QString& typed, QString* whyNot)
{
    QString text = folded(typed).trimmed();
    if (text.startsWith(u'±') || text.startsWith(u'+'))
        text = text.mid(1).trimmed();
    if (text.endsWith(QStringLiteral("mm")))
        text.chop(2);
    if (text.isEmpty())
        return 0.0;
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value) || value < 0 || value > 50) {
        if (whyNot)
            *whyNot = QStringLiteral("误差应是 0 到 50 之间的毫米数，如 0.1 或 0.5");
        return std::nullopt;
    }
    return value;
}

bool typeFits(const QString& entryType, const QString& wanted)
{
    const QString type = wanted.trimmed();
    return type.isEmpty() || entryType == type || entryType.startsWith(type + u'（');
}

QStringList bearingTypes()
{
    QStringList types;
    for (const BearingDimensions::Entry& entry : BearingDimensions::builtIn().entries) {
        if (!types.contains(entry.bearingType))
            types << entry.bearingType;
    }
    return types;
}

QStringList designationsOf(const Match& match)
{
    return QStringList { match.designation } + match.alsoWritten;
}

QList<Match> find(const Size& size, const Options& options)
{
    return find(size, options, BearingDimensions::builtIn().entries);
}

QList<Match> find(const Size& size, const Options& options, const QList<BearingDimensions::Entry>& entries)
{
    const double tolerance = std::max(0.0, options.tolerance);
    const double limit = tolerance + Slack;
    QList<Ranked> ranked;
    for (int i = 0; i < entries.size(); ++i) {
        const BearingDimensions::Entry& entry = entries[i];
        if (!typeFits(entry.bearingType, options.bearingType))
            continue;
        const BearingDimensions::Dimensions& d = entry.dimensions;
        const double offBore = std::abs(size.bore - d.bore);
        const double offOutside = std::abs(size.outside - d.outside);
        if (offBore > limit || offOutside > limit)
            continue;
        double difference = std::max(offBore, offOutside);
        double total = offBore + offOutside;
        if (entry.widthInDesignation) {
            addDrawnCups(ranked, entry, size, limit, difference, total, i);
            continue;
        }
        if (size.width) {
            const double offWidth = std::abs(*size.width - d.width);
            if (offWidth > limit)
                continue;
            difference = std::max(difference, offWidth);
            total += offWidth;
        }
        Ranked r;
        r.match.designation = entry.designations.first();
        r.match.alsoWritten = entry.designations.mid(1);
        r.match.bearingType = entry.bearingType;
        r.match.dimensions = d;
        r.match.difference = difference;
        r.total = total;
        r.order = i;
        ranked << r;
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        if (std::abs(a.match.difference - b.match.difference) > Slack)
            return a.match.difference < b.match.difference;
        if (std::abs(a.total - b.total) > Slack)
            return a.total < b.total;
        return a.order < b.order;
    });
    QList<Match> out;
    out.reserve(ranked.size());
    for (const Ranked& r : ranked)
        out << r.match;
    return out;
}

} // namespace SizeSearch
