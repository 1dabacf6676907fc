#include "olddesignation.h"

#include "basicdesignation.h"

#include <QStringList>

namespace OldDesignation {

namespace {

    // One row of the old standard's table: width series (0 for none written), construction
    // digits and type digit, then each diameter series digit with the series written before
    // the bore code today ("2=62 3=63"). The bore code is the same in both systems.
    struct Rule
    {
        char width;
        const char* construction;
        char type;
        const char* series;
        const char* suffix;
        const char* bearingType;
        const char* constructionMeaning; // empty for the plain bearing
    };

    // Only what the old standard's tables give; a number of no row here is not read.
    const Rule Rules[] = {
        // Deep groove ball bearings: type 0, left out when nothing stands before it (204).
        { 0, "", '0', "1=60 2=62 3=63 4=64", "", "深沟球轴承", "" },
        { 0, "6", '0', "1=60 2=62 3=63 4=64", "-Z", "深沟球轴承", "一面带防尘盖" },
        { 0, "8", '0', "1=60 2=62 3=63 4=64", "-2Z", "深沟球轴承", "两面带防尘盖" },
        { 0, "16", '0', "1=60 2=62 3=63 4=64", "-RS", "深沟球轴承", "一面带密封圈" },
        { 0, "18", '0', "1=60 2=62 3=63 4=64", "-2RS", "深沟球轴承", "两面带密封圈" },
        { 0, "5", '0', "1=60 2=62 3=63 4=64", "N", "深沟球轴承", "外圈有止动槽" },
        { 0, "15", '0', "1=60 2=62 3=63 4=64", "NR", "深沟球轴承", "外圈有止动槽并带止动环" },
        { '7', "00", '0', "1=160", "", "深沟球轴承", "" },
        { '1', "00", '0', "9=619 8=618", "", "深沟球轴承", "" },
        // Angular contact ball bearings: type 6, the construction gives the contact angle.
        { 0, "3", '6', "1=70 2=72 3=73", "C", "角接触球轴承", "接触角 15°" },
        { 0, "4", '6', "1=70 2=72 3=73", "AC", "角接触球轴承", "接触角 25°" },
        { 0, "6", '6', "2=72 3=73", "B", "角接触球轴承", "接触角 40°" },
        { 0, "17", '6', "2=QJ2 3=QJ3", "", "角接触球轴承", "四点接触" },
        // Cylindrical roller bearings: type 2, the construction gives the ribs.
        { 0, "", '2', "2=N2 3=N3 5=N22 6=N23", "", "圆柱滚子轴承", "外圈无挡边" },
        { 0, "3", '2', "2=NU2 3=NU3 5=NU22 6=NU23", "", "圆柱滚子轴承", "内圈无挡边" },
        { 0, "4", '2', "2=NJ2 3=NJ3 5=NJ22 6=NJ23", "", "圆柱滚子轴承", "内圈单挡边" },
        { 0, "9", '2', "2=NUP2 3=NUP3", "", "圆柱滚子轴承", "内圈单挡边并带平挡圈" },
        { 0, "1", '2', "2=NF2 3=NF3", "", "圆柱滚子轴承", "外圈单挡边" },
        { '3', "18", '2', "1=NN30", "K", "圆柱滚子轴承", "双列、1:12 圆锥内孔" },
        // Spherical roller bearings: type 3; 11 before it is the 1:12 tapered bore.
        { 0, "", '3', "5=222 6=223", "", "调心滚子轴承", "" },
        { 0, "11", '3', "5=222 6=223", "K", "调心滚子轴承", "1:12 圆锥内孔" },
        // Self-aligning ball bearings: type 1.
        { 0, "", '1', "2=12 3=13 5=22 6=23", "", "调心球轴承", "" },
        { 0, "11", '1', "2=12 3=13", "K", "调心球轴承", "1:12 圆锥内孔" },
        // Tapered roller bearings: type 7.
        { 0, "", '7', "2=302 3=303 5=322 6=323", "", "圆锥滚子轴承", "" },
        { 0, "2", '7', "3=313", "", "圆锥滚子轴承", "大锥角" },
        { '2', "00", '7', "1=320", "", "圆锥滚子轴承", "" },
        // Thrust ball bearings: type 8; 3 before it is the double-direction bearing.
        { 0, "", '8', "1=511 2=512 3=513 4=514", "", "推力球轴承", "单向" },
        { 0, "3", '8', "2=522 3=523 4=524", "", "推力球轴承", "双向" },
    };

