#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

enum class TQAESKeyType : std::uint8_t { kt128 = 0, kt192 = 1, kt256 = 2 };
enum class TQAESEncryptMode : std::uint8_t { emCBC = 0, emECB = 1 };
enum class TQAESPaddingMode : std::uint8_t { pmZero = 0, pmPKCS5 = 1, pmPKCS7 = 2 };

using TQAESBuffer = std::array<std::uint8_t, 16>;
using TQAESProgress = std::function<void(std::int64_t AProcessed, std::int64_t ATotal)>;

struct TQAES;
using PQAES = TQAES*;

// AES decryption of protected texts. A plain value: configure it with AsECB before every use.
struct TQAES
{
    bool FKeyIsString = false;
    QString FKey;
    TQAESEncryptMode FMode = TQAESEncryptMode::emCBC;
    TQAESKeyType FKeyType = TQAESKeyType::kt128;
    TQAESBuffer FInitVector {};
    TQAESProgress FOnProgress;
    TQAESPaddingMode FPaddingMode = TQAESPaddingMode::pmZero;

    PQAES AsECB(const QString& AKey, TQAESKeyType AKeyType);
    QString Decrypt(const QByteArray& AData) const;

    // The decrypted bytes after padding removal, before text decoding.
    QByteArray DecryptBytes(const QByteArray& AData) const;
    QByteArray KeyBytes() const;
};

struct evp_cipher_st;
struct evp_cipher_ctx_st;

// Decrypts many texts with the settings of one TQAES: the cipher and key are set up once, which
// a pass over every explanation in the file would otherwise repeat for each of them.
class QAESDecryptor
{
public:
    explicit QAESDecryptor(const TQAES& settings);
    ~QAESDecryptor();
    QAESDecryptor(const QAESDecryptor&) = delete;
    QAESDecryptor& operator=(const QAESDecryptor&) = delete;

    QByteArray DecryptBytes(const QByteArray& data) const;
    QString Decrypt(const QByteArray& data) const;

private:
    struct CtxDeleter
    {
        void operator()(evp_cipher_ctx_st* ctx) const;
    };
    std::unique_ptr<evp_cipher_ctx_st, CtxDeleter> m_ctx;
    TQAESPaddingMode m_paddingMode;
};
// The OpenSSL cipher for a key length and block mode; the encrypting builder shares it.
const evp_cipher_st* QAESCipher(TQAESKeyType keyType, TQAESEncryptMode mode);

int QAESKeyLength(TQAESKeyType keyType);
// Key bytes from a key text: UTF-8 (or raw UTF-16LE) bytes cut or zero-extended to the key length.
QByteArray QAESKeyBytes(const QString& keyText, bool keyIsString, TQAESKeyType keyType);
// Overwrites a buffer that held key material.
void QAESWipe(QByteArray& bytes);
