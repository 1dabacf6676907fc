#include "data/fromDM.h"
#include "fixture.h"
#include "info/fromOpenImage.h"
#include "testmain.h"
#include "ui/dialogs.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTest>

class TestImageViewer : public QObject
{
    Q_OBJECT

private:
    QString guidOf(TDM& dm, int id)
    {
        auto stmt = dm.FDB->Prepare16(QStringLiteral("SELECT image_guid FROM t_suffixs WHERE id_suffix=?;"));
        stmt.Bind_Int(1, id);
        stmt.Step();
        return stmt.Column_Str16(0);
    }

private slots:
    void init() { Dialogs::resetForTest(); }

    void showsPictureSizedToIt()
    {
        Fixture fx;
        fx.create();
        const QString guid = TDM::GenerateGuid();
        QImage picture(200, 100, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(fx.path(QStringLiteral("images/%1.png").arg(guid)), "PNG"));
        const int id
            = fx.code(QStringLiteral("2Z"), QStringLiteral("防尘盖"), 1, QStringLiteral("后缀"), 1, 1, 1, guid);
        TDM& dm = fx.open();

        QSize outer;
        QSize shown;
        QString caption;
        Dialogs::setModalHandler([&](QDialog* dialog) {
            outer = dialog->frameGeometry().size();
            caption = dialog->windowTitle();
            shown = dialog->findChild<QLabel*>(QStringLiteral("Image1"))->pixmap().size();
            return int(QDialog::Accepted);
        });
        QVERIFY(OpenAttachment(nullptr, id, guid));
        QCOMPARE(Dialogs::takeModalCount(), 1);
        QCOMPARE(outer, QSize(220, 150));
        QCOMPARE(shown, QSize(200, 100));
        QCOMPARE(caption, QStringLiteral("附件图片查看"));
        QVERIFY(Dialogs::takeMessages().isEmpty());
        QCOMPARE(guidOf(dm, id), guid);
    }

    void unloadablePictureClearsGuid_data()
    {
        QTest::addColumn<QString>("guid");
        QTest::addColumn<QString>("fileToWrite"); // relative to the fixture directory; empty: none
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("missing file") << TDM::GenerateGuid() << QString() << QByteArray();
        QTest::newRow("not a png") << QStringLiteral("NOTPNG") << QStringLiteral("images/NOTPNG.png")
                                   << QByteArray("this is no picture");
        QTest::newRow("empty file") << QStringLiteral("EMPTY") << QStringLiteral("images/EMPTY.png") << QByteArray();
        // Real pictures outside images/ must not be reachable through the GUID text.
        QTest::newRow("parent path") << QStringLiteral("../outside") << QStringLiteral("outside.png")
                                     << QByteArray("png");
        QTest::newRow("sub folder") << QStringLiteral("sub/inside") << QStringLiteral("images/sub/inside.png")
                                    << QByteArray("png");
        QTest::newRow("backslash") << QStringLiteral("sub\\inside") << QStringLiteral("images/sub/inside.png")
                                   << QByteArray("png");
        QTest::newRow("absolute") << QStringLiteral("ABSOLUTE") << QString() << QByteArray();
    }

    void unloadablePictureClearsGuid()
    {
        QFETCH(QString, guid);
        QFETCH(QString, fileToWrite);
        QFETCH(QByteArray, content);
        Fixture fx;
        fx.create();
        if (guid == QLatin1String("ABSOLUTE"))
            guid = fx.path(QStringLiteral("abs"));
        if (!fileToWrite.isEmpty()) {
            const QString path = fx.path(fileToWrite);
            QDir().mkpath(QFileInfo(path).path());
            if (content == "png") {
                QImage picture(10, 10, QImage::Format_RGB32);
                picture.fill(Qt::red);
                QVERIFY(picture.save(path, "PNG"));
            } else {
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write(content);
            }
        }
        if (guid.endsWith(QLatin1String("abs"))) {
            QImage picture(10, 10, QImage::Format_RGB32);
            QVERIFY(picture.save(guid + QStringLiteral(".png"), "PNG"));
        }
        const int id
            = fx.code(QStringLiteral("2Z"), QStringLiteral("防尘盖"), 1, QStringLiteral("后缀"), 1, 1, 1, guid);
        TDM& dm = fx.open();

        QVERIFY(!OpenAttachment(nullptr, id, guid));
        QCOMPARE(Dialogs::takeModalCount(), 0);
        const auto messages = Dialogs::takeMessages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].text, QStringLiteral("附件文件不存在！"));
        QCOMPARE(messages[0].caption, QStringLiteral("Kelvarion"));
        QCOMPARE(messages[0].icon, QMessageBox::Warning);
        QCOMPARE(messages[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(guidOf(dm, id), QString());
        // The file itself is never touched.
        if (!fileToWrite.isEmpty())
            QVERIFY(QFile::exists(fx.path(fileToWrite)));
    }

    void failedClearKeepsTheError()
    {
        Fixture fx;
        fx.create();
        const int id = fx.code(
            QStringLiteral("2Z"), QStringLiteral("防尘盖"), 1, QStringLiteral("后缀"), 1, 1, 1, QStringLiteral("GONE"));
        TDM& dm = fx.open();
        dm.FDB->Execute(QStringLiteral("CREATE TRIGGER no_updates BEFORE UPDATE ON t_suffixs "
                                       "BEGIN SELECT RAISE(ABORT, 'read only'); END;"));
        // The caller's row keeps its GUID: the error goes on to the application's handler.
        QVERIFY_THROWS_EXCEPTION(ESQLite3, OpenAttachment(nullptr, id, QStringLiteral("GONE")));
        QCOMPARE(guidOf(dm, id), QStringLiteral("GONE"));
    }
};

KELVARION_TEST_MAIN(TestImageViewer)
#include "test_imageviewer.moc"
