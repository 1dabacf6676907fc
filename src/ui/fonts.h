#pragma once

#include <QFont>
#include <QString>

// The interface names Windows fonts by their role; on systems without them each name is
// substituted by an installed font with the same role, so the Chinese texts render in full.
namespace Fonts {

void installSubstitutions();
// A font of the given family and pixel height.
QFont make(const QString& family, int pixelSize, bool bold = false);

// Matches the families and sizes the window uses, so that building it finds them in the cache.
void warmUp();

// A font for text that goes on paper or into a PDF, where a reader searches and copies it.
struct PaperFont
{
    QFont font;
    // The characters of the text that this system's fonts print under another character's name.
    QString misnamed;
    // Whether the face has a bold of its own. Bold made up from the regular face is drawn twice,
    // slightly apart, and a PDF's text then holds it twice.
    bool bold = false;
};
PaperFont forPaper(const QString& text, int pointSize);

inline const QString SongTi = QStringLiteral("宋体");
inline const QString HeiTi = QStringLiteral("黑体");
inline const QString KaiTi = QStringLiteral("楷体");
inline const QString YaHei = QStringLiteral("微软雅黑");
inline const QString Tahoma = QStringLiteral("Tahoma");
inline const QString SegoeUI = QStringLiteral("Segoe UI");

} // namespace Fonts
