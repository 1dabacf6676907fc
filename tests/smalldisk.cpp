#include "smalldisk.h"

#include <QFile>
#include <QProcess>

namespace {

bool run(const QStringList& arguments, QString* output = nullptr)
{
    QProcess process;
    process.start(QStringLiteral("mount"), arguments);
    if (!process.waitForFinished(10000))
        return false;
    if (output)
        *output = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

SmallDisk::SmallDisk(int kilobytes)
{
#ifdef Q_OS_LINUX
    QString error;
    m_mounted = run({ QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                        QStringLiteral("size=%1k").arg(kilobytes), QStringLiteral("tmpfs"), m_dir.path() },
        &error);
    if (!m_mounted)
        m_reason = QStringLiteral("cannot mount a small tmpfs here (needs root): ") + error;
#else
    Q_UNUSED(kilobytes)
    m_reason = QStringLiteral("a small file system is mounted on Linux only");
#endif
}

SmallDisk::~SmallDisk()
{
    if (m_mounted)
        QProcess::execute(QStringLiteral("umount"), { m_dir.path() });
}

void SmallDisk::fill()
{
    QFile filler(filePath(QStringLiteral("filler")));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    const QByteArray block(1024, 'x');
    while (filler.write(block) == block.size()) {
    }
    // What is left is smaller than a block: fill it byte by byte.
    while (filler.write("x", 1) == 1) {
    }
}

bool SmallDisk::remountReadOnly()
{
    return m_mounted && run({ QStringLiteral("-o"), QStringLiteral("remount,ro"), m_dir.path() });
}
