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

    struct Family
    {
        const char* file;
        const char16_t* bearingType;
    };
    // The bearing types are those the decoder gives the basic designations of each family.
    const Family Families[] = {
        { "deep_groove_ball.tsv", u"深沟球轴承" },
        { "angular_contact_ball.tsv", u"角接触球轴承" },
        { "self_aligning_ball.tsv", u"调心球轴承" },
        { "cylindrical_roller.tsv", u"圆柱滚子轴承" },
        { "spherical_roller.tsv", u"调心滚子轴承" },
        { "toroidal_roller.tsv", u"圆环滚子轴承" },
        { "tapered_roller.tsv", u"圆锥滚子轴承" },
        { "tapered_roller_inch.tsv", u"圆锥滚子轴承（英制）" },
        { "thrust_ball.tsv", u"推力球轴承" },
        { "spherical_roller_thrust.tsv", u"推力滚子轴承" },
        { "needle_roller.tsv", u"滚针轴承" },
        { "needle_roller_without_inner_ring.tsv", u"滚针轴承" },
        { "drawn_cup_needle.tsv", u"滚针轴承" },
        { "insert_ball.tsv", u"外球面轴承" },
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
        static const int smallBores[] = { 10, 12, 15, 17 };
        return n < 4 ? smallBores[n] : (n <= 96 ? n * 5 : 0);
    }

    double number(const QString& text, bool* ok)
    {
        // The tables write plain decimals ("25", "52.5"): read without the locale's parser, as
        // one division of two exact numbers, which rounds as that parser does. Anything else
        // goes to the parser.
        constexpr int MostDigits = 15; // below 2^53: the integer is exact
        static constexpr double Powers[] = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13,
            1e14, 1e15 };
        qint64 whole = 0;
        int digits = 0, decimals = -1;
        bool plain = !text.isEmpty() && !(text.size() > 1 && text[0] == u'0' && text[1] != u'.');
        for (const QChar c : text) {
            if (!plain)
                break;
            if (c >= u'0' && c <= u'9') {
                whole = whole * 10 + (c.unicode() - u'0');
                decimals += decimals >= 0 ? 1 : 0;
                plain = ++digits <= MostDigits;
            } else {
                plain = c == u'.' && decimals < 0 && digits > 0;
                decimals = 0;
            }
        }
        if (plain && decimals != 0) {
            const double v = double(whole) / Powers[qMax(decimals, 0)];
            *ok = v > 0;
            return v;
        }
        const double v = QLocale::c().toDouble(text, ok);
        *ok = *ok && std::isfinite(v) && v > 0;
        return v;
    }

    QString shown(double v)
    {
        // Whole millimetres, as most sizes are, written as the integer they are: the text the
        // general formatter gives, at a fraction of its work.
        if (v >= 1 && v < 1e9 && v == std::floor(v))
            return QString::number(qint64(v));
        return QString::number(v, 'g', 10);
    }

    struct Row
    {
        QString series;
        Dimensions dimensions;
        QStringList keys;
        int line = 0;
    };

    // The series of a row's first column: one, or several parted by commas ("62,62-2Z").
    QStringList seriesOf(const QString& column)
    {
        return column.contains(u',') ? column.split(u',') : QStringList { column };
    }

    QString drawnCupKey(const QString& series, double fw)
    {
        return series + u'|' + shown(fw);
    }

    const QRegularExpression& drawnCupPattern()
    {
        static const QRegularExpression pattern(QStringLiteral("^(HK|BK)(\\d\\d)(\\d\\d)$"));
        return pattern;
    }

    enum class Layout { Plain, WithoutInnerRing, DrawnCup, InchSet };

    std::optional<Layout> layoutOf(const QStringList& header)
    {
        if (header == QStringList { "series", "Fw", "D" })
            return Layout::DrawnCup;
        if (header == QStringList { "series", "bore", "Fw", "D", "C" })
            return Layout::WithoutInnerRing;
        if (header == QStringList { "cone", "cup", "d", "D", "T" })
            return Layout::InchSet;
        if (header.size() == 5 && header.mid(0, 4) == QStringList { "series", "bore", "d", "D" }
            && QStringList { "B", "T", "H" }.contains(header[4]))
            return Layout::Plain;
        return std::nullopt;
    }

    // The keys an inch set is found by: cone/cup, and cone/last two digits of the cup where the
    // cup's number is the cone's but for them (LM11949/LM11910, LM11949/10).
    QStringList inchKeys(const QString& cone, const QString& cup)
    {
        QStringList keys { cone + u'/' + cup };
        if (cone.size() == cup.size() && cone.size() > 2 && cone.chopped(2) == cup.chopped(2))
            keys << cone + u'/' + cup.right(2);
        return keys;
    }

} // namespace

