#include "savelocation.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace SaveLocation {

namespace {

    QString& lastFolder()
    {
        static QString folder;
        return folder;
    }

} // namespace

QString suggest(const QString& fileName)
{
    QString folder = lastFolder();
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(folder).filePath(fileName);
}

void remember(const QString& savedFile)
{
    lastFolder() = QFileInfo(savedFile).absolutePath();
}

void reset()
{
    lastFolder().clear();
}

} // namespace SaveLocation
