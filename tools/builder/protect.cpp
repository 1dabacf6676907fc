#include "protect.h"

#include "data/errors.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace Protect {

QString encryptText(const QString& plain, const QString& keyText, TQAESKeyType keyType)
{
    const EVP_CIPHER* cipher = QAESCipher(keyType, TQAESEncryptMode::emECB);
    QByteArray key = QAESKeyBytes(keyText, true, keyType);
    const QByteArray input = plain.toUtf8();
    QByteArray output(input.size() + 32, '\0');
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int produced = 0;
    int finalLength = 0;
    const bool ok = ctx
        && EVP_EncryptInit_ex(ctx.get(), cipher, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                              nullptr)
            == 1
        && EVP_CIPHER_CTX_set_padding(ctx.get(), 1) == 1
        && EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(output.data()), &produced,
                             reinterpret_cast<const unsigned char*>(input.constData()), int(input.size()))
            == 1
        && EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(output.data()) + produced, &finalLength)
            == 1;
    QAESWipe(key);
    if (!ok)
        throw AppError(QStringLiteral("AES encryption failed"));
    output.truncate(produced + finalLength);
    return QString::fromLatin1(output.toHex().toUpper());
}

QString randomText(int length)
{
    // No ; , = " \ # or blanks: values stay readable and unquoted in deployment.ini.
    static const QByteArray alphabet("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!$%&*+-.:?@^_~");
    const int n = int(alphabet.size());
    const int limit = 256 - 256 % n; // rejection sampling keeps the draw uniform
    QString text;
    while (text.size() < length) {
        unsigned char byte = 0;
        if (RAND_bytes(&byte, 1) != 1)
            throw AppError(QStringLiteral("no random bytes available"));
        if (byte < limit)
            text.append(QLatin1Char(alphabet.at(byte % n)));
    }
    return text;
}

KeyMaterial KeyMaterial::random()
{
    KeyMaterial keys;
    keys.masterKeyText = randomText(20);
    // 17 to 31 bytes make two blocks once padded: 64 hexadecimal digits.
    keys.databasePassword = randomText(24);
    keys.descriptionKey = randomText(24);
    return keys;
}

DeploymentSettings KeyMaterial::wrap() const
{
    DeploymentSettings values;
    values.MasterKeyText = masterKeyText;
    values.WrappedDatabasePassword = encryptText(databasePassword, masterKeyText, TQAESKeyType::kt192);
    values.WrappedDescriptionKey = encryptText(descriptionKey, masterKeyText, TQAESKeyType::kt192);
    return values;
}

} // namespace Protect
