#include "bearingdimensions.h"

#include "designationdecoder.h"

#include <QFile>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <cmath>

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void initDimensionResources()
{
    Q_INIT_RESOURCE(dimensions);
}

namespace BearingDimensions {

namespace {

    const QStringList Files = {
        QStringLiteral("deep_groove_ball.tsv"),
        QStringLiteral("angular_contact_ball.tsv"),
        QStringLiteral("self_aligning_ball.tsv"),
        QStringLiteral("cylindrical_roller.tsv"),
        QStringLiteral("spherical_roller.tsv"),
        QStringLiteral("tapered_roller.tsv"),
        QStringLiteral("thrust_ball.tsv"),
        QStringLiteral("spherical_roller_thrust.tsv"),
        QStringLiteral("needle_roller.tsv"),
        QStringLiteral("drawn_cup_needle.tsv"),
        QStringLiteral("insert_ball.tsv"),
    };

    // Upper case, full-width folded, blanks and dashes gone; the slash of 60/22 stays.
    QString key(const QString& typed)
    {
        QString out;
        for (const QChar c : typed.normalized(QString::NormalizationForm_KC).toUpper()) {
            if (c != u' ' && c != u'-' && c != u'.' && !c.isSpace())
                out += c;
        }
        return out;
    }

    // The bore in mm a bore code stands for: 00 10, 01 12, 02 15, 03 17, 04 to 96 five times
    // the code, /22 22, a single digit itself; 0 for anything else.
    double boreOfCode(const QString& code)
    {
        bool ok = false;
        if (code.startsWith(u'/')) {
            const int bore = code.mid(1).toInt(&ok);
            return ok ? bore : 0;
        }
        const int n = code.toInt(&ok);
        if (!ok || n < 0)
            return 0;
        if (code.size() == 1)
            return n;
        if (code.size() != 2)
            return 0;
        static const int small[] = { 10, 12, 15, 17 };
        return n < 4 ? small[n] : (n <= 96 ? n * 5 : 0);
    }

    double number(const QString& text, bool* ok)
    {
        const double v = QLocale::c().toDouble(text, ok);
        *ok = *ok && std::isfinite(v) && v > 0;
        return v;
    }

    QString shown(double v)
    {
        return QString::number(v, 'g', 10);
    }

    struct Row
    {
        QString series;
        Dimensions dimensions;
        QStringList keys;
        int line = 0;
    };

    QString drawnCupKey(const QString& series, double fw)
    {
        return series + u'|' + shown(fw);
    }

    const QRegularExpression& drawnCupPattern()
    {
        static const QRegularExpression pattern(QStringLiteral("^(HK|BK)(\\d\\d)(\\d\\d)$"));
        return pattern;
    }

} // namespace

void read(Table& table, const QString& fileName, const QString& text)
{
    const QStringList lines = text.split(u'\n');
    QStringList header;
    QString widthLabel;
    bool drawnCup = false;
    std::vector<Row> rows;
    QSet<QString> seen; // keys of this file's rows so far
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        const int lineNumber = i + 1;
        auto problem = [&](const QString& what) {
            table.problems << QStringLiteral("%1:%2: %3").arg(fileName).arg(lineNumber).arg(what);
        };
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u'\t');
        if (header.isEmpty()) {
            header = fields;
            drawnCup = header == QStringList { "series", "Fw", "D" };
            const bool plain = header.size() == 5 && header.mid(0, 4) == QStringList { "series", "bore", "d", "D" }
                && QStringList { "B", "T", "H" }.contains(header[4]);
            if (!drawnCup && !plain) {
                problem(QStringLiteral("header is neither \"series bore d D B|T|H\" nor \"series Fw D\""));
                return;
            }
            widthLabel = drawnCup ? QStringLiteral("C") : header[4];
            continue;
        }
        if (fields.size() != header.size()) {
            problem(QStringLiteral("%1 fields, the header has %2").arg(fields.size()).arg(header.size()));
            continue;
        }
        Row row;
        row.line = lineNumber;
        row.series = fields[0];
        bool okBore = false, okOutside = false, okWidth = true;
        Dimensions& d = row.dimensions;
        d.widthLabel = widthLabel;
        if (drawnCup) {
            d.boreLabel = QStringLiteral("Fw");
            d.bore = number(fields[1], &okBore);
            d.outside = number(fields[2], &okOutside);
        } else {
            d.boreLabel = QStringLiteral("d");
            d.bore = number(fields[2], &okBore);
            d.outside = number(fields[3], &okOutside);
            d.width = number(fields[4], &okWidth);
        }
        if (!okBore || !okOutside || !okWidth) {
            problem(QStringLiteral("a size is not a positive number"));
            continue;
        }
        if (d.bore >= d.outside) {
            problem(QStringLiteral("%1 %2 is not below D %3").arg(d.boreLabel, shown(d.bore), shown(d.outside)));
            continue;
        }
        if (!drawnCup && boreOfCode(fields[1]) != d.bore) {
            problem(QStringLiteral("bore code %1 does not stand for d %2").arg(fields[1], shown(d.bore)));
            continue;
        }
        bool duplicate = false;
        for (const QString& series : fields[0].split(u',')) {
            const QString k = drawnCup ? drawnCupKey(series, d.bore) : series + fields[1];
            if (series.isEmpty() || table.byDesignation.contains(k) || table.drawnCupOutside.contains(k)
                || seen.contains(k)) {
                problem(QStringLiteral("%1 is already in the tables").arg(k));
                duplicate = true;
            }
            row.keys << k;
            seen.insert(k);
        }
        if (!duplicate)
            rows.push_back(row);
    }
    if (header.isEmpty())
        table.problems << QStringLiteral("%1: no header").arg(fileName);

    // Along a series a larger bore never has a smaller D or width: a typed digit too few or too
    // many shows here.
    QMap<QString, std::vector<const Row*>> bySeries;
    for (const Row& row : rows)
        bySeries[row.series].push_back(&row);
    QSet<int> shrinking;
    for (auto& series : bySeries) {
        std::stable_sort(series.begin(), series.end(),
            [](const Row* a, const Row* b) { return a->dimensions.bore < b->dimensions.bore; });
        for (size_t k = 1; k < series.size(); ++k) {
            const Dimensions& a = series[k - 1]->dimensions;
            const Dimensions& b = series[k]->dimensions;
            if (b.bore == a.bore || b.outside < a.outside || b.width < a.width) {
                table.problems << QStringLiteral("%1:%2: %3 %4 × %5 × %6 after %3 %7 × %8 × %9 on line %10")
                                      .arg(fileName)
                                      .arg(series[k]->line)
                                      .arg(series[k]->series, shown(b.bore), shown(b.outside), shown(b.width),
                                          shown(a.bore), shown(a.outside), shown(a.width))
                                      .arg(series[k - 1]->line);
                shrinking << series[k]->line;
            }
        }
    }
    for (const Row& row : rows) {
        if (shrinking.contains(row.line))
            continue;
        for (const QString& k : row.keys) {
            if (row.dimensions.boreLabel == u"Fw")
                table.drawnCupOutside.insert(k, row.dimensions.outside);
            else
                table.byDesignation.insert(k, row.dimensions);
        }
    }
}

