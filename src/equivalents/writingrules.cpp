#include "writingrules.h"

#include <QList>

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
    };

    const QList<OtherSeries>& otherSeries()
    {
        static const QList<OtherSeries> table {
            { QStringLiteral("IKO"), words("HK BK"),
                QStringLiteral("IKO 冲压外圈滚针轴承不用 HK/BK 基本代号（另有 TA、TLA 等系列），须按尺寸另查") },
            { QStringLiteral("NSK"), words("HK BK"),
                QStringLiteral("NSK 公制冲压外圈滚针轴承用 FJ 系列代号（如 FJ-2016），不用 HK/BK，须按尺寸另查") },
        };
        return table;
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
    return basic;
}

QString otherSeriesNote(const QString& brand, const QString& basic)
{
    for (const OtherSeries& row : otherSeries()) {
        if (row.brand.compare(brand.trimmed(), Qt::CaseInsensitive) != 0)
            continue;
        for (const QString& series : row.series) {
            if (basic.startsWith(series, Qt::CaseInsensitive) && basic.size() > series.size()
                && basic.at(series.size()).isDigit())
                return row.note;
        }
    }
    return QString();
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
