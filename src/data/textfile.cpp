#include "textfile.h"

#include "errors.h"
#include "gbk.h"

#include <QStringDecoder>

namespace TextFile {

namespace {

    struct Tally
    {
        qsizetype good = 0; // multi-byte characters
        qsizetype bad = 0; // bytes that start none
    };

    qsizetype utf8Length(const unsigned char* p, qsizetype available)
    {
        const unsigned char b = p[0];
        int length = 0;
        if (b >= 0xC2 && b <= 0xDF)
            length = 2;
        else if (b >= 0xE0 && b <= 0xEF)
            length = 3;
        else if (b >= 0xF0 && b <= 0xF4)
            length = 4;
        if (length == 0 || length > available)
            return 0;
        for (int k = 1; k < length; ++k) {
            if ((p[k] & 0xC0) != 0x80)
                return 0;
        }
        // Overlong forms, surrogates and code points past U+10FFFF are no UTF-8.
        if ((b == 0xE0 && p[1] < 0xA0) || (b == 0xED && p[1] > 0x9F) || (b == 0xF0 && p[1] < 0x90)
            || (b == 0xF4 && p[1] > 0x8F))
            return 0;
        return length;
    }

    Tally tallyUtf8(const unsigned char* p, qsizetype n)
    {
        Tally tally;
        for (qsizetype i = 0; i < n;) {
            if (p[i] < 0x80) {
                ++i;
            } else if (const qsizetype length = utf8Length(p + i, n - i)) {
                ++tally.good;
                i += length;
            } else {
                ++tally.bad;
                ++i;
            }
        }
        return tally;
    }

    Tally tallyGb18030(const unsigned char* p, qsizetype n)
    {
        Tally tally;
        const auto inRange = [](unsigned char c, unsigned char low, unsigned char high) { return c >= low && c <= high; };
        for (qsizetype i = 0; i < n;) {
            const unsigned char b = p[i];
            if (b < 0x80) {
                ++i;
            } else if (inRange(b, 0x81, 0xFE) && i + 1 < n
                && (inRange(p[i + 1], 0x40, 0x7E) || inRange(p[i + 1], 0x80, 0xFE))) {
                ++tally.good;
                i += 2;
            } else if (inRange(b, 0x81, 0xFE) && i + 3 < n && inRange(p[i + 1], 0x30, 0x39)
                && inRange(p[i + 2], 0x81, 0xFE) && inRange(p[i + 3], 0x30, 0x39)) {
                ++tally.good;
                i += 4;
            } else {
                ++tally.bad;
                ++i;
            }
        }
        return tally;
    }

    // Control bytes that no text file of designations holds in numbers (NUL aside: a stray one
    // is read as it is).
    qsizetype binaryBytes(const unsigned char* p, qsizetype n)
    {
        qsizetype count = 0;
        for (qsizetype i = 0; i < n; ++i) {
            const unsigned char b = p[i];
            if ((b >= 0x01 && b <= 0x08) || b == 0x0B || (b >= 0x0E && b <= 0x1F && b != 0x1A) || b == 0x7F)
                ++count;
        }
        return count;
    }

    QString decodeWith(QStringConverter::Encoding encoding, const QByteArray& bytes)
    {
        QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
        return decoder.decode(bytes);
    }

} // namespace

Encoding detect(const QByteArray& bytes)
{
    // UTF-32's marks begin like UTF-16's (FF FE) or like two NULs: neither may be read as UTF-16.
    if (bytes.startsWith(QByteArrayView("\xFF\xFE\x00\x00", 4)) || bytes.startsWith(QByteArrayView("\x00\x00\xFE\xFF", 4)))
        return Encoding::Unknown;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return Encoding::Utf8;
    if (bytes.startsWith("\xFF\xFE"))
        return Encoding::Utf16LE;
    if (bytes.startsWith("\xFE\xFF"))
        return Encoding::Utf16BE;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();

    // ASCII saved as UTF-16 without a mark: one byte of each pair zero, always the same one.
    qsizetype zeros[2] = { 0, 0 };
    for (qsizetype i = 0; i < n; ++i)
        zeros[i & 1] += p[i] == 0 ? 1 : 0;
    if (n >= 4 && n % 2 == 0 && zeros[0] + zeros[1] > n / 4) {
        if (zeros[1] >= n / 2 - n / 16 && zeros[0] == 0)
            return Encoding::Utf16LE;
        if (zeros[0] >= n / 2 - n / 16 && zeros[1] == 0)
            return Encoding::Utf16BE;
        return Encoding::Unknown;
    }
    if (binaryBytes(p, n) * 100 > n)
        return Encoding::Unknown;

    const Tally utf8 = tallyUtf8(p, n);
    if (utf8.bad == 0 || utf8.good >= 2 * utf8.bad)
        return Encoding::Utf8;
    const Tally gbk = tallyGb18030(p, n);
    if (gbk.good > 0 && gbk.bad * 50 <= gbk.good)
        return Encoding::Gb18030;
    // Plain ASCII with a stray byte here and there: each marks its own line. Text in another
    // code page has its letters far more often than one byte in a hundred.
    if (utf8.good == 0 && utf8.bad * 100 <= n)
        return Encoding::Utf8;
    return Encoding::Unknown;
}

QString decode(const QByteArray& bytes, const QString& shownName)
{
    switch (detect(bytes)) {
    case Encoding::Utf8:
        return decodeWith(QStringConverter::Utf8, bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
    case Encoding::Utf16LE:
        return decodeWith(QStringConverter::Utf16LE, bytes.startsWith("\xFF\xFE") ? bytes.mid(2) : bytes);
    case Encoding::Utf16BE:
        return decodeWith(QStringConverter::Utf16BE, bytes.startsWith("\xFE\xFF") ? bytes.mid(2) : bytes);
    case Encoding::Gb18030: {
        // Qt reads GB18030 through ICU; a Qt without it (the usual Windows build) leaves it to
        // the system's Chinese code page.
        QStringDecoder gb18030("GB18030", QStringConverter::Flag::Stateless);
        if (gb18030.isValid())
            return gb18030.decode(bytes);
        return Gbk::decode(bytes);
    }
    case Encoding::Unknown:
        break;
    }
    const QString name = shownName.isEmpty() ? QStringLiteral("文件") : QStringLiteral("文件 %1 ").arg(shownName);
    throw AppError(QStringLiteral("%1的编码无法识别。只能读取 UTF-8、带字节顺序标记的 UTF-16 和 GB18030/GBK "
                                  "编码的文本文件和 CSV 文件。")
                       .arg(name));
}

} // namespace TextFile
