#include "gbk.h"

#include "errors.h"

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <QStringDecoder>
#include <QStringEncoder>
#endif

namespace Gbk {

#ifdef Q_OS_WIN

namespace {

constexpr UINT CodePage = 936;

bool isLead(unsigned char c)
{
    return c >= 0x81 && c <= 0xFE;
}

bool isTrail(unsigned char c)
{
    return c >= 0x40 && c <= 0xFE && c != 0x7F;
}

} // namespace

QByteArray encode(const QString& text)
{
    if (text.isEmpty())
        return QByteArray();
    const auto* wide = reinterpret_cast<const wchar_t*>(text.utf16());
    const int size = WideCharToMultiByte(CodePage, 0, wide, int(text.size()), nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        throw AppError(QStringLiteral("无法把文字转换为 GBK 编码"));
    QByteArray bytes(size, Qt::Uninitialized);
    WideCharToMultiByte(CodePage, 0, wide, int(text.size()), bytes.data(), size, nullptr, nullptr);
    return bytes;
}

QString decode(const QByteArray& bytes)
{
    // Character by character, so that a bad byte is marked where it stands and the rest is read.
    QString text;
    text.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        if (p[i] < 0x80) {
            text += QChar(p[i]);
            ++i;
            continue;
        }
        if (p[i] == 0x80) { // the euro sign, a single byte in this code page
            text += QChar(0x20AC);
            ++i;
            continue;
        }
        wchar_t unit = 0;
        if (isLead(p[i]) && i + 1 < n && isTrail(p[i + 1])
            && MultiByteToWideChar(CodePage, MB_ERR_INVALID_CHARS, reinterpret_cast<const char*>(p + i), 2, &unit, 1)
                == 1) {
            text += QChar(char16_t(unit));
            i += 2;
        } else {
            text += QChar::ReplacementCharacter;
            ++i;
        }
    }
    return text;
}

#else

QByteArray encode(const QString& text)
{
    QStringEncoder encoder("GBK");
    if (!encoder.isValid())
        throw AppError(QStringLiteral("本机的 Qt 没有 GBK 编码，无法转换文字"));
    return encoder.encode(text);
}

QString decode(const QByteArray& bytes)
{
    // Stateless: a lead byte at the very end is marked rather than held back for more input.
    QStringDecoder decoder("GBK", QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        throw AppError(QStringLiteral("本机的 Qt 没有 GBK 编码，无法转换文字"));
    return decoder.decode(bytes);
}

#endif

} // namespace Gbk
