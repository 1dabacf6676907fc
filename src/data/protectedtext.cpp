#include "protectedtext.h"

#include "gbk.h"

#include "deploymentsettings.h"
#include "errors.h"

#include <QStringDecoder>
#include <array>

#include <openssl/evp.h>

#include <algorithm>
#include <memory>

namespace {

// The value of each hex digit, -1 for anything else; looked up rather than compared, since the
// digits of encrypted text come in no order a branch could predict.
constexpr std::array<signed char, 128> HexValues = [] {
    std::array<signed char, 128> values {};
    values.fill(-1);
    for (int d = 0; d < 10; ++d)
        values[size_t('0' + d)] = static_cast<signed char>(d);
    for (int d = 0; d < 6; ++d) {
        values[size_t('a' + d)] = static_cast<signed char>(10 + d);
        values[size_t('A' + d)] = static_cast<signed char>(10 + d);
    }
    return values;
}();

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    return u < HexValues.size() ? HexValues[u] : -1;
}

int hexValue(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u < HexValues.size() ? HexValues[u] : -1;
}

// Straight through the buffers: a search by meaning converts every explanation in the file.
template<typename Char>
QByteArray hexToBytes(const Char* from, qsizetype length)
{
    if (length % 2 != 0)
        return QByteArray();
    QByteArray bytes(length / 2, Qt::Uninitialized);
    char* to = bytes.data();
    for (qsizetype k = 0, n = bytes.size(); k < n; ++k) {
        const int high = hexValue(from[2 * k]);
        const int low = hexValue(from[2 * k + 1]);
        if (high < 0 || low < 0)
            return QByteArray();
        to[k] = char(high * 16 + low);
    }
    return bytes;
}

// Length of the UTF-8 sequence a lead byte announces; 0 for bytes that cannot lead one.
int sequenceLength(unsigned char lead)
{
    if (lead >= 0xC0 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF7)
        return 4;
    if (lead >= 0xF8 && lead <= 0xFB)
        return 5;
    if (lead >= 0xFC)
        return 6;
    return 0;
}

// A sequence that would run past the end counts as no UTF-8 sequence.
bool beginsUtf8Sequence(const unsigned char* p, qsizetype available)
{
    const int n = sequenceLength(p[0]);
    if (n == 0 || n > available)
        return false;
    for (int k = 1; k < n; ++k) {
        if ((p[k] & 0x80) == 0)
            return false;
    }
    return true;
}

bool isStrictUtf8(const QByteArray& bytes)
{
    QStringDecoder strict(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = strict.decode(bytes);
    Q_UNUSED(text)
    return !strict.hasError();
}

bool hasHighByte(const unsigned char* p, qsizetype length)
{
    return std::any_of(p, p + length, [](unsigned char b) { return b >= 0x80; });
}

// Every byte a character of the Chinese code page: ASCII, the euro sign 0x80, or a lead byte with
// its trail. A stray byte is marked differently by each platform's decoder, so the bytes are
// looked at themselves; the user-defined areas (private use once decoded) hold no real text.
bool isGbkText(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    qsizetype n = bytes.size();
    if (n > 0 && p[n - 1] == 0)
        --n;
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] <= 0x80)
            continue;
        if (p[i] == 0xFF || i + 1 >= n || p[i + 1] < 0x40 || p[i + 1] == 0x7F || p[i + 1] == 0xFF)
            return false;
        ++i;
    }
    const QString text = Gbk::decode(bytes.left(n));
    return std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == QChar::ReplacementCharacter || (c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF);
    });
}

QString decodeAnsi(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return QString();
    return Gbk::decode(bytes);
}

QString decodeUtf16(const QByteArray& bytes, qsizetype offset, qsizetype units, bool bigEndian)
{
    QString text(units, Qt::Uninitialized);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData()) + offset;
    for (qsizetype k = 0; k < units; ++k) {
        const unsigned char a = p[2 * k];
        const unsigned char b = p[2 * k + 1];
        text[k] = QChar(bigEndian ? char16_t((a << 8) | b) : char16_t((b << 8) | a));
    }
    return text;
}

QString decodeUtf8Lenient(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype length = bytes.size();
    static const unsigned char masks[] = { 0, 0, 0x1F, 0x0F, 0x07, 0x03, 0x03 };
    QString text;
    text.reserve(length);
    qsizetype i = 0;
    while (i < length) {
        const unsigned char lead = p[i];
        if (lead < 0x80) {
            text.append(QChar(char16_t(lead)));
            ++i;
            continue;
        }
        const int n = sequenceLength(lead);
        if (n == 0)
            throw AppError(QStringLiteral("无效的UTF8字符:%1").arg(int(lead)));
        quint32 value = lead & masks[n];
        // Continuation bytes are taken without checking their top bits; a sequence cut off
        // by the end of the data uses what is there.
        qsizetype k = 1;
        for (; k < n && i + k < length; ++k)
            value = (value << 6) | (p[i + k] & 0x3F);
        i += k;
        if (n <= 3) {
            text.append(QChar(char16_t(value & 0xFFFF)));
        } else {
            const quint32 v = value - 0x10000;
            text.append(QChar(char16_t(0xD800 + ((v >> 10) & 0x3FF))));
            text.append(QChar(char16_t(0xDC00 + (v & 0x3FF))));
        }
    }
    return text;
}

} // namespace

