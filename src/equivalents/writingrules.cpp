#include "writingrules.h"

#include <QList>
#include <QRegularExpression>

#include <algorithm>
#include <tuple>

namespace Equivalents {

namespace {

    QStringList words(const char* text)
    {
        return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }

    // The national standard and the makers that follow it store their codes with their own
    // separator ("-2RS", "/C3"), so nothing is added between them.
    WritingRule national(const QString& brand)
    {
        return { brand, QString(), FirstSuffixJoin::None, QString(),
            words("precision clearance vibration stabilised lubrication set"), {},
            words("design angle bore seal shield snapring cage precision set clearance vibration stabilised lubrication") };
    }

    const QList<WritingRule>& rules()
    {
        static const QList<WritingRule> table {
            { QStringLiteral("SKF"), QStringLiteral(" "), FirstSuffixJoin::DashBeforeSeal, QString(),
                words("precision clearance vibration stabilised lubrication set"), words("Q W33"),
                words("design angle bore seal shield snapring cage precision clearance vibration set stabilised "
                      "lubrication") },
            { QStringLiteral("FAG"), QString(), FirstSuffixJoin::Dash, QStringLiteral("-"), {}, {},
                words("design angle bore seal shield snapring cage precision clearance stabilised lubrication set") },
            { QStringLiteral("INA"), QString(), FirstSuffixJoin::Dash, QStringLiteral("-"), {}, {},
                words("design angle bore seal shield snapring cage precision clearance stabilised lubrication") },
            // The lubrication groove before the clearance: NSK 22220CAME4C3, NTN 22220EMKD1C3.
            { QStringLiteral("NSK"), QString(), FirstSuffixJoin::None, QString(), {}, {},
                words("design angle cage seal shield snapring bore lubrication set clearance precision stabilised") },
            { QStringLiteral("NTN"), QString(), FirstSuffixJoin::None, QString(), {}, {},
                words("design angle cage seal shield snapring bore lubrication set clearance precision stabilised") },
            { QStringLiteral("KOYO"), QString(), FirstSuffixJoin::DashBeforeDigit, QString(), {}, {},
                words("design angle cage seal shield snapring bore lubrication set clearance precision stabilised") },
            { QStringLiteral("NACHI"), QString(), FirstSuffixJoin::DashBeforeDigit, QString(), {}, {},
                words("design angle cage seal shield snapring bore lubrication set clearance precision stabilised") },
            // Running accuracy before the clearance: TIMKEN writes C08 C3.
            { QStringLiteral("TIMKEN"), QString(), FirstSuffixJoin::None, QString(), {}, {},
                words("bore design cage lubrication precision clearance stabilised") },
            { QStringLiteral("IKO"), QString(), FirstSuffixJoin::None, QString(), {}, {},
                words("design seal cage clearance precision") },
            national(QStringLiteral("GB/T 272")),
            national(QStringLiteral("ZWZ")),
            national(QStringLiteral("HRB")),
            national(QStringLiteral("LYC")),
        };
        return table;
    }

    struct OtherSeries
    {
        QString brand;
        QStringList series;
        QString note;
        bool none = false; // the brand has no designation for the series at all
    };

    const QList<OtherSeries>& otherSeries()
    {
        static const QList<OtherSeries> table {
            { QStringLiteral("IKO"), words("HK BK"),
                QStringLiteral("IKO 冲压外圈滚针轴承不用 HK/BK 基本代号（另有 TA、TLA 等系列），须按尺寸另查") },
            { QStringLiteral("NSK"), words("HK BK"),
                QStringLiteral("NSK 公制冲压外圈滚针轴承用 FJ 系列代号（如 FJ-2016），不用 HK/BK，须按尺寸另查") },
            // Insert bearings: SKF's Y-bearings and the others' UC family share the ISO 9628 sizes,
            // not the seals.
            { QStringLiteral("SKF"), words("UC UK UEL SB SA"),
                QStringLiteral("SKF 外球面轴承用 Y 轴承代号：与 UC2.. 相近的是 YAR 2..-2F（同为顶丝锁紧、内圈两侧加宽，尺寸相同；"
                               "SKF 为标准密封外加钢板挡圈，订货须写 -2F 或 -2RF），与 UK2.. 相近的是 YSA 2..-2FK；须按型录核对") },
        };
        static const QString yarNote = QStringLiteral(
            "与 SKF YAR 2..-2F 相近的是 UC2..：同为顶丝锁紧、内圈两侧加宽，尺寸相同；SKF 的 2F 是标准密封外加钢板挡圈，"
            "密封结构不同，须按型录核对");
        static const QString otherYNote = QStringLiteral(
            "%1 没有与 SKF YAT、YET、YEL、YSA 直接对应的型号写法，须按锁紧方式（顶丝、偏心套、紧定套）和尺寸另查");
        static const QList<OtherSeries> yBearings = [] {
            QList<OtherSeries> rows = table;
            for (const char* brand : { "NSK", "NTN", "KOYO", "NACHI", "GB/T 272" }) {
                const QString name = QString::fromLatin1(brand);
                rows.append({ name, words("YAR"), yarNote });
                rows.append({ name, words("YAT YET YEL YSA"), otherYNote.arg(name), true });
            }
            for (const char* brand : { "SKF", "NSK", "NTN", "KOYO", "NACHI", "GB/T 272" }) {
                const QString name = QString::fromLatin1(brand);
                rows.append({ name, words("GRAE"),
                    QStringLiteral("%1 没有与 Schaeffler GRAE 直接对应的型号写法，须按锁紧方式（偏心套）和尺寸另查").arg(name), true });
            }
            return rows;
        }();
        return yBearings;
    }

