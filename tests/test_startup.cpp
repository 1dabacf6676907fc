#include "app/startup.h"
#include "data/apppaths.h"
#include "data/fromDM.h"
#include "fixture.h"
#include "testmain.h"
#include "ui/dialogs.h"

#include <QFile>
#include <QSettings>
#include <QTest>

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private:
    // Opening must fail with exactly the start-up box.
    void expectStartupFailure(const QString& dir)
    {
        Dialogs::takeMessages();
        const auto dm = openDataModule(dir);
        QVERIFY(!dm);
        const auto messages = Dialogs::takeMessages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].text, QStringLiteral("程序启动出错，数据文件损坏或丢失！"));
        QCOMPARE(messages[0].caption, QStringLiteral("Kelvarion"));
        QCOMPARE(messages[0].icon, QMessageBox::Critical);
        QCOMPARE(messages[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

private slots:
    void opensGoodDatabase()
    {
        Fixture fx;
        fx.create();
        fx.populateSample();
        fx.close();
        Dialogs::takeMessages();
        const auto dm = openDataModule(fx.dir());
        QVERIFY(dm);
        QVERIFY(Dialogs::takeMessages().isEmpty());
        QCOMPARE(dm->il16.size(), 6);
        QVERIFY(!dm->il16.at(3).isNull());
        QCOMPARE(dm->ReturnSuffixBarnd(1), QStringLiteral("SKF"));
    }

    void brokenFiles_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("missing database") << QStringLiteral("missing");
        QTest::newRow("wrong password") << QStringLiteral("wrongkey");
        QTest::newRow("garbage file") << QStringLiteral("garbage");
        QTest::newRow("zero bytes") << QStringLiteral("empty");
        QTest::newRow("truncated") << QStringLiteral("truncated");
        QTest::newRow("plain sqlite file") << QStringLiteral("plain");
        QTest::newRow("table missing") << QStringLiteral("notable");
        QTest::newRow("missing deployment.ini") << QStringLiteral("noini");
        QTest::newRow("deployment key missing") << QStringLiteral("inikey");
    }

    void brokenFiles()
    {
        QFETCH(QString, damage);
        Fixture fx;
        fx.create();
        fx.populateSample();
        if (damage == QLatin1String("notable"))
            fx.exec(QStringLiteral("DROP TABLE t_tips;"));
        fx.close();
        const QString db = fx.path(QStringLiteral("Kelvarion.db"));
        const QString ini = fx.path(QStringLiteral("deployment.ini"));
        if (damage == QLatin1String("missing")) {
            QVERIFY(QFile::remove(db));
        } else if (damage == QLatin1String("wrongkey")) {
            Deployment::save(ini, Protect::KeyMaterial::random().wrap());
        } else if (damage == QLatin1String("garbage")) {
            writeFile(db, QByteArray(8192, 'x'));
        } else if (damage == QLatin1String("empty")) {
            writeFile(db, QByteArray());
        } else if (damage == QLatin1String("truncated")) {
            writeFile(db, readFile(db).left(700));
        } else if (damage == QLatin1String("plain")) {
            QVERIFY(QFile::remove(db));
            Sqlite3Database plain;
            plain.setDatabaseName(db);
            plain.Create();
            plain.Execute(QStringLiteral("CREATE TABLE t_suffixs (id_suffix INTEGER);"));
        } else if (damage == QLatin1String("noini")) {
            QVERIFY(QFile::remove(ini));
        } else if (damage == QLatin1String("inikey")) {
            QSettings settings(ini, QSettings::IniFormat);
            settings.remove(QStringLiteral("Deployment/WrappedDatabasePassword"));
        }
        expectStartupFailure(fx.dir());
        if (damage == QLatin1String("missing"))
            QVERIFY(!QFile::exists(db)); // opening never creates the file
    }

    void runEndsWithoutWindow()
    {
        Fixture fx; // an empty directory: nothing to open
        Dialogs::takeMessages();
        QCOMPARE(runKelvarion(*qApp), 1);
        QCOMPARE(Dialogs::takeMessages().size(), 1);
        for (QWidget* widget : QApplication::topLevelWidgets())
            QVERIFY(!widget->isVisible());
        QVERIFY(!DM);
    }
};

KELVARION_TEST_MAIN(TestStartup)
#include "test_startup.moc"
