#pragma once

#include <QString>

// The key material that belongs to the shipped database. Read from deployment.ini beside the
// executable; never compiled in, never logged or shown.
struct DeploymentSettings
{
    QString masterKeyText;
    QString wrappedDatabasePassword;
    QString wrappedDescriptionKey;

    bool isComplete() const;
};

namespace Deployment {

inline constexpr const char* FileName = "deployment.ini";
inline constexpr const char* Group = "Deployment";

// Throws AppError when the file or one of its keys is missing.
DeploymentSettings load(const QString& iniPath);
void save(const QString& iniPath, const DeploymentSettings& values);

} // namespace Deployment
