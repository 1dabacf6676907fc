#include "basicdesignation.h"

#include <QStringList>
#include <optional>

namespace BasicDesignation {

namespace {

    const QString Cylindrical = QStringLiteral("圆柱滚子轴承");
    const QString Needle = QStringLiteral("滚针轴承");
    const QString Taper = QStringLiteral("圆锥滚子轴承");
    const QString DeepGroove = QStringLiteral("深沟球轴承");
    const QString AngularContact = QStringLiteral("角接触球轴承");
    const QString SelfAligningBall = QStringLiteral("调心球轴承");
    const QString Spherical = QStringLiteral("调心滚子轴承");
    const QString ThrustBall = QStringLiteral("推力球轴承");
    const QString ThrustRoller = QStringLiteral("推力滚子轴承");
    const QString Insert = QStringLiteral("外球面轴承");

    const QString InchTaper = QStringLiteral("圆锥滚子轴承（英制）");

    // How the digits after the type letters are read.
    enum class Family {
        Iso, // series and bore code (NU 2210: bore 10 x 5)
        FwWidth, // roller set diameter / width in mm, written with a slash (NK 40/20)
        DrawnCup, // two digits Fw, two digits width (HK 2020)
        ThrustSizes, // bore then outside diameter (AXK 4060, AXK 100135)
        TrackBore, // bore in mm, then optionally the outside diameter (NATR 8, NUTR 1542)
        TrackOutside, // outside diameter in mm (KR 16)
    };

    // Insert bearings: the letters say how the inner ring is locked on the shaft; the digits are
    // series 2 or 3 and a bore code, the sizes of ISO 9628 and GB/T 3882.
    struct InsertSeries
    {
        const char* letters;
        const char16_t* locking;
        const char* makers; // blank-separated; empty for the series every maker writes
        int inchDigits; // digits of an inch bore after a dash: 2 (UC205-16), 3 (YAR 207-104), 0 none
        bool boreInMm = false; // the digits are the bore in millimetres (GRAE25), not series and bore code
    };
    const InsertSeries InsertFamilies[] = {
        { "UC", u"带顶丝的外球面轴承，内圈两侧加宽，用两只顶丝固定在轴上", "", 2 },
        { "UK", u"圆锥孔（1:12）外球面轴承，用紧定套固定在光轴上", "", 0 },
        { "UEL", u"带偏心套的外球面轴承，偏心套顺旋转方向转紧后用顶丝固定", "", 2 },
        { "SB", u"带顶丝的窄内圈外球面轴承，内圈比 UC 型窄", "", 2 },
        { "SA", u"带偏心套的窄内圈外球面轴承", "", 2 },
        { "YAR", u"SKF Y 轴承：顶丝锁紧，内圈两侧加宽", "SKF", 3 },
        { "YAT", u"SKF Y 轴承：顶丝锁紧，内圈一侧加宽", "SKF", 3 },
        { "YET", u"SKF Y 轴承：偏心套锁紧，内圈一侧加宽", "SKF", 3 },
        { "YEL", u"SKF Y 轴承：偏心套锁紧，内圈两侧加宽", "SKF", 3 },
        { "YSA", u"SKF Y 轴承：圆锥内孔，用紧定套固定在光轴上", "SKF", 0 },
        { "GRAE", u"Schaeffler（INA、FAG）径向外球面球轴承，偏心套锁紧", "INA FAG", 0, true },
    };

    const InsertSeries* insertSeries(QLatin1StringView letters)
    {
        for (const InsertSeries& series : InsertFamilies) {
            if (letters == QLatin1StringView(series.letters))
                return &series;
        }
        return nullptr;
    }

    struct LetterGroup
    {
        const char* letters;
        const QString* type;
        Family family = Family::Iso;
    };

