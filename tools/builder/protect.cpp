#include "protect.h"

#include "data/errors.h"
#include "data/protectedtext.h"

#include <openssl/rand.h>

namespace Protect {

QString encryptText(const QString& plain, const QString& keyText, AesKeyType keyType)
{
    return encryptProtectedText(plain, keyText, keyType);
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
    values.masterKeyText = masterKeyText;
    values.wrappedDatabasePassword = encryptText(databasePassword, masterKeyText, AesKeyType::Bits192);
    values.wrappedDescriptionKey = encryptText(descriptionKey, masterKeyText, AesKeyType::Bits192);
    return values;
}

} // namespace Protect
