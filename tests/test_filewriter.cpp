// The one file writer: a file is replaced whole or not at all, and a failure says why in Chinese.
#include "data/errors.h"
#include "data/filewriter.h"
#include "smalldisk.h"
#include "underwine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray readAll(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeOld(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The message a failed write gives, empty when it did not fail.
QString failureOf(const QString& fileName, const QByteArray& bytes)
{
    try {
        FileWriter::write(fileName, bytes);
    } catch (const AppError& error) {
        return error.message();
    }
    return QString();
}

} // namespace

class TestFileWriter : public QObject
{
    Q_OBJECT

private slots:
    void replacesWholeFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("out.csv"));
        writeOld(file, "old content that is longer than the new one");
        FileWriter::write(file, "new");
        QCOMPARE(readAll(file), QByteArray("new"));
        // Nothing but the file itself is left behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { QStringLiteral("out.csv") });
    }

    // A disk that cannot take the bytes: the old file stays whole and the user is told so.
    void fullDiskKeepsOldFile_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("small enough to sit in a write buffer") << 60;
        QTest::newRow("larger than a write buffer") << 40 * 1024;
    }

    void fullDiskKeepsOldFile()
    {
        QFETCH(int, size);
        SmallDisk disk(64);
        if (!disk.isMounted())
            QSKIP(qPrintable(disk.reason()));
        const QString file = disk.filePath(QStringLiteral("export.csv"));
        const QByteArray old(8 * 1024, 'o');
        writeOld(file, old);
        disk.fill();
        const QString message = failureOf(file, QByteArray(size, 'n'));
        QVERIFY2(message.startsWith(QStringLiteral("磁盘空间不足，文件未保存：")), qPrintable(message));
        QVERIFY(message.contains(QDir::toNativeSeparators(file)));
        QCOMPARE(readAll(file), old);
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files).size(), 2); // the file and the filler
    }

    // Each cause has its own Chinese line; the library's text only follows below it.
    void causes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cause");
        QTest::newRow("name too long") << QString(300, u'名') + QStringLiteral(".csv")
                                       << QStringLiteral("文件名太长，文件未保存：");
        QTest::newRow("missing folder") << QStringLiteral("no-such-folder/out.csv")
                                        << QStringLiteral("no-such-folder 不存在，文件未保存：");
        QTest::newRow("a folder in its place") << QStringLiteral("taken") << QStringLiteral("不是普通文件，文件未保存。");
    }

    void causes()
    {
        QFETCH(QString, name);
        QFETCH(QString, cause);
        if (underWine() && QFileInfo(name).fileName().size() > 255)
            QSKIP(WineLongNames);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("taken")));
        const QString message = failureOf(dir.filePath(name), "bytes");
        QVERIFY2(message.section(u'\r', 0, 0).contains(cause), qPrintable(message));
    }

    void readOnlyDisk()
    {
        SmallDisk disk(64);
        if (!disk.isMounted())
            QSKIP(qPrintable(disk.reason()));
        const QString file = disk.filePath(QStringLiteral("config.ini"));
        writeOld(file, "[MAIN_FORM_POSITION]\r\nTOP=1\r\n");
        QVERIFY(disk.remountReadOnly());
        const QString message = failureOf(file, "[MAIN_FORM_POSITION]\r\nTOP=2\r\n");
        QVERIFY2(message.startsWith(QStringLiteral("文件所在的磁盘是只读的，文件未保存：")), qPrintable(message));
        QCOMPARE(readAll(file), QByteArray("[MAIN_FORM_POSITION]\r\nTOP=1\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestFileWriter)
#include "test_filewriter.moc"