    // Longest first, so NUP wins over NU and NU over N.
    const LetterGroup Groups[] = {
        { "UCFL", &Insert },
        { "NATR", &Needle, Family::TrackBore },
        { "NUTR", &Needle, Family::TrackBore },
        { "GRAE", &Insert },
        { "YAR", &Insert },
        { "YAT", &Insert },
        { "YET", &Insert },
        { "YEL", &Insert },
        { "YSA", &Insert },
        { "UEL", &Insert },
        { "NNU", &Cylindrical },
        { "NUP", &Cylindrical },
        { "NJG", &Cylindrical },
        { "NCF", &Cylindrical },
        { "RNA", &Needle },
        { "AXK", &ThrustRoller, Family::ThrustSizes },
        { "NTB", &ThrustRoller, Family::ThrustSizes },
        { "UCP", &Insert },
        { "UCF", &Insert },
        { "UCT", &Insert },
        { "NU", &Cylindrical },
        { "NJ", &Cylindrical },
        { "NF", &Cylindrical },
        { "NH", &Cylindrical },
        { "NN", &Cylindrical },
        { "NA", &Needle },
        { "NK", &Needle, Family::FwWidth },
        { "HK", &Needle, Family::DrawnCup },
        { "BK", &Needle, Family::DrawnCup },
        { "KR", &Needle, Family::TrackOutside },
        { "QJ", &AngularContact },
        { "UC", &Insert },
        { "UK", &Insert },
        { "SB", &Insert },
        { "SA", &Insert },
        { "N", &Cylindrical },
    };

    // Inch tapered roller series letters, longest first; the numbers are part numbers.
    const char* const InchSeries[]
        = { "JHM", "JLM", "JH", "JL", "JM", "LL", "LM", "HM", "HH", "EE", "L", "M", "H" };

    // NSK precision angular contact bearings written bore first (80BNR10): contact angle by letters.
    struct BoreFirstSeries
    {
        const char* letters;
        const char* angle;
    };
    const BoreFirstSeries BoreFirst[] = { { "BNR", "18°" }, { "BER", "25°" }, { "BGR", "15°" }, { "BAR", "30°" },
        { "BTR", "40°" } };

    int digitRun(const QString& compact, const QList<QChar>& separatorBefore, int pos)
    {
        int end = pos;
        while (end < compact.size() && compact[end].isDigit() && (end == pos || separatorBefore[end].isNull()))
            ++end;
        return end - pos;
    }

    // "/500" right after the digits: the bore in millimetres.
    int slashRun(const QString& compact, const QList<QChar>& separatorBefore, int pos)
    {
        if (pos >= compact.size() || separatorBefore[pos] != u'/' || !compact[pos].isDigit())
            return 0;
        return digitRun(compact, separatorBefore, pos);
    }

    const LetterGroup* groupAt(const QString& compact, const QList<QChar>& separatorBefore, int pos, int* digitsAt)
    {
        for (const LetterGroup& group : Groups) {
            const QLatin1StringView letters(group.letters);
            const int end = pos + int(letters.size());
            if (end >= compact.size() || QStringView(compact).mid(pos, letters.size()) != letters)
                continue;
            // The letters stay together; a blank may part them from the digits (NU 2210).
            bool split = false;
            for (int k = pos + 1; k < end; ++k)
                split = split || !separatorBefore[k].isNull();
            if (split || !compact[end].isDigit())
                continue;
            *digitsAt = end;
            return &group;
        }
        return nullptr;
    }

    bool lettersAt(const QString& compact, const QList<QChar>& separatorBefore, int pos, QLatin1StringView letters)
    {
        const int end = pos + int(letters.size());
        if (end > compact.size() || QStringView(compact).mid(pos, letters.size()) != letters)
            return false;
        for (int k = pos + 1; k < end; ++k) {
            if (!separatorBefore[k].isNull())
                return false;
        }
        return true;
    }

    // The letters of an inch series standing at pos and followed by at least five digits.
    int inchLettersAt(const QString& compact, const QList<QChar>& separatorBefore, int pos)
    {
        for (const char* series : InchSeries) {
            const QLatin1StringView letters(series);
            if (!lettersAt(compact, separatorBefore, pos, letters))
                continue;
            const int at = pos + int(letters.size());
            if (at < compact.size() && digitRun(compact, separatorBefore, at) >= 5)
                return int(letters.size());
        }
        return 0;
    }