void read(Table& table, const QString& fileName, const QString& text, const QString& bearingType)
{
    const QStringList lines = text.split(u'\n');
    QStringList header;
    std::optional<Layout> layout;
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
            layout = layoutOf(header);
            if (!layout) {
                problem(QStringLiteral("header is none of \"series bore d D B|T|H\", \"series bore Fw D C\", "
                                       "\"series Fw D\" and \"cone cup d D T\""));
                return;
            }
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
        const bool drawnCup = *layout == Layout::DrawnCup;
        d.boreLabel = drawnCup || *layout == Layout::WithoutInnerRing ? QStringLiteral("Fw") : QStringLiteral("d");
        d.widthLabel = drawnCup ? QStringLiteral("C") : header.last();
        const int boreColumn = drawnCup ? 1 : 2;
        d.bore = number(fields[boreColumn], &okBore);
        d.outside = number(fields[boreColumn + 1], &okOutside);
        if (!drawnCup)
            d.width = number(fields[4], &okWidth);
        if (!okBore || !okOutside || !okWidth) {
            problem(QStringLiteral("a size is not a positive number"));
            continue;
        }
        if (d.bore >= d.outside) {
            problem(QStringLiteral("%1 %2 is not below D %3").arg(d.boreLabel, shown(d.bore), shown(d.outside)));
            continue;
        }
        if (*layout == Layout::Plain && boreOfCode(fields[1]) != d.bore) {
            problem(QStringLiteral("bore code %1 does not stand for d %2").arg(fields[1], shown(d.bore)));
            continue;
        }
        // Fw is the raceway of the inner ring the bearing is sold without: larger than its bore.
        if (*layout == Layout::WithoutInnerRing && !(boreOfCode(fields[1]) > 0 && boreOfCode(fields[1]) < d.bore)) {
            problem(QStringLiteral("Fw %1 is not above the bore of code %2").arg(shown(d.bore), fields[1]));
            continue;
        }
        if (fields[0].isEmpty() || fields[0].startsWith(u',') || fields[0].endsWith(u',')
            || fields[0].contains(QLatin1String(",,")) || fields[1].isEmpty()) {
            problem(QStringLiteral("an empty name in the first two columns"));
            continue;
        }
        QStringList keys;
        if (*layout == Layout::InchSet) {
            row.series.clear(); // part numbers make no series to compare sizes along
            keys = inchKeys(fields[0], fields[1]);
        } else {
            for (const QString& series : seriesOf(fields[0]))
                keys << (drawnCup ? drawnCupKey(series, d.bore) : series + fields[1]);
        }
        bool duplicate = false;
        for (const QString& k : keys) {
            if (table.byDesignation.contains(k) || table.drawnCupOutside.contains(k) || seen.contains(k)) {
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
    // many shows here. Each series of a row is compared on its own.
    QMap<QString, std::vector<const Row*>> bySeries;
    for (const Row& row : rows) {
        if (row.series.isEmpty())
            continue;
        for (const QString& series : seriesOf(row.series))
            bySeries[series].push_back(&row);
    }
    QSet<int> shrinking;
    for (auto it = bySeries.begin(); it != bySeries.end(); ++it) {
        auto& series = it.value();
        std::stable_sort(series.begin(), series.end(),
            [](const Row* a, const Row* b) { return a->dimensions.bore < b->dimensions.bore; });
        for (size_t k = 1; k < series.size(); ++k) {
            const Dimensions& a = series[k - 1]->dimensions;
            const Dimensions& b = series[k]->dimensions;
            if (b.bore == a.bore || b.outside < a.outside || b.width < a.width) {
                if (shrinking.contains(series[k]->line))
                    continue; // told for another series of the same row
                table.problems << QStringLiteral("%1:%2: %3 %4 × %5 × %6 after %3 %7 × %8 × %9 on line %10")
                                      .arg(fileName)
                                      .arg(series[k]->line)
                                      .arg(it.key(), shown(b.bore), shown(b.outside), shown(b.width), shown(a.bore),
                                          shown(a.outside), shown(a.width))
                                      .arg(series[k - 1]->line);
                shrinking << series[k]->line;
            }
        }
    }
    for (const Row& row : rows) {
        if (shrinking.contains(row.line))
            continue;
        const bool drawnCup = *layout == Layout::DrawnCup;
        for (const QString& k : row.keys) {
            if (drawnCup)
                table.drawnCupOutside.insert(k, row.dimensions.outside);
            else
                table.byDesignation.insert(k, row.dimensions);
        }
        Entry entry;
        entry.bearingType = bearingType;
        entry.dimensions = row.dimensions;
        entry.widthInDesignation = drawnCup;
        if (drawnCup || *layout == Layout::InchSet)
            entry.designations = drawnCup ? row.series.split(u',') : QStringList { row.keys.first() };
        else
            entry.designations = row.keys;
        table.entries << entry;
    }
}

QStringList builtInFiles()
{
    QStringList files;
    for (const Family& family : Families)
        files << QLatin1String(family.file);
    return files;
}

const Table& builtIn()
{
    static const Table table = [] {
        initDimensionResources();
        Table t;
        for (const Family& family : Families) {
            const QString name = QLatin1String(family.file);
            QFile file(QStringLiteral(":/dimensions/") + name);
            if (!file.open(QIODevice::ReadOnly)) {
                t.problems << QStringLiteral("%1: not built into the program").arg(name);
                continue;
            }
            read(t, name, QString::fromUtf8(file.readAll()), QString::fromUtf16(family.bearingType));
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
        // The code is the text as typed, or the designation written today for an old number.
        part.dimensions = runsOn ? std::nullopt : of(part.code);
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
