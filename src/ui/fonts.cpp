#include "fonts.h"

#include <QStringList>

namespace Fonts {

void installSubstitutions()
{
    // Song (serif) body text, Hei (sans) headings, Kai (brush) captions; Latin UI faces.
    QFont::insertSubstitutions(SongTi,
        QStringList { QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC"), QStringLiteral("AR PL UMing CN"),
            QStringLiteral("Noto Sans CJK SC") });
    QFont::insertSubstitutions(HeiTi,
        QStringList {
            QStringLiteral("SimHei"), QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Zen Hei") });
    QFont::insertSubstitutions(KaiTi,
        QStringList { QStringLiteral("KaiTi"), QStringLiteral("AR PL UKai CN"), QStringLiteral("Noto Serif CJK SC") });
    QFont::insertSubstitutions(YaHei,
        QStringList { QStringLiteral("Microsoft YaHei"), QStringLiteral("Noto Sans CJK SC"),
            QStringLiteral("WenQuanYi Zen Hei") });
    // Tahoma is narrow: the condensed DejaVu keeps its texts inside the widths laid out for it.
    QFont::insertSubstitutions(Tahoma,
        QStringList { QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans"),
            QStringLiteral("Noto Sans CJK SC") });
    QFont::insertSubstitutions(SegoeUI,
        QStringList { QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC") });
}

QFont make(const QString& family, int pixelSize, bool bold)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace Fonts