    Candidate make(const QString& compact, int pos, int lettersEnd, int digitsEnd, int end, const QString& type)
    {
        Candidate c;
        c.length = end - pos;
        c.bearingType = type;
        c.letters = compact.mid(pos, lettersEnd - pos);
        c.digits = compact.mid(lettersEnd, digitsEnd - lettersEnd);
        return c;
    }

    // A letter glued to the end of an inch part number (387A, 453X, LM48548A): part of the
    // number, when a cup, a separator or the end follows it.
    int partLetterAt(const QString& compact, const QList<QChar>& separatorBefore, int at)
    {
        if (at >= compact.size() || !separatorBefore[at].isNull() || !QStringView(u"ABSX").contains(compact[at]))
            return 0;
        return at + 1 == compact.size() || !separatorBefore[at + 1].isNull() ? 1 : 0;
    }

    // An inch tapered roller bearing: cone part number, optionally "/" and the cup. "/10" is
    // the cup of the same series (LM11949/10 = cone LM11949, cup LM11910), never a bore.
    std::optional<Candidate> inchAt(const QString& compact, const QList<QChar>& separatorBefore, int pos)
    {
        const int letters = inchLettersAt(compact, separatorBefore, pos);
        const int digitsAt = pos + letters;
        const int run = digitRun(compact, separatorBefore, digitsAt);
        if (run < 3 || run > 6)
            return std::nullopt;
        const int coneLetter = partLetterAt(compact, separatorBefore, digitsAt + run);
        const QString cone = compact.mid(pos, letters + run + coneLetter);
        const int coneEnd = digitsAt + run + coneLetter;
        int end = coneEnd;
        QString cup;
        if (end < compact.size() && separatorBefore[end] == u'/') {
            const int cupLetters = inchLettersAt(compact, separatorBefore, end);
            const int cupRun = digitRun(compact, separatorBefore, end + cupLetters);
            const QString cupDigits = compact.mid(end + cupLetters, cupRun);
            const int cupLetter = cupRun > 0 ? partLetterAt(compact, separatorBefore, end + cupLetters + cupRun) : 0;
            if (cupLetters > 0 && letters > 0) {
                cup = compact.mid(end, cupLetters + cupRun + cupLetter);
            } else if (cupLetters == 0 && cupRun == 2 && run >= 4 && cupLetter == 0
                && (letters > 0 || typeOfDigits(compact.mid(digitsAt, run)).isEmpty())) {
                cup = compact.mid(pos, letters + run - 2) + cupDigits;
            } else if (cupLetters == 0 && cupRun == run && (letters > 0 || run >= 3)
                && QStringView(cupDigits).left(2) == QStringView(compact).mid(digitsAt, 2)) {
                cup = cone.left(letters) + cupDigits + compact.mid(end + cupRun, cupLetter);
            }
            if (!cup.isEmpty())
                end += cupLetters + cupRun + cupLetter;
        }
        // Plain numbers are inch only as a cone/cup pair; letters say so on their own.
        if (letters == 0 && cup.isEmpty())
            return std::nullopt;
        Candidate c = make(compact, pos, digitsAt, digitsAt + run, end, InchTaper);
        c.label = cup.isEmpty() ? cone : cone + u'/' + compact.mid(coneEnd, end - coneEnd);
        c.described = cup.isEmpty()
            ? QStringLiteral("英制系列，%1 是内圈组件（锥）的零件号，外圈（杯）另有零件号；数字是零件号，不是公制内径代号").arg(cone)
            : QStringLiteral("英制系列，内圈组件（锥）%1，外圈（杯）%2；数字是零件号，不是公制内径代号").arg(cone, cup);
        if (!cup.isEmpty() && end - coneEnd == 2)
            c.described += QStringLiteral("（“/%1”是同一系列杯号的简写，不是内径 %1 mm）").arg(cup.right(2));
        if (coneLetter > 0 || cup.endsWith(u'A') || cup.endsWith(u'B') || cup.endsWith(u'S') || cup.endsWith(u'X'))
            c.described += QStringLiteral("；零件号末尾的字母是零件号的一部分（改进或变型），不是后缀代码");
        return c;
    }