QByteArray hexTextToBytes(const QString& text)
{
    return hexToBytes(text.constData(), text.size());
}

QByteArray hexTextToBytes(QByteArrayView text)
{
    return hexToBytes(text.data(), text.size());
}

DetectedEncoding detectTextEncoding(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    qsizetype d = bytes.size();
    if (d > 0 && p[d - 1] == 0)
        --d;
    if (d < 2)
        return { TextEncoding::Ansi, false };
    if (p[0] == 0xFF && p[1] == 0xFE)
        return { TextEncoding::Utf16LE, true };
    if (p[0] == 0xFE && p[1] == 0xFF)
        return { TextEncoding::Utf16BE, true };
    if (d < 3)
        return { TextEncoding::Ansi, false };
    if (p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        return { TextEncoding::Utf8, true };

    // Text the editor stored is UTF-8; a stray zero byte in it is no sign of UTF-16, which
    // shows zero bytes throughout. Valid UTF-8 with more than one zero byte and no multi-byte
    // sequence is still read as the zeros suggest. Worked out only when a zero turns up: a
    // search by meaning detects every explanation in the file.
    int zeroIsHint = -1;
    const auto zeroHints = [&] {
        if (zeroIsHint < 0) {
            const bool plainUtf8 = isStrictUtf8(bytes.left(d)) && (hasHighByte(p, d) || bytes.count('\0') <= 1);
            zeroIsHint = plainUtf8 ? 0 : 1;
        }
        return zeroIsHint == 1;
    };

    qsizetype i = 0;
    while (i <= d - 2) {
        const unsigned char b = p[i];
        if (b >= 0x80) {
            // GBK for "联通" also looks like a UTF-8 sequence; it must not decide the guess.
            if (d - 2 - i >= 4 && p[i] == 0xC1 && p[i + 1] == 0xAA && p[i + 2] == 0xCD && p[i + 3] == 0xA8) {
                i += 4;
                continue;
            }
            return { beginsUtf8Sequence(p + i, d - i) ? TextEncoding::Utf8 : TextEncoding::Ansi, false };
        }
        if (b == 0) {
            if (p[i + 1] < 0x80 && zeroHints())
                return { TextEncoding::Utf16BE, false };
        } else if (p[i + 1] == 0 && zeroHints()) {
            return { TextEncoding::Utf16LE, false };
        }
        ++i;
    }
    return { TextEncoding::Ansi, false };
}

QStringView trimControls(QStringView text)
{
    const auto isBlank = [](QChar c) { return c.unicode() <= u' '; };
    const auto first = std::find_if_not(text.cbegin(), text.cend(), isBlank);
    const auto last = std::find_if_not(text.crbegin(), std::make_reverse_iterator(first), isBlank).base();
    return QStringView(first, last - first);
}

QString trimControls(const QString& text)
{
    return trimControls(QStringView(text)).toString();
}

QString decodeTextBytes(const QByteArray& bytes)
{
    const qsizetype length = bytes.size();
    if (length == 0)
        return QString();
    const qsizetype trimmed = bytes.back() == '\0' ? length - 1 : length;
    const DetectedEncoding detected = detectTextEncoding(bytes);
    switch (detected.encoding) {
    case TextEncoding::Ansi:
        return decodeAnsi(bytes.left(trimmed));
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE: {
        const bool big = detected.encoding == TextEncoding::Utf16BE;
        if (detected.hasMark)
            return decodeUtf16(bytes, 2, length / 2 - 1, big);
        return decodeUtf16(bytes, 0, length / 2, big);
    }
    case TextEncoding::Utf8:
        if (detected.hasMark)
            return trimmed > 3 ? decodeUtf8Bytes(bytes.mid(3, trimmed - 3)) : QString();
        return decodeUtf8Bytes(bytes.left(trimmed));
    }
    return QString();
}

QString decodeUtf8Bytes(const QByteArray& bytes)
{
    QStringDecoder strict(
        QStringConverter::Utf8, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    const QString text = strict.decode(bytes);
    if (!strict.hasError() && !text.isEmpty())
        return text;
    return decodeUtf8Lenient(bytes);
}

QString decryptProtectedText(const QString& protectedText, const QString& keyText, AesKeyType keyType)
{
    const QByteArray bytes = hexTextToBytes(protectedText);
    AesCipher aes;
    aes.asEcb(keyText, keyType);
    return aes.decrypt(bytes);
}

QString unwrapConstant(const QString& wrapped, const DeploymentSettings& keys)
{
    return decryptProtectedText(wrapped, keys.masterKeyText, AesKeyType::Bits192);
}

QString descriptionKey(const DeploymentSettings& keys)
{
    return unwrapConstant(keys.wrappedDescriptionKey, keys);
}

namespace {

QByteArray encryptBytes(const QByteArray& input, const QString& keyText, AesKeyType keyType)
{
    QByteArray key = aesKeyBytes(keyText, true, keyType);
    QByteArray output(input.size() + 32, '\0');
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int produced = 0;
    int finalLength = 0;
    const bool ok = ctx
        && EVP_EncryptInit_ex(ctx.get(), aesCipher(keyType, AesMode::Ecb), nullptr,
               reinterpret_cast<const unsigned char*>(key.constData()), nullptr)
            == 1
        && EVP_CIPHER_CTX_set_padding(ctx.get(), 1) == 1
        && EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(output.data()), &produced,
               reinterpret_cast<const unsigned char*>(input.constData()), int(input.size()))
            == 1
        && EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(output.data()) + produced, &finalLength)
            == 1;
    wipeKeyBytes(key);
    if (!ok)
        throw AppError(QStringLiteral("AES encryption failed"));
    output.truncate(produced + finalLength);
    return output;
}

} // namespace

