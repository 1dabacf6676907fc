#pragma once

#include "data/deploymentsettings.h"
#include "data/aescipher.h"

#include <QString>

// Key material and protected texts for building databases: the shipped one, the benchmark's
// and the test fixtures'.
namespace Protect {

// encryptProtectedText of the data layer, which the record editor shares.
QString encryptText(const QString& plain, const QString& keyText, AesKeyType keyType);

// Fresh random key material for one database.
struct KeyMaterial
{
    QString masterKeyText; // 20 printable ASCII characters
    QString databasePassword;
    QString descriptionKey;

    static KeyMaterial random();
    DeploymentSettings wrap() const;
};

// A random text of the given length from a character set that needs no quoting in an INI file.
QString randomText(int length);

} // namespace Protect
