#include "basicdesignation.h"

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

    struct LetterGroup
    {
        const char* letters;
        const QString* type;
    };

    // Longest first, so NUP wins over NU and NU over N.
    const LetterGroup Groups[] = {
        { "UCFL", &Insert },
        { "NNU", &Cylindrical },
        { "NUP", &Cylindrical },
        { "NJG", &Cylindrical },
        { "NCF", &Cylindrical },
        { "RNA", &Needle },
        { "AXK", &ThrustRoller },
        { "JLM", &Taper },
        { "UCP", &Insert },
        { "UCF", &Insert },
        { "UCT", &Insert },
        { "NU", &Cylindrical },
        { "NJ", &Cylindrical },
        { "NF", &Cylindrical },
        { "NH", &Cylindrical },
        { "NN", &Cylindrical },
        { "NA", &Needle },
        { "NK", &Needle },
        { "HK", &Needle },
        { "BK", &Needle },
        { "QJ", &AngularContact },
        { "UC", &Insert },
        { "UK", &Insert },
        { "HM", &Taper },
        { "LM", &Taper },
        { "JL", &Taper },
        { "JM", &Taper },
        { "HH", &Taper },
        { "LL", &Taper },
        { "N", &Cylindrical },
    };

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
        return {};
    case 4:
        if (c == u'1' || c == u'2')
            return SelfAligningBall;
        if (c == u'3' || c == u'7')
            return AngularContact;
        if (c == u'4' || c == u'6')
            return DeepGroove;
        return {};
    case 5:
        if (two == u"16" || two == u"61")
            return DeepGroove;
        if (two == u"71")
            return AngularContact;
        if (two == u"21" || two == u"22" || two == u"23" || two == u"24")
            return Spherical;
        if (two == u"29" || two == u"81" || two == u"89")
            return ThrustRoller;
        if (c == u'3' && two != u"34")
            return Taper;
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

bool startsWithTypeLetters(const QString& compact, const QList<QChar>& separatorBefore, int pos)
{
    int digitsAt = 0;
    return groupAt(compact, separatorBefore, pos, &digitsAt) != nullptr;
}

QList<Candidate> candidatesAt(const QString& compact, const QList<QChar>& separatorBefore, int pos)
{
    QList<Candidate> out;
    if (pos >= compact.size())
        return out;
    int digitsAt = pos;
    const LetterGroup* group = groupAt(compact, separatorBefore, pos, &digitsAt);
    if (!group && !compact[pos].isDigit())
        return out;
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
    if (slash > 0 && run >= 2)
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
    if (out.isEmpty() && run >= 3)
        add(run, 0, QString());
    return out;
}

} // namespace BasicDesignation