QString decryptDescription(const QString& stored, const DeploymentSettings& keys)
{
    return decryptProtectedText(stored, descriptionKey(keys), AesKeyType::Bits256);
}

QString encryptProtectedText(const QString& plain, const QString& keyText, AesKeyType keyType)
{
    return encryptProtectedBytes(plain.toUtf8(), keyText, keyType);
}

QString encryptProtectedBytes(const QByteArray& plain, const QString& keyText, AesKeyType keyType)
{
    return QString::fromLatin1(encryptBytes(plain, keyText, keyType).toHex().toUpper());
}

QString encryptDescription(const QString& plain, const DeploymentSettings& keys)
{
    return encryptProtectedText(plain, descriptionKey(keys), AesKeyType::Bits256);
}

std::optional<QString> openProtectedTextStrictly(const QString& stored, const QString& keyText, AesKeyType keyType)
{
    const QByteArray blocks = hexTextToBytes(stored);
    if (blocks.isEmpty())
        return std::nullopt;
    AesCipher aes;
    aes.asEcb(keyText, keyType);
    const QByteArray plain = aes.decryptBytes(blocks);
    // Decrypting looks only at the last byte; encrypting the result again gives back exactly the
    // stored blocks only when they were whole and every padding byte was right.
    if (encryptBytes(plain, keyText, keyType) != blocks)
        return std::nullopt;
    QString text;
    try {
        text = decodeTextBytes(plain);
    } catch (const AppError&) {
        return std::nullopt; // the UTF-8 failure: not a text this program wrote
    }
    // The code page decoder marks bytes it cannot read instead of failing.
    if (text.contains(QChar::ReplacementCharacter))
        return std::nullopt;
    return text;
}

EditableDescription openDescriptionForEdit(const QString& stored, const DeploymentSettings& keys)
{
    if (hexTextToBytes(stored).isEmpty())
        return { stored, EditableDescription::NotProtected };
    const std::optional<QString> text = openProtectedTextStrictly(stored, descriptionKey(keys), AesKeyType::Bits256);
    if (!text)
        return { stored, EditableDescription::Unreadable };
    return { *text, EditableDescription::Opened };
}

std::optional<QString> decodeValidTextBytes(const QByteArray& bytes)
{
    QString text;
    try {
        text = decodeTextBytes(bytes);
    } catch (const AppError&) {
        return std::nullopt; // the lenient UTF-8 decoder's failure
    }
    const DetectedEncoding detected = detectTextEncoding(bytes);
    switch (detected.encoding) {
    case TextEncoding::Ansi:
        if (!isGbkText(bytes))
            return std::nullopt;
        break;
    case TextEncoding::Utf8: {
        // Only what the strict decoder takes: the lenient one turns any bytes into characters.
        QByteArray utf8 = detected.hasMark ? bytes.mid(3) : bytes;
        if (utf8.endsWith('\0'))
            utf8.chop(1);
        if (!isStrictUtf8(utf8))
            return std::nullopt;
        break;
    }
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE:
        for (qsizetype k = 0; k < text.size(); ++k) {
            if (text[k].isHighSurrogate() && k + 1 < text.size() && text[k + 1].isLowSurrogate())
                ++k;
            else if (text[k].isSurrogate())
                return std::nullopt;
        }
        break;
    }
    return text;
}

std::optional<QString> tryDecryptDescription(const QString& stored, const DeploymentSettings& keys)
{
    try {
        const QByteArray blocks = hexTextToBytes(stored);
        if (blocks.isEmpty())
            return QString(); // plain words, or nothing: no explanation
        AesCipher aes;
        aes.asEcb(descriptionKey(keys), AesKeyType::Bits256);
        return decodeValidTextBytes(aes.decryptBytes(blocks));
    } catch (const AppError&) {
        return std::nullopt;
    }
}
