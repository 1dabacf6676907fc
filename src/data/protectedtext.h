#pragma once

#include <memory>
#include <optional>

#include "aescipher.h"
#include "deploymentsettings.h"

#include <QByteArray>
#include <QString>

// Blanks and control characters (everything up to U+0020) removed at either end.
QString trimControls(const QString& text);
QStringView trimControls(QStringView text);

// Two hexadecimal digits per byte; any bad pair or an odd length gives no bytes at all.
QByteArray hexTextToBytes(const QString& text);
QByteArray hexTextToBytes(QByteArrayView text);

enum class TextEncoding { Ansi, Utf8, Utf16LE, Utf16BE };
struct DetectedEncoding
{
    TextEncoding encoding = TextEncoding::Ansi;
    bool hasMark = false;
};
DetectedEncoding detectTextEncoding(const QByteArray& bytes);

// Decrypted bytes to text: byte order marks, a UTF-16 / UTF-8 guess, else the ANSI code page (GBK).
QString decodeTextBytes(const QByteArray& bytes);
// Strict UTF-8 first; if that gives nothing, a lenient decoder that throws "无效的UTF8字符:%d".
QString decodeUtf8Bytes(const QByteArray& bytes);

QString decryptProtectedText(const QString& protectedText, const QString& keyText, AesKeyType keyType);
// Opens a wrapped constant with the deployment's master key (AES-192).
QString unwrapConstant(const QString& wrapped, const DeploymentSettings& keys);
// The description key, unwrapped anew from the deployment's key material.
QString descriptionKey(const DeploymentSettings& keys);
// Opens a stored explanation: the description key is unwrapped anew on every call.
QString decryptDescription(const QString& stored, const DeploymentSettings& keys);

// The encrypting half: the text's UTF-8 bytes, PKCS#7-padded, AES-ECB, as upper-case hexadecimal.
// The builder protects the shipped data with it and the record editor a changed explanation.
QString encryptProtectedText(const QString& plain, const QString& keyText, AesKeyType keyType);
// The same for bytes as they are, for texts in other encodings than UTF-8.
QString encryptProtectedBytes(const QByteArray& plain, const QString& keyText, AesKeyType keyType);
// Protects an explanation in the form decryptDescription opens.
QString encryptDescription(const QString& plain, const DeploymentSettings& keys);

// Opens only what this program's encrypting half could have made: hexadecimal of whole blocks,
// PKCS#7 padding whose every byte is right, and bytes that decode without a UTF-8 failure or an
// undecodable character. Nothing otherwise.
std::optional<QString> openProtectedTextStrictly(const QString& stored, const QString& keyText, AesKeyType keyType);

// A stored explanation as the record editor shows it.
struct EditableDescription
{
    enum State {
        Opened, // text is the explanation
        NotProtected, // no protected text at all (plain words, no hexadecimal): text is the value as stored
        Unreadable, // a protected text that does not open with this key: text is the value as stored
    };
    QString text;
    State state = NotProtected;
};
EditableDescription openDescriptionForEdit(const QString& stored, const DeploymentSettings& keys);

// Shown where an explanation does not decode; the row or panel goes on with the rest.
inline constexpr char16_t UnreadableDescription[] = u"（说明无法解密）";
// Decrypted bytes as decodeTextBytes reads them, but only when they are text in the encoding it
// reads them in: UTF-8 the strict decoder takes, GBK without a byte it cannot read, UTF-16 without
// a lone surrogate. Bytes that a wrong key or damage made come out as nothing, not as garbage.
std::optional<QString> decodeValidTextBytes(const QByteArray& bytes);
// decryptDescription, or nothing when the decrypted bytes are no valid text.
std::optional<QString> tryDecryptDescription(const QString& stored, const DeploymentSettings& keys);
