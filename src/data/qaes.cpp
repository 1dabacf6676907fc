#include "qaes.h"

#include "qstring.h"

#include <openssl/evp.h>

#include "errors.h"
#include <memory>

int QAESKeyLength(TQAESKeyType keyType)
{
    switch (keyType) {
    case TQAESKeyType::kt128:
        return 16;
    case TQAESKeyType::kt192:
        return 24;
    case TQAESKeyType::kt256:
        return 32;
    }
    return 16;
}

QByteArray QAESKeyBytes(const QString& keyText, bool keyIsString, TQAESKeyType keyType)
{
    QByteArray bytes = keyIsString ? keyText.toUtf8()
                                   : QByteArray(reinterpret_cast<const char*>(keyText.utf16()), keyText.size() * 2);
    const int length = QAESKeyLength(keyType);
    QByteArray key(length, '\0');
    std::copy_n(bytes.constData(), std::min<qsizetype>(bytes.size(), length), key.data());
    QAESWipe(bytes);
    return key;
}

void QAESWipe(QByteArray& bytes)
{
    // Overwrite before release; volatile keeps the compiler from dropping the stores.
    volatile char* p = bytes.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        p[i] = 0;
    bytes.clear();
}

PQAES TQAES::AsECB(const QString& AKey, TQAESKeyType AKeyType)
{
    FKeyIsString = true;
    FKey = AKey;
    FMode = TQAESEncryptMode::emECB;
    FKeyType = AKeyType;
    FInitVector.fill(0);
    FPaddingMode = TQAESPaddingMode::pmPKCS5;
    FOnProgress = nullptr;
    return this;
}

QByteArray TQAES::KeyBytes() const
{
    return QAESKeyBytes(FKey, FKeyIsString, FKeyType);
}

const EVP_CIPHER* QAESCipher(TQAESKeyType keyType, TQAESEncryptMode mode)
{
    const bool ecb = mode == TQAESEncryptMode::emECB;
    switch (keyType) {
    case TQAESKeyType::kt128:
        return ecb ? EVP_aes_128_ecb() : EVP_aes_128_cbc();
    case TQAESKeyType::kt192:
        return ecb ? EVP_aes_192_ecb() : EVP_aes_192_cbc();
    case TQAESKeyType::kt256:
        return ecb ? EVP_aes_256_ecb() : EVP_aes_256_cbc();
    }
    return nullptr;
}

namespace {

// Runs the blocks through a context whose cipher and key are set, and removes the padding.
QByteArray decryptWith(EVP_CIPHER_CTX* ctx, const QByteArray& data, TQAESPaddingMode paddingMode)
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
    case TQAESPaddingMode::pmPKCS5:
    case TQAESPaddingMode::pmPKCS7: {
        // Only the last byte is looked at; any count from 1 to the data length is removed.
        const int n = static_cast<unsigned char>(output.at(length - 1));
        if (n >= 1 && n <= length)
            output.chop(n);
        break;
    }
    case TQAESPaddingMode::pmZero:
        while (!output.isEmpty() && output.back() == '\0')
            output.chop(1);
        break;
    }
    return output;
}

} // namespace

void QAESDecryptor::CtxDeleter::operator()(evp_cipher_ctx_st* ctx) const
{
    EVP_CIPHER_CTX_free(ctx);
}

QAESDecryptor::QAESDecryptor(const TQAES& settings)
    : m_ctx(EVP_CIPHER_CTX_new())
    , m_paddingMode(settings.FPaddingMode)
{
    QByteArray key = settings.KeyBytes();
    const bool ok = m_ctx
        && EVP_DecryptInit_ex(m_ctx.get(), QAESCipher(settings.FKeyType, settings.FMode), nullptr,
               reinterpret_cast<const unsigned char*>(key.constData()), settings.FInitVector.data())
            == 1;
    QAESWipe(key);
    if (!ok)
        throw AppError(QStringLiteral("AES decryption failed"));
}

QAESDecryptor::~QAESDecryptor() = default;

QByteArray QAESDecryptor::DecryptBytes(const QByteArray& data) const
{
    // Back to the start of a message; the key schedule stays.
    if (EVP_DecryptInit_ex(m_ctx.get(), nullptr, nullptr, nullptr, nullptr) != 1)
        throw AppError(QStringLiteral("AES decryption failed"));
    return decryptWith(m_ctx.get(), data, m_paddingMode);
}

QString QAESDecryptor::Decrypt(const QByteArray& data) const
{
    if (data.isEmpty())
        return QString();
    return DecodeTextBytes(DecryptBytes(data));
}

QByteArray TQAES::DecryptBytes(const QByteArray& AData) const
{
    if (AData.isEmpty())
        return QByteArray();
    return QAESDecryptor(*this).DecryptBytes(AData);
}

QString TQAES::Decrypt(const QByteArray& AData) const
{
    if (AData.isEmpty())
        return QString();
    return DecodeTextBytes(DecryptBytes(AData));
}
