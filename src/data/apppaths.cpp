#include "apppaths.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString& overrideDir()
{
    static QString dir;
    return dir;
}
} // namespace

namespace AppPaths {

QString baseDir()
{
    if (!overrideDir().isEmpty())
        return overrideDir();
    return QCoreApplication::applicationDirPath();
}

void setBaseDir(const QString& directory)
{
    overrideDir() = directory;
}

QString filePath(const QString& name)
{
    return QDir(baseDir()).filePath(name);
}

} // namespace AppPaths