    // The series followed by a two-digit bore code and nothing else: "61805", not "618/8" or "61805A".
    bool isSeriesSize(const QString& basic, const QString& series)
    {
        return basic.size() == series.size() + 2 && basic.startsWith(series) && basic.at(series.size()).isDigit()
            && basic.at(series.size() + 1).isDigit();
    }

} // namespace

QString basicAt(const QString& brand, const QString& basic)
{
    // Series a maker writes shorter than ISO 15 does: the standard series, the short one, the makers.
    static const QList<std::tuple<QString, QString, QStringList>> shortSeries {
        { QStringLiteral("618"), QStringLiteral("68"), words("NSK NTN KOYO") },
        { QStringLiteral("619"), QStringLiteral("69"), words("NSK NTN KOYO") },
    };
    for (const auto& [standardSeries, writtenSeries, brands] : shortSeries) {
        QString standard = basic;
        if (isSeriesSize(basic, writtenSeries))
            standard = standardSeries + basic.mid(writtenSeries.size());
        if (!isSeriesSize(standard, standardSeries))
            continue;
        const bool shortHere = std::any_of(brands.cbegin(), brands.cend(),
            [&](const QString& b) { return b.compare(brand.trimmed(), Qt::CaseInsensitive) == 0; });
        return shortHere ? writtenSeries + standard.mid(standardSeries.size()) : standard;
    }
    // Insert bearings of the same locking and sizes under each maker's letters: SKF's YAR 2..
    // and the UC2.. of the others (bore codes 03 to 12, the sizes SKF's tables confirm).
    static const QStringList ucMakers { QStringLiteral("NSK"), QStringLiteral("NTN"), QStringLiteral("KOYO"),
        QStringLiteral("NACHI"), QStringLiteral("GB/T 272") };
    const auto insertAs = [&](const QString& from, const QString& to) -> QString {
        if (!isSeriesSize(basic, from))
            return QString();
        const int bore = basic.right(2).toInt();
        return bore >= 3 && bore <= 12 ? to + basic.right(2) : QString();
    };
    const bool toSkf = brand.trimmed().compare(QStringLiteral("SKF"), Qt::CaseInsensitive) == 0;
    const bool toUc = std::any_of(ucMakers.cbegin(), ucMakers.cend(),
        [&](const QString& b) { return b.compare(brand.trimmed(), Qt::CaseInsensitive) == 0; });
    if (const QString y = toSkf ? insertAs(QStringLiteral("UC2"), QStringLiteral("YAR2")) : QString(); !y.isEmpty())
        return y;
    if (const QString uc = toUc ? insertAs(QStringLiteral("YAR2"), QStringLiteral("UC2")) : QString(); !uc.isEmpty())
        return uc;
    // Inch bores: SKF writes whole inches and sixteenths (YAR 207-104: 1 4/16 in), the UC family
    // sixteenths only (UC207-20).
    static const QRegularExpression yarInch(QStringLiteral("^YAR(2\\d\\d)-([1-9])(\\d\\d)$"));
    static const QRegularExpression ucInch(QStringLiteral("^UC(2\\d\\d)-(\\d\\d)$"));
    if (const QRegularExpressionMatch m = yarInch.match(basic); toUc && m.hasMatch() && m.captured(3).toInt() < 16)
        return QStringLiteral("UC%1-%2").arg(m.captured(1)).arg(m.captured(2).toInt() * 16 + m.captured(3).toInt(), 2, 10, QLatin1Char('0'));
    if (const QRegularExpressionMatch m = ucInch.match(basic); toSkf && m.hasMatch() && m.captured(2).toInt() >= 16)
        return QStringLiteral("YAR%1-%2%3").arg(m.captured(1)).arg(m.captured(2).toInt() / 16).arg(m.captured(2).toInt() % 16, 2, 10, QLatin1Char('0'));
    return basic;
}

namespace {

    QString seriesNote(const QString& brand, const QString& basic, bool none)
    {
        for (const OtherSeries& row : otherSeries()) {
            if (row.none != none || row.brand.compare(brand.trimmed(), Qt::CaseInsensitive) != 0)
                continue;
            for (const QString& series : row.series) {
                if (basic.startsWith(series, Qt::CaseInsensitive) && basic.size() > series.size()
                    && basic.at(series.size()).isDigit())
                    return row.note;
            }
        }
        return QString();
    }

} // namespace

QString noSeriesNote(const QString& brand, const QString& basic)
{
    return seriesNote(brand, basic, true);
}

QString otherSeriesNote(const QString& brand, const QString& basic)
{
    return seriesNote(brand, basic, false);
}

const WritingRule* writingRule(const QString& brand)
{
    for (const WritingRule& rule : rules()) {
        if (rule.brand.compare(brand.trimmed(), Qt::CaseInsensitive) == 0)
            return &rule;
    }
    return nullptr;
}

QString keyFamily(const QString& key)
{
    const QStringList parts = key.split(QLatin1Char('.'));
    if (parts.size() > 1 && parts.at(0) == QLatin1String("lubrication") && parts.at(1) == QLatin1String("groove"))
        return QStringLiteral("lubrication");
    return parts.value(0);
}

} // namespace Equivalents
