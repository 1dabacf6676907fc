#include "deploymentsettings.h"

#include "errors.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

const char* const kMasterKey = "MasterKeyText";
const char* const kWrappedPassword = "WrappedDatabasePassword";
const char* const kWrappedDescriptionKey = "WrappedDescriptionKey";

} // namespace

bool DeploymentSettings::isComplete() const
{
    return !masterKeyText.isEmpty() && !wrappedDatabasePassword.isEmpty() && !wrappedDescriptionKey.isEmpty();
}

namespace Deployment {

DeploymentSettings load(const QString& iniPath)
{
    const QFileInfo info(iniPath);
    const QString file = QDir::toNativeSeparators(info.absoluteFilePath());
    if (!info.exists())
        throw AppError(QStringLiteral("缺少部署文件：%1").arg(file));
    // A pipe or a device would block the read for good.
    if (!info.isFile())
        throw AppError(QStringLiteral("部署文件 %1 不是普通文件。").arg(file));
    if (!info.isReadable())
        throw AppError(QStringLiteral("无法读取部署文件：%1").arg(file));
    QSettings ini(iniPath, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        throw AppError(QStringLiteral("无法读取部署文件：%1").arg(file));
    ini.beginGroup(QLatin1String(Group));
    DeploymentSettings values;
    values.masterKeyText = ini.value(QLatin1String(kMasterKey)).toString();
    values.wrappedDatabasePassword = ini.value(QLatin1String(kWrappedPassword)).toString();
    values.wrappedDescriptionKey = ini.value(QLatin1String(kWrappedDescriptionKey)).toString();
    ini.endGroup();
    if (!values.isComplete())
        throw AppError(QStringLiteral("部署文件不完整：%1").arg(file));
    return values;
}

void save(const QString& iniPath, const DeploymentSettings& values)
{
    QSettings ini(iniPath, QSettings::IniFormat);
    ini.beginGroup(QLatin1String(Group));
    ini.setValue(QLatin1String(kMasterKey), values.masterKeyText);
    ini.setValue(QLatin1String(kWrappedPassword), values.wrappedDatabasePassword);
    ini.setValue(QLatin1String(kWrappedDescriptionKey), values.wrappedDescriptionKey);
    ini.endGroup();
    ini.sync();
    if (ini.status() != QSettings::NoError)
        throw AppError(QStringLiteral("无法写入部署文件：%1").arg(iniPath));
}

} // namespace Deployment
