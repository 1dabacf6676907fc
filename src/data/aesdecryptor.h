#pragma once

#include "aescipher.h"

#include <QByteArray>
#include <QString>
#include <memory>

struct evp_cipher_ctx_st;

// Decrypts many texts with the settings of one AesCipher: the cipher and key are set up once, which
// a pass over every explanation in the file would otherwise repeat for each of them.
class AesDecryptor
{
public:
    explicit AesDecryptor(const AesCipher& settings);
    ~AesDecryptor();
    AesDecryptor(const AesDecryptor&) = delete;
    AesDecryptor& operator=(const AesDecryptor&) = delete;

    QByteArray decryptBytes(const QByteArray& data) const;
    QString decrypt(const QByteArray& data) const;

private:
    struct CtxDeleter
    {
        void operator()(evp_cipher_ctx_st* ctx) const;
    };
    std::unique_ptr<evp_cipher_ctx_st, CtxDeleter> m_ctx;
    AesPadding m_paddingMode;
};
