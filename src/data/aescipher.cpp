#include "aescipher.h"

#include "protectedtext.h"

#include <openssl/evp.h>

#include "errors.h"
#include <memory>

int aesKeyLength(AesKeyType keyType)
{
    switch (keyType) {
    case AesKeyType::kt128:
        return 16;
    case AesKeyType::kt192:
        return 24;
    case AesKeyType::kt256:
        return 32;
    }
    return 16;
}

QByteArray aesKeyBytes(const QString& keyText, bool keyIsString, AesKeyType keyType)
{
    QByteArray bytes = keyIsString ? keyText.toUtf8()
                                   : QByteArray(reinterpret_cast<const char*>(keyText.utf16()), keyText.size() * 2);
    const int length = aesKeyLength(keyType);
    QByteArray key(length, '\0');
    std::copy_n(bytes.constData(), std::min<qsizetype>(bytes.size(), length), key.data());
    wipeKeyBytes(bytes);
    return key;
}

void wipeKeyBytes(QByteArray& bytes)
{
    // Overwrite before release; volatile keeps the compiler from dropping the stores.
    volatile char* p = bytes.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        p[i] = 0;
    bytes.clear();
}

PQAES AesCipher::AsECB(const QString& AKey, AesKeyType AKeyType)
{
    FKeyIsString = true;
    FKey = AKey;
    FMode = AesMode::emECB;
    FKeyType = AKeyType;
    FInitVector.fill(0);
    FPaddingMode = AesPadding::pmPKCS5;
    FOnProgress = nullptr;
    return this;
}

QByteArray AesCipher::KeyBytes() const
{
    return aesKeyBytes(FKey, FKeyIsString, FKeyType);
}

const EVP_CIPHER* aesCipher(AesKeyType keyType, AesMode mode)
{
    const bool ecb = mode == AesMode::emECB;
    switch (keyType) {
    case AesKeyType::kt128:
        return ecb ? EVP_aes_128_ecb() : EVP_aes_128_cbc();
    case AesKeyType::kt192:
        return ecb ? EVP_aes_192_ecb() : EVP_aes_192_cbc();
    case AesKeyType::kt256:
        return ecb ? EVP_aes_256_ecb() : EVP_aes_256_cbc();
    }
    return nullptr;
}

namespace {

// Runs the blocks through a context whose cipher and key are set, and removes the padding.
QByteArray decryptWith(EVP_CIPHER_CTX* ctx, const QByteArray& data, AesPadding paddingMode)
{
    if (data.isEmpty())
        return QByteArray();

    // Whole blocks only: a short last block is completed with zero bytes, never read past the data.
    const qsizetype length = data.size();
    const qsizetype rounded = (length + 15) / 16 * 16;
    QByteArray input(rounded, '\0');
    std::copy_n(data.constData(), length, input.data());

    QByteArray output(rounded + 16, '\0');
    int produced = 0;
    int finalLength = 0;
    const bool ok = EVP_CIPHER_CTX_set_padding(ctx, 0) == 1
        && EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(output.data()), &produced,
               reinterpret_cast<const unsigned char*>(input.constData()), int(rounded))
            == 1
        && EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(output.data()) + produced, &finalLength) == 1;
    if (!ok)
        throw AppError(QStringLiteral("AES decryption failed"));
    output.truncate(length);

    switch (paddingMode) {
    case AesPadding::pmPKCS5:
    case AesPadding::pmPKCS7: {
        // Only the last byte is looked at; any count from 1 to the data length is removed.
        const int n = static_cast<unsigned char>(output.at(length - 1));
        if (n >= 1 && n <= length)
            output.chop(n);
        break;
    }
    case AesPadding::pmZero:
        while (!output.isEmpty() && output.back() == '\0')
            output.chop(1);
        break;
    }
    return output;
}

} // namespace

void AesDecryptor::CtxDeleter::operator()(evp_cipher_ctx_st* ctx) const
{
    EVP_CIPHER_CTX_free(ctx);
}

AesDecryptor::AesDecryptor(const AesCipher& settings)
    : m_ctx(EVP_CIPHER_CTX_new())
    , m_paddingMode(settings.FPaddingMode)
{
    QByteArray key = settings.KeyBytes();
    const bool ok = m_ctx
        && EVP_DecryptInit_ex(m_ctx.get(), aesCipher(settings.FKeyType, settings.FMode), nullptr,
               reinterpret_cast<const unsigned char*>(key.constData()), settings.FInitVector.data())
            == 1;
    wipeKeyBytes(key);
    if (!ok)
        throw AppError(QStringLiteral("AES decryption failed"));
}

AesDecryptor::~AesDecryptor() = default;

QByteArray AesDecryptor::DecryptBytes(const QByteArray& data) const
{
    // Back to the start of a message; the key schedule stays.
    if (EVP_DecryptInit_ex(m_ctx.get(), nullptr, nullptr, nullptr, nullptr) != 1)
        throw AppError(QStringLiteral("AES decryption failed"));
    return decryptWith(m_ctx.get(), data, m_paddingMode);
}

QString AesDecryptor::Decrypt(const QByteArray& data) const
{
    if (data.isEmpty())
        return QString();
    return DecodeTextBytes(DecryptBytes(data));
}

QByteArray AesCipher::DecryptBytes(const QByteArray& AData) const
{
    if (AData.isEmpty())
        return QByteArray();
    return AesDecryptor(*this).DecryptBytes(AData);
}

QString AesCipher::Decrypt(const QByteArray& AData) const
{
    if (AData.isEmpty())
        return QString();
    return DecodeTextBytes(DecryptBytes(AData));
}
