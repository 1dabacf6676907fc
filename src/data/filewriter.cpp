#include "filewriter.h"

#include "errors.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

namespace FileWriter {

namespace {

    // File systems cap one name: NTFS at 255 UTF-16 units, the usual Unix ones at 255 bytes.
    bool nameTooLong(const QString& fileName)
    {
        const QString name = QFileInfo(fileName).fileName();
#ifdef Q_OS_WIN
        return name.size() > 255;
#else
        return name.toUtf8().size() > 255;
#endif
    }

    [[noreturn]] void fail(const QString& fileName, qint64 needed, QSaveFile& file)
    {
        const QString cause = failureCause(fileName, needed, file.error() == QFileDevice::ResourceError);
        const QString library = file.errorString();
        if (file.isOpen())
            file.cancelWriting(); // the temporary file goes; the old file was never touched
        throw AppError(library.isEmpty() ? cause : cause + QChar(u'\r') + library);
    }

} // namespace

QString failureCause(const QString& fileName, qint64 needed, bool resourceError)
{
    const QFileInfo info(fileName);
    const QString file = QDir::toNativeSeparators(info.absoluteFilePath());
    const QString folder = QDir::toNativeSeparators(info.absolutePath());
    if (resourceError)
        return QStringLiteral("磁盘空间不足，文件未保存：%1").arg(file);
    if (nameTooLong(fileName))
        return QStringLiteral("文件名太长，文件未保存：%1").arg(file);
    const QFileInfo folderInfo(info.absolutePath());
    if (!folderInfo.isDir())
        return QStringLiteral("文件夹 %1 不存在，文件未保存：%2").arg(folder, file);
    const QStorageInfo storage(info.absolutePath());
    if (storage.isValid() && storage.isReadOnly())
        return QStringLiteral("文件所在的磁盘是只读的，文件未保存：%1").arg(file);
    if (info.exists() && !info.isFile())
        return QStringLiteral("%1 不是普通文件，文件未保存。").arg(file);
    if (info.exists() && !info.isWritable())
        return QStringLiteral("文件是只读的，未保存：%1").arg(file);
    if (!folderInfo.isWritable())
        return QStringLiteral("文件夹 %1 是只读的，文件未保存：%2").arg(folder, file);
    // Not every platform names a full disk as such; the temporary copy needs room for every byte.
    if (storage.isValid() && storage.bytesAvailable() < needed + 4096)
        return QStringLiteral("磁盘空间不足，文件未保存：%1").arg(file);
    return QStringLiteral("无法写入文件，文件未保存：%1").arg(file);
}

void write(const QString& fileName, const QByteArray& bytes)
{
    QSaveFile file(fileName);
    // Unbuffered: a buffered tail that fails to flush at commit() is not seen by QSaveFile,
    // which would then put a cut-off file in place of the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail(fileName, bytes.size(), file);
    // A short write is a failure like any other: the rest of the bytes never reached the file.
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0)
            fail(fileName, bytes.size(), file);
        written += n;
    }
    if (!file.commit())
        fail(fileName, bytes.size(), file);
}

} // namespace FileWriter
