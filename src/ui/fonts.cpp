#include "fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QHash>
#include <QRawFont>
#include <QStringList>
#include <algorithm>
#include <vector>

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

void warmUp()
{
    // The first match of a family asks the system's font configuration, and text in Chinese
    // loads the fallback faces too; both stay cached for the widgets built after.
    const QString sample = QStringLiteral("型号说明 6205-2RS1/C3");
    const std::pair<const QString*, int> used[] = {
        { &SongTi, 13 },
        { &Tahoma, 11 },
        { &Tahoma, 12 },
        { &Tahoma, 13 },
        { &Tahoma, 15 },
        { &SegoeUI, 11 },
        { &SegoeUI, 15 },
    };
    for (const auto& [family, size] : used)
        for (const bool bold : { false, true })
            QFontMetrics(make(*family, size, bold)).horizontalAdvance(sample);
}

namespace {

// The body text faces that may be installed, Song first as on screen.
QStringList paperCandidates()
{
    QStringList families;
    for (const QString& role : { SongTi, HeiTi, YaHei }) {
        for (const QString& family : QFont::substitutes(role)) {
            if (!families.contains(family) && QFontDatabase::hasFamily(family))
                families << family;
        }
    }
    return families;
}

// Which characters one face prints under their own name. A PDF names each glyph by the first
// character the font maps to it; faces that share one glyph between an ideograph and its
// radical (方 and ⽅ U+2F45, 一 and ⼀ U+2F00) print the ideograph as the radical, which no
// search for the word finds.
class GlyphNames
{
public:
    GlyphNames(const QFont& font, const QList<char32_t>& characters)
        : m_raw(QRawFont::fromFont(font))
    {
        if (!m_raw.isValid())
            return;
        QHash<quint32, char32_t> wanted;
        for (char32_t c : characters) {
            if (!m_raw.supportsCharacter(c))
                continue;
            const quint32 glyph = glyphOf(c);
            if (glyph != 0)
                wanted.insert(glyph, c);
        }
        // Every character of the basic plane that maps to one of those glyphs, the first kept.
        QString all;
        all.reserve(0x10000);
        for (char32_t c = 0; c < 0x10000; ++c) {
            if (!QChar::isSurrogate(c))
                all.append(QChar(char16_t(c)));
        }
        const QList<quint32> glyphs = m_raw.glyphIndexesForString(all);
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            if (glyphs[i] != 0 && wanted.contains(glyphs[i]) && !m_first.contains(glyphs[i]))
                m_first.insert(glyphs[i], all.at(i).unicode());
        }
        for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
            if (!m_first.contains(it.key()))
                m_first.insert(it.key(), it.value()); // beyond the basic plane: itself
        }
    }

    bool supports(char32_t c) const { return m_raw.isValid() && m_raw.supportsCharacter(c); }
    bool names(char32_t c) const { return supports(c) && m_first.value(glyphOf(c)) == c; }

private:
    quint32 glyphOf(char32_t c) const
    {
        const QList<quint32> glyphs = m_raw.glyphIndexesForString(QString::fromUcs4(&c, 1));
        return glyphs.isEmpty() ? 0 : glyphs.constFirst();
    }

    QRawFont m_raw;
    QHash<quint32, char32_t> m_first;
};

} // namespace

PaperFont forPaper(const QString& text, int pointSize)
{
    QList<char32_t> characters;
    for (char32_t c : text.toUcs4()) {
        const QChar::Category category = QChar::category(c);
        if (!QChar::isSpace(c) && category != QChar::Other_Control && category != QChar::Other_Format
            && !characters.contains(c))
            characters << c;
    }
    struct Face
    {
        QString family;
        GlyphNames regular;
        GlyphNames bold;
        int named = 0;
    };
    std::vector<Face> faces;
    for (const QString& family : paperCandidates()) {
        QFont regular(family);
        regular.setPointSize(pointSize);
        QFont bold = regular;
        bold.setBold(true);
        Face face { family, GlyphNames(regular, characters), GlyphNames(bold, characters) };
        for (char32_t c : characters)
            face.named += face.regular.names(c) && face.bold.names(c);
        faces.push_back(std::move(face));
    }
    // The face that names the most characters first; each character the first face lacks comes
    // from the next that has it.
    std::stable_sort(faces.begin(), faces.end(), [](const Face& a, const Face& b) { return a.named > b.named; });

    PaperFont paper;
    QStringList families;
    for (const Face& face : faces)
        families << face.family;
    paper.font.setFamilies(families);
    paper.font.setPointSize(pointSize);
    // Shaping swaps in glyphs no character maps to: digits among Latin letters become the
    // face's alternate figures, which a PDF cannot name at all. Each character its own glyph.
    paper.font.setStyleStrategy(QFont::PreferNoShaping);
    if (!families.isEmpty()) {
        for (const QString& style : QFontDatabase::styles(families.constFirst())) {
            if (QFontDatabase::weight(families.constFirst(), style) >= QFont::DemiBold
                && !QFontDatabase::italic(families.constFirst(), style))
                paper.bold = true;
        }
    }
    for (char32_t c : characters) {
        const auto face = std::find_if(
            faces.cbegin(), faces.cend(), [c](const Face& f) { return f.regular.supports(c); });
        if (face == faces.cend() || !face->regular.names(c) || !face->bold.names(c))
            paper.misnamed += QString::fromUcs4(&c, 1);
    }
    return paper;
}

} // namespace Fonts
