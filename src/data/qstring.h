#pragma once

#include "qaes.h"

#include <QByteArray>
#include <QString>

// Two hexadecimal digits per byte; any bad pair or an odd length gives no bytes at all.
QByteArray HexTextToBytes(const QString& text);

enum class TextEncoding { Ansi, Utf8, Utf16LE, Utf16BE };
struct DetectedEncoding
{
    TextEncoding encoding = TextEncoding::Ansi;
    bool hasMark = false;
};
DetectedEncoding DetectTextEncoding(const QByteArray& bytes);

// Decrypted bytes to text: byte order marks, a UTF-16 / UTF-8 guess, else the ANSI code page (GBK).
QString DecodeTextBytes(const QByteArray& bytes);
// Strict UTF-8 first; if that gives nothing, a lenient decoder that throws "无效的UTF8字符:%d".
QString DecodeUtf8Bytes(const QByteArray& bytes);

QString DecryptProtectedText(const QString& protectedText, const QString& keyText, TQAESKeyType keyType);
// Opens a wrapped constant with the deployment's master key (AES-192).
QString UnwrapConstant(const QString& wrapped);
// Opens a stored explanation: the description key is unwrapped anew on every call.
QString DecryptDescription(const QString& stored);