    // NSK writes some precision angular contact bearings bore first: 80BNR10 is bore 80 mm,
    // BNR series, dimension series 10.
    std::optional<Candidate> boreFirstAt(const QString& compact, const QList<QChar>& separatorBefore, int pos)
    {
        const int run = digitRun(compact, separatorBefore, pos);
        if (run < 2 || run > 3)
            return std::nullopt;
        for (const BoreFirstSeries& series : BoreFirst) {
            const QLatin1StringView letters(series.letters);
            const int at = pos + run;
            if (at >= compact.size() || !separatorBefore[at].isNull() || !lettersAt(compact, separatorBefore, at, letters))
                continue;
            const int seriesAt = at + int(letters.size());
            if (digitRun(compact, separatorBefore, seriesAt) < 2 || !separatorBefore[seriesAt].isNull())
                continue;
            const QString dimension = compact.mid(seriesAt, 2);
            Candidate c = make(compact, pos, pos, pos + run, seriesAt + 2, AngularContact);
            c.label = compact.mid(pos, c.length);
            c.described = QStringLiteral("内径写在最前：内径 %1 mm；%2 系列，接触角 %3，尺寸系列 %4")
                              .arg(c.digits, QString(letters), QString::fromUtf8(series.angle), dimension);
            return c;
        }
        return std::nullopt;
    }

    // The digits of needle and track roller families are sizes in millimetres.
    std::optional<Candidate> sizedAt(const QString& compact, const QList<QChar>& separatorBefore, int pos,
        const LetterGroup& group, int digitsAt)
    {
        const int run = digitRun(compact, separatorBefore, digitsAt);
        const int after = digitsAt + run;
        const QString digits = compact.mid(digitsAt, run);
        const auto mm = [](QStringView d) { return QString::number(d.toInt()); };
        QString described;
        int end = after;
        switch (group.family) {
        case Family::FwWidth: {
            const int slash = slashRun(compact, separatorBefore, after);
            if (slash == 0 || run > 3 || slash > 3)
                return std::nullopt;
            end = after + slash;
            described = QStringLiteral("滚针组内径 Fw %1 mm，宽度 %2 mm（尺寸直接写出，不是内径代号）")
                            .arg(mm(digits), mm(QStringView(compact).mid(after, slash)));
            break;
        }
        case Family::DrawnCup:
            if (run != 4)
                return std::nullopt;
            described = QStringLiteral("滚针组内径 Fw %1 mm，宽度 %2 mm（前两位 Fw，后两位宽度）")
                            .arg(mm(QStringView(digits).left(2)), mm(QStringView(digits).mid(2)));
            break;
        case Family::ThrustSizes:
            if (run < 4 || run > 6)
                return std::nullopt;
            described = QStringLiteral("内径 %1 mm，外径 %2 mm（尺寸直接写出，不是内径代号）")
                            .arg(mm(QStringView(digits).left(run / 2)), mm(QStringView(digits).mid(run / 2)));
            break;
        case Family::TrackBore:
            if (run <= 2)
                described = QStringLiteral("内径 %1 mm（尺寸直接写出）").arg(mm(digits));
            else if (run == 4)
                described = QStringLiteral("内径 %1 mm，外径 %2 mm（尺寸直接写出）")
                                .arg(mm(QStringView(digits).left(2)), mm(QStringView(digits).mid(2)));
            else
                return std::nullopt;
            break;
        case Family::TrackOutside:
            if (run > 3)
                return std::nullopt;
            described = QStringLiteral("外径 %1 mm（尺寸直接写出，不是内径）").arg(mm(digits));
            break;
        case Family::Iso:
            return std::nullopt;
        }
        Candidate c = make(compact, pos, digitsAt, after, end, *group.type);
        c.slashBore = compact.mid(after, end - after);
        c.described = described;
        return c;
    }

