#include "aesdecryptor.h"

#include "errors.h"
#include "protectedtext.h"

#include <openssl/evp.h>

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
    case AesPadding::Pkcs5:
    case AesPadding::Pkcs7: {
        // Only the last byte is looked at; any count from 1 to the data length is removed.
        const int n = static_cast<unsigned char>(output.at(length - 1));
        if (n >= 1 && n <= length)
            output.chop(n);
        break;
    }
    case AesPadding::Zero:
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
    , m_paddingMode(settings.padding)
{
    QByteArray key = settings.keyBytes();
    const bool ok = m_ctx
        && EVP_DecryptInit_ex(m_ctx.get(), aesCipher(settings.keyType, settings.mode), nullptr,
               reinterpret_cast<const unsigned char*>(key.constData()), settings.initVector.data())
            == 1;
    wipeKeyBytes(key);
    if (!ok)
        throw AppError(QStringLiteral("AES decryption failed"));
}

AesDecryptor::~AesDecryptor() = default;

QByteArray AesDecryptor::decryptBytes(const QByteArray& data) const
{
    // Back to the start of a message; the key schedule stays.
    if (EVP_DecryptInit_ex(m_ctx.get(), nullptr, nullptr, nullptr, nullptr) != 1)
        throw AppError(QStringLiteral("AES decryption failed"));
    return decryptWith(m_ctx.get(), data, m_paddingMode);
}

QString AesDecryptor::decrypt(const QByteArray& data) const
{
    if (data.isEmpty())
        return QString();
    return decodeTextBytes(decryptBytes(data));
}
