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

bool isDigit(unsigned char c)
{
    return c >= 0x30 && c <= 0x39;
}

// GB18030's four-byte form (lead, digit, lead, digit), which GBK lacks; -1 when it is none.
// Above the basic plane the mapping is arithmetic; within it the system's GB18030 page knows it.
char32_t fourByteCharacter(const unsigned char* p)
{
    if (!isLead(p[0]) || !isDigit(p[1]) || !isLead(p[2]) || !isDigit(p[3]))
        return char32_t(-1);
    if (p[0] >= 0x90) {
        const char32_t linear = (((p[0] - 0x90u) * 10 + (p[1] - 0x30u)) * 126 + (p[2] - 0x81u)) * 10 + (p[3] - 0x30u);
        return linear <= 0xFFFFFu ? 0x10000u + linear : char32_t(-1);
    }
    wchar_t unit = 0;
    if (MultiByteToWideChar(54936, MB_ERR_INVALID_CHARS, reinterpret_cast<const char*>(p), 4, &unit, 1) == 1)
        return char32_t(char16_t(unit));
    return char32_t(-1);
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
        if (i + 3 < n) {
            const char32_t c = fourByteCharacter(p + i);
            if (c != char32_t(-1)) {
                text += QString::fromUcs4(&c, 1);
                i += 4;
                continue;
            }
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