    // An insert bearing: series 2 or 3 and a bore code (YAR 205: 25 mm), or the same number with
    // an inch bore after a dash (UC205-16: 16/16 in; YAR 207-104: 1 4/16 in), which replaces the
    // bore code's.
    std::optional<Candidate> insertAt(const QString& compact, const QList<QChar>& separatorBefore, int pos,
        const InsertSeries& series, int digitsAt)
    {
        const int run = digitRun(compact, separatorBefore, digitsAt);
        const QString digits = compact.mid(digitsAt, run);
        if (series.boreInMm) {
            if (run < 2 || run > 3)
                return std::nullopt;
            Candidate c = make(compact, pos, digitsAt, digitsAt + run, digitsAt + run, Insert);
            c.makers = QString::fromLatin1(series.makers).split(u' ', Qt::SkipEmptyParts);
            c.described = QString::fromUtf16(series.locking)
                + QStringLiteral("；数字直接是内径：%1 mm（不是内径代号）").arg(digits.toInt());
            return c;
        }
        if (run != 3 || (digits[0] != u'2' && digits[0] != u'3'))
            return std::nullopt;
        const int bore = boreOf(QStringLiteral("6") + digits);
        int end = digitsAt + run;
        Candidate c = make(compact, pos, digitsAt, end, end, Insert);
        c.makers = QString::fromLatin1(series.makers).split(u' ', Qt::SkipEmptyParts);
        c.described = QString::fromUtf16(series.locking);
        const int inch = series.inchDigits > 0 && end < compact.size() && separatorBefore[end] == u'-'
            ? digitRun(compact, separatorBefore, end)
            : 0;
        if (inch == series.inchDigits && inch > 0) {
            const QStringView typed = QStringView(compact).mid(end, inch);
            const int whole = inch == 3 ? typed.left(1).toInt() : 0;
            const int sixteenths = typed.right(2).toInt();
            const bool fits = inch == 3 ? whole >= 1 && sixteenths < 16 : sixteenths >= 4 && sixteenths <= 64;
            if (fits) {
                const double inches = whole + sixteenths / 16.0;
                c.length += inch;
                c.label = compact.mid(pos, digitsAt - pos) + digits + u'-' + typed.toString();
                c.described += QStringLiteral("；英制内径：“-%1”表示内径 %2 in（%3 mm），代替内径代号 %4 的 %5 mm，外径与同号公制轴承相同")
                                   .arg(typed.toString(), inch == 3 ? QStringLiteral("%1 %2/16").arg(whole).arg(sixteenths)
                                                                     : QStringLiteral("%1/16").arg(sixteenths),
                                       QString::number(inches * 25.4, 'f', 2), digits.right(2))
                                   .arg(bore);
                return c;
            }
        }
        c.described += QStringLiteral("；尺寸系列 %1，内径代号 %2，内径 %3 mm").arg(digits.left(1), digits.right(2)).arg(bore);
        if (series.inchDigits == 0)
            c.described += QStringLiteral("（锥孔的公称内径；经紧定套 H 23%1 装在小一档的轴上）").arg(digits.right(2));
        return c;
    }

} // namespace

QString typeOfDigits(const QString& digits)
{
    const int n = int(digits.size());
    if (n < 2)
        return {};
    const QChar c = digits[0];
    const QStringView two = QStringView(digits).left(2);
    switch (n) {
    case 2:
    case 3:
        if (c == u'6')
            return DeepGroove;
        if (c == u'7')
            return AngularContact;
        if (n == 3 && (two == u"23" || two == u"24"))
            return Spherical;
        if (n == 3 && (digits == u"126" || digits == u"127" || digits == u"129" || digits == u"135"))
            return SelfAligningBall;
        return {};
    case 4: {
        // Only the series that exist: 1505, 3505 and 7510 are old national numbers (2205,
        // 22205, 32210), not self-aligning or angular contact bearings of no series.
        const QChar second = digits[1];
        const bool series23 = second == u'2' || second == u'3';
        if ((c == u'1' || c == u'2') && series23)
            return SelfAligningBall;
        if ((c == u'3' && series23) || (c == u'7' && (series23 || second == u'0' || second == u'4')))
            return AngularContact;
        if ((c == u'4' && series23) || c == u'6')
            return DeepGroove;
        return {};
    }
    case 5:
        // 16xxx, 61xxx; 622xx and 623xx are the wider 62 and 63 series (62205: bore code 05).
        if (two == u"16" || two == u"61" || QStringView(digits).left(3) == u"622" || QStringView(digits).left(3) == u"623")
            return DeepGroove;
        if (two == u"71")
            return AngularContact;
        if (two == u"21" || two == u"22" || two == u"23" || two == u"24")
            return Spherical;
        if (two == u"29" || two == u"81" || two == u"89")
            return ThrustRoller;
        // The ISO tapered series only; 36205, 38205 and 32512 are old national numbers.
        if (c == u'3') {
            static const QStringList TaperSeries = { QStringLiteral("302"), QStringLiteral("303"), QStringLiteral("313"),
                QStringLiteral("320"), QStringLiteral("322"), QStringLiteral("323"), QStringLiteral("329"),
                QStringLiteral("330"), QStringLiteral("331"), QStringLiteral("332") };
            return TaperSeries.contains(QStringView(digits).left(3)) ? Taper : QString();
        }
        if (c == u'5' && two != u"50")
            return ThrustBall;
        return {};
    default:
        return {};
    }
}

int boreOf(const QString& digits)
{
    if (digits.size() < 4)
        return 0;
    const int code = digits.right(2).toInt();
    switch (code) {
    case 0:
        return 10;
    case 1:
        return 12;
    case 2:
        return 15;
    case 3:
        return 17;
    default:
        return code <= 96 ? code * 5 : 0;
    }
}

QString inchTaperType()
{
    return InchTaper;
}

bool startsWithTypeLetters(const QString& compact, const QList<QChar>& separatorBefore, int pos)
{
    int digitsAt = 0;
    return groupAt(compact, separatorBefore, pos, &digitsAt) != nullptr || inchLettersAt(compact, separatorBefore, pos) > 0;
}

QList<Candidate> candidatesAt(const QString& compact, const QList<QChar>& separatorBefore, int pos)
{
    QList<Candidate> out;
    if (pos >= compact.size())
        return out;
    if (const auto inch = inchAt(compact, separatorBefore, pos))
        return { *inch };
    if (const auto boreFirst = boreFirstAt(compact, separatorBefore, pos))
        return { *boreFirst };
    int digitsAt = pos;
    const LetterGroup* group = groupAt(compact, separatorBefore, pos, &digitsAt);
    if (!group && !compact[pos].isDigit())
        return out;
    if (const InsertSeries* insert = group ? insertSeries(QLatin1StringView(group->letters)) : nullptr) {
        if (const auto c = insertAt(compact, separatorBefore, pos, *insert, digitsAt))
            return { *c };
    }
    if (group && group->family != Family::Iso) {
        if (const auto sized = sizedAt(compact, separatorBefore, pos, *group, digitsAt))
            return { *sized };
        // A spelling the family does not use: no size is claimed from the digits.
        const int run = digitRun(compact, separatorBefore, digitsAt);
        Candidate c = make(compact, pos, digitsAt, digitsAt + run, digitsAt + run, *group->type);
        c.described = QStringLiteral("数字是尺寸而不是内径代号，这种写法不能读出尺寸，请对照品牌样本");
        return { c };
    }
    const int run = digitRun(compact, separatorBefore, digitsAt);
    const int slash = slashRun(compact, separatorBefore, digitsAt + run);
    auto add = [&](int digits, int slashDigits, const QString& type) {
        Candidate c;
        c.length = digitsAt - pos + digits + slashDigits;
        c.bearingType = type;
        c.letters = compact.mid(pos, digitsAt - pos);
        c.digits = compact.mid(digitsAt, digits);
        c.slashBore = compact.mid(digitsAt + digits, slashDigits);
        out << c;
    };
    if (slash > 0 && run >= 2 && run <= 3)
        add(run, slash, group ? *group->type : typeOfDigits(compact.mid(digitsAt, run)));
    for (int len = qMin(run, 6); len >= 3; --len) {
        if (group) {
            add(len, 0, *group->type);
            continue;
        }
        const QString type = typeOfDigits(compact.mid(digitsAt, len));
        if (!type.isEmpty())
            add(len, 0, type);
    }
    // Digits it cannot place are still the basic designation, with no type claimed.
    if (out.isEmpty() && run >= 4)
        add(run, 0, QString());
    return out;
}

} // namespace BasicDesignation