    // The series written today for a diameter series digit, or empty.
    QString seriesOf(const Rule& rule, char diameter)
    {
        for (const QString& pair : QString::fromLatin1(rule.series).split(u' ')) {
            if (pair.front() == QChar::fromLatin1(diameter))
                return pair.mid(2);
        }
        return QString();
    }

    QString diameterName(char diameter)
    {
        switch (diameter) {
        case '1':
            return QStringLiteral("特轻系列");
        case '2':
            return QStringLiteral("轻系列");
        case '3':
            return QStringLiteral("中系列");
        case '4':
            return QStringLiteral("重系列");
        case '5':
            return QStringLiteral("轻宽系列");
        case '6':
            return QStringLiteral("中宽系列");
        default:
            return QString();
        }
    }

} // namespace

std::optional<Modern> modernOf(const QString& digits)
{
    const qsizetype n = digits.size();
    if (n < 3 || n > 7)
        return std::nullopt;
    for (const QChar c : digits) {
        if (!c.isDigit())
            return std::nullopt;
    }
    const QStringView bore = QStringView(digits).right(2);
    if (bore.toInt() > 96)
        return std::nullopt;
    // Three digits: the deep groove ball bearing's type 0 is not written (205).
    const char diameter = char(digits[n - 3].unicode());
    const char type = n == 3 ? '0' : char(digits[n - 4].unicode());
    const char width = n == 7 ? char(digits[0].unicode()) : 0;
    const QString construction = n <= 4 ? QString() : digits.mid(n == 7 ? 1 : 0, n == 7 ? 2 : n - 4);
    for (const Rule& rule : Rules) {
        if (rule.width != width || rule.type != type || construction != QLatin1String(rule.construction))
            continue;
        const QString series = seriesOf(rule, diameter);
        if (series.isEmpty())
            return std::nullopt;
        // A deep groove ball bearing with nothing before its type 0 is written without it.
        if (type == '0' && n == 4)
            return std::nullopt;
        Modern m;
        m.basic = series + bore.toString();
        m.suffixes = QLatin1String(rule.suffix);
        m.bearingType = QString::fromUtf8(rule.bearingType);
        QStringList clauses;
        if (width)
            clauses << QStringLiteral("宽度系列 %1").arg(QChar::fromLatin1(width));
        if (!construction.isEmpty() && *rule.constructionMeaning)
            clauses << QStringLiteral("结构代号 %1（%2）").arg(construction, QString::fromUtf8(rule.constructionMeaning));
        else if (*rule.constructionMeaning)
            clauses << QString::fromUtf8(rule.constructionMeaning);
        clauses << (n == 3 ? QStringLiteral("类型代号 0 省略（%1）").arg(m.bearingType)
                           : QStringLiteral("类型代号 %1（%2）").arg(QChar::fromLatin1(type)).arg(m.bearingType));
        const QString name = diameterName(diameter);
        clauses << (name.isEmpty() ? QStringLiteral("直径系列 %1").arg(QChar::fromLatin1(diameter))
                                   : QStringLiteral("直径系列 %1（%2）").arg(QChar::fromLatin1(diameter)).arg(name));
        clauses << QStringLiteral("内径代号 %1（%2 mm）").arg(bore).arg(BasicDesignation::boreOf(QStringLiteral("00") + bore.toString()));
        m.meaning = clauses.join(QStringLiteral("，"));
        return m;
    }
    return std::nullopt;
}

QString modernSuffixOfPrefix(const QString& code)
{
    static const struct
    {
        const char* old;
        const char* modern;
    } Classes[] = { { "E", "/P6" }, { "D", "/P5" }, { "C", "/P4" }, { "B", "/P2" }, { "2G", "/C2" }, { "3G", "/C3" },
        { "4G", "/C4" }, { "5G", "/C5" }, { "3E", "/P63" } };
    for (const auto& c : Classes) {
        if (code == QLatin1String(c.old))
            return QLatin1String(c.modern);
    }
    return QString();
}

} // namespace OldDesignation
