#pragma once

// The key material the fuzz targets run with. The same texts make the seed corpus
// (make_seeds.sh), so its protected texts open.

#include "data/deploymentsettings.h"
#include "data/protectedtext.h"

#include <QString>

namespace FuzzKeys {

inline const QString MasterKey = QStringLiteral("KelvarionFuzzMaster1");
inline const QString DescriptionKey = QStringLiteral("kelvarion-fuzz-description-key");

// Key material whose description key is DescriptionKey, wrapped with MasterKey.
inline const DeploymentSettings& keys()
{
    static const DeploymentSettings settings = [] {
        DeploymentSettings made;
        made.masterKeyText = MasterKey;
        made.wrappedDescriptionKey = encryptProtectedText(DescriptionKey, MasterKey, AesKeyType::Bits192);
        made.wrappedDatabasePassword = made.wrappedDescriptionKey;
        return made;
    }();
    return settings;
}

} // namespace FuzzKeys
