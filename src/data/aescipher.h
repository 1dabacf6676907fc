#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

enum class AesKeyType : std::uint8_t { Bits128 = 0, Bits192 = 1, Bits256 = 2 };
enum class AesMode : std::uint8_t { Cbc = 0, Ecb = 1 };
enum class AesPadding : std::uint8_t { Zero = 0, Pkcs5 = 1, Pkcs7 = 2 };

using AesBlock = std::array<std::uint8_t, 16>;
using AesProgress = std::function<void(std::int64_t AProcessed, std::int64_t ATotal)>;

// AES decryption of protected texts. A plain value: configure it with asEcb before every use.
struct AesCipher
{
    bool keyIsString = false;
    QString key;
    AesMode mode = AesMode::Cbc;
    AesKeyType keyType = AesKeyType::Bits128;
    AesBlock initVector {};
    AesProgress onProgress;
    AesPadding padding = AesPadding::Zero;

    AesCipher* asEcb(const QString& keyText, AesKeyType type);
    QString decrypt(const QByteArray& data) const;

    // The decrypted bytes after padding removal, before text decoding.
    QByteArray decryptBytes(const QByteArray& data) const;
    QByteArray keyBytes() const;
};

struct evp_cipher_st;

// The OpenSSL cipher for a key length and block mode; the encrypting builder shares it.
const evp_cipher_st* aesCipher(AesKeyType keyType, AesMode mode);

int aesKeyLength(AesKeyType keyType);
// Key bytes from a key text: UTF-8 (or raw UTF-16LE) bytes cut or zero-extended to the key length.
QByteArray aesKeyBytes(const QString& keyText, bool keyIsString, AesKeyType keyType);
// Overwrites a buffer that held key material.
void wipeKeyBytes(QByteArray& bytes);
