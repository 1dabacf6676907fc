#pragma once

#include "data/deployment.h"
#include "data/qaes.h"

#include <QString>

// The encrypting side of protected texts. Only the data builder (and test fixtures built with
// it) ever encrypts; the program itself only decrypts.
namespace Protect {

// AES-ECB with PKCS#5 padding over the text's UTF-8 bytes, as upper-case hexadecimal.
QString encryptText(const QString& plain, const QString& keyText, TQAESKeyType keyType);

// Fresh random key material for one database.
struct KeyMaterial
{
    QString masterKeyText;  // 20 printable ASCII characters
    QString databasePassword;
    QString descriptionKey;

    static KeyMaterial random();
    DeploymentSettings wrap() const;
};

// A random text of the given length from a character set that needs no quoting in an INI file.
QString randomText(int length);

} // namespace Protect
