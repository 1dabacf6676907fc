#pragma once

// The key material the fuzz targets run with. The same texts make the seed corpus
// (make_seeds.sh), so its protected texts open.

#include "data/deploymentsettings.h"
#include "data/protectedtext.h"

#include <QString>

namespace FuzzKeys {

inline const QString MasterKey = QStringLiteral("KelvarionFuzzMaster1");
inline const QString DescriptionKey = QStringLiteral("kelvarion-fuzz-description-key");

// Makes DescriptionKey the deployment's description key, wrapped with MasterKey.
inline void install()
{
    DeploymentSettings settings;
    settings.masterKeyText = MasterKey;
    settings.wrappedDescriptionKey = encryptProtectedText(DescriptionKey, MasterKey, AesKeyType::Bits192);
    settings.wrappedDatabasePassword = settings.wrappedDescriptionKey;
    Deployment::setSettings(settings);
}

} // namespace FuzzKeys