QStringList builtInFiles()
{
    return Files;
}

const Table& builtIn()
{
    static const Table table = [] {
        initDimensionResources();
        Table t;
        for (const QString& name : Files) {
            QFile file(QStringLiteral(":/dimensions/") + name);
            if (!file.open(QIODevice::ReadOnly)) {
                t.problems << QStringLiteral("%1: not built into the program").arg(name);
                continue;
            }
            read(t, name, QString::fromUtf8(file.readAll()));
        }
        return t;
    }();
    return table;
}

std::optional<Dimensions> of(const QString& basicDesignation)
{
    const Table& table = builtIn();
    const QString k = key(basicDesignation);
    if (const auto it = table.byDesignation.constFind(k); it != table.byDesignation.constEnd())
        return *it;
    // Drawn cups carry their size: HK2016 is Fw 20, width 16; the table gives D.
    const QRegularExpressionMatch m = drawnCupPattern().match(k);
    if (!m.hasMatch())
        return std::nullopt;
    const double fw = m.captured(2).toInt();
    const double width = m.captured(3).toInt();
    const auto outside = table.drawnCupOutside.constFind(drawnCupKey(m.captured(1), fw));
    if (outside == table.drawnCupOutside.constEnd() || width <= 0)
        return std::nullopt;
    return Dimensions { QStringLiteral("Fw"), fw, *outside, QStringLiteral("C"), width };
}

void attach(Decoder::Decoding& decoding)
{
    QList<Decoder::DecodedPart>& parts = decoding.parts;
    const QString& typed = decoding.designation;
    qsizetype cursor = 0;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        Decoder::DecodedPart& part = parts[i];
        const qsizetype at = typed.indexOf(part.text, cursor);
        if (at >= 0)
            cursor = at + part.text.size();
        if (part.kind != Decoder::PartKind::Basic)
            continue;
        const bool digitFollows = at >= 0 && cursor < typed.size() && typed[cursor].isDigit();
        const bool runsOn = digitFollows && i + 1 < parts.size() && parts[i + 1].kind == Decoder::PartKind::Unknown;
        part.dimensions = runsOn ? std::nullopt : of(part.text);
        if (part.dimensions)
            part.explanation += QStringLiteral("外形尺寸：%1。").arg(text(*part.dimensions));
    }
}

QString text(const Dimensions& d)
{
    const QString bore = d.boreLabel == u"Fw" ? QStringLiteral("滚针组内径") : QStringLiteral("内径");
    const QString width = d.widthLabel == u"T" ? QStringLiteral("总宽度")
        : d.widthLabel == u"H"                 ? QStringLiteral("高度")
                                               : QStringLiteral("宽度");
    return QStringLiteral("%1 %2 %3 mm，外径 D %4 mm，%5 %6 %7 mm")
        .arg(bore, d.boreLabel, shown(d.bore), shown(d.outside), width, d.widthLabel, shown(d.width));
}

QString boreCell(const std::optional<Dimensions>& d)
{
    if (!d)
        return {};
    return d->boreLabel == u"d" ? shown(d->bore) : d->boreLabel + u' ' + shown(d->bore);
}

QString outsideCell(const std::optional<Dimensions>& d)
{
    return d ? shown(d->outside) : QString();
}

QString widthCell(const std::optional<Dimensions>& d)
{
    return d ? d->widthLabel + u' ' + shown(d->width) : QString();
}

} // namespace BearingDimensions
