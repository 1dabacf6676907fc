#include "aescipher.h"

#include "aesdecryptor.h"

#include "protectedtext.h"

#include <openssl/evp.h>

#include "errors.h"
#include <memory>

int aesKeyLength(AesKeyType keyType)
{
    switch (keyType) {
    case AesKeyType::Bits128:
        return 16;
    case AesKeyType::Bits192:
        return 24;
    case AesKeyType::Bits256:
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

AesCipher* AesCipher::asEcb(const QString& keyText, AesKeyType type)
{
    keyIsString = true;
    key = keyText;
    mode = AesMode::Ecb;
    keyType = type;
    initVector.fill(0);
    padding = AesPadding::Pkcs5;
    onProgress = nullptr;
    return this;
}

QByteArray AesCipher::keyBytes() const
{
    return aesKeyBytes(key, keyIsString, keyType);
}

const EVP_CIPHER* aesCipher(AesKeyType keyType, AesMode mode)
{
    const bool ecb = mode == AesMode::Ecb;
    switch (keyType) {
    case AesKeyType::Bits128:
        return ecb ? EVP_aes_128_ecb() : EVP_aes_128_cbc();
    case AesKeyType::Bits192:
        return ecb ? EVP_aes_192_ecb() : EVP_aes_192_cbc();
    case AesKeyType::Bits256:
        return ecb ? EVP_aes_256_ecb() : EVP_aes_256_cbc();
    }
    return nullptr;
}

QByteArray AesCipher::decryptBytes(const QByteArray& data) const
{
    if (data.isEmpty())
        return QByteArray();
    return AesDecryptor(*this).decryptBytes(data);
}

QString AesCipher::decrypt(const QByteArray& data) const
{
    if (data.isEmpty())
        return QString();
    return decodeTextBytes(decryptBytes(data));
}
