#include "data/codedatabase.h"
#include "fixture.h"
#include "info/pictureviewer.h"
#include "testmain.h"
#include "underwine.h"
#include "ui/dialogs.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

class TestImageViewer : public QObject
{
    Q_OBJECT

private:
    QString guidOf(CodeDatabase& dm, int id)
    {
        auto stmt = dm.connection().prepare(QStringLiteral("SELECT image_guid FROM t_suffixs WHERE id_suffix=?;"));
        stmt.bindInt64(1, id);
        stmt.step();
        return stmt.columnText(0);
    }

    // A 200 × 100 picture in the fixture's images folder; its GUID.
    static QString savePicture(Fixture& fx)
    {
        const QString guid = CodeDatabase::newGuid();
        QImage picture(200, 100, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        if (!picture.save(fx.path(QStringLiteral("images/%1.png").arg(guid)), "PNG"))
            qFatal("cannot save a picture in the fixture");
        return guid;
    }

private slots:
    void init() { Dialogs::resetForTest(); }

    void showsPictureSizedToIt()
    {
        Fixture fx;
        fx.create();
        const QString guid = savePicture(fx);
        const int id
            = fx.code(QStringLiteral("2Z"), QStringLiteral("防尘盖"), 1, QStringLiteral("后缀"), 1, 1, 1, guid);
        CodeDatabase& dm = fx.open();

        QSize outer;
        QSize shown;
        QString caption;
        Dialogs::setModalHandler([&](QDialog* dialog) {
            outer = dialog->frameGeometry().size();
            caption = dialog->windowTitle();
            shown = dialog->findChild<QLabel*>(QStringLiteral("Image1"))->pixmap().size();
            return int(QDialog::Accepted);
        });
        QVERIFY(openAttachment(dm, nullptr, id, guid));
        QCOMPARE(Dialogs::takeModalCount(), 1);
        QCOMPARE(outer, QSize(220, 150));
        QCOMPARE(shown, QSize(200, 100));
        QCOMPARE(caption, QStringLiteral("附件图片查看"));
        QVERIFY(Dialogs::takeMessages().isEmpty());
        QCOMPARE(guidOf(dm, id), guid);
    }

    // Resized, the window keeps the picture in its middle: whole and shrunk to fit when the window
    // is smaller, at its own size when it is larger.
    void pictureCentredAndFittedOnResize_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QSize>("shown");
        QTest::newRow("larger window") << QSize(600, 400) << QSize(200, 100);
        QTest::newRow("narrower than the picture") << QSize(106, 300) << QSize(100, 50);
        QTest::newRow("lower than the picture") << QSize(500, 80) << QSize(148, 74);
        QTest::newRow("both smaller") << QSize(86, 86) << QSize(80, 40);
    }

    void pictureCentredAndFittedOnResize()
    {
        QFETCH(QSize, window);
        QFETCH(QSize, shown);
        Fixture fx;
        fx.create();
        const QString guid = savePicture(fx);
        PictureViewer viewer;
        QCOMPARE(viewer.loadPicture(guid).outcome, PictureViewer::Loading::Loaded);
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        viewer.resize(window);
        QTRY_COMPARE(viewer.size(), window);
        auto* image = viewer.findChild<QLabel*>(QStringLiteral("Image1"));
        QCOMPARE(image->pixmap().size(), shown);
        QCOMPARE(image->size(), shown);
        const QWidget* viewport = image->parentWidget()->parentWidget();
        const QPoint middle = image->mapTo(viewport, image->rect().center());
        QVERIFY2((middle - viewport->rect().center()).manhattanLength() <= 2,
            qPrintable(QStringLiteral("middle at %1,%2 in %3x%4")
                           .arg(middle.x())
                           .arg(middle.y())
                           .arg(viewport->width())
                           .arg(viewport->height())));
        QCOMPARE(viewer.pictureSize(), QSize(200, 100));
    }

    // Only a picture that is surely not there costs the record its link; one that is there but
    // cannot be shown, or that cannot be looked for, is reported and keeps it.
    void unloadablePicture_data()
    {
        QTest::addColumn<QString>("guid");
        QTest::addColumn<QString>("setup"); // what to put where the picture would be
        QTest::addColumn<bool>("cleared");
        QTest::addColumn<QString>("cause"); // part of the message when the link stays
        QTest::newRow("missing file") << CodeDatabase::newGuid() << "" << true << "";
        QTest::newRow("not a png") << "NOTPNG"
                                   << "text" << false << "不是有效的PNG图片";
        QTest::newRow("empty file") << "EMPTY"
                                    << "empty" << false << "不是有效的PNG图片";
        QTest::newRow("folder in its place") << "DIR"
                                             << "folder" << false << "不是普通文件";
        QTest::newRow("too large to show") << "HUGE"
                                           << "huge" << false << "图片太大（9000 × 9000 像素）";
        QTest::newRow("images folder missing") << "GONE"
                                               << "no images folder" << false << "images";
#ifdef Q_OS_UNIX
        QTest::newRow("named pipe") << "PIPE"
                                    << "fifo" << false << "不是普通文件";
#endif
        // Real pictures outside images/ must not be reachable through the GUID text.
        QTest::newRow("parent path") << "../outside"
                                     << "outside" << false << "不是有效的文件名";
        QTest::newRow("sub folder") << "sub/inside"
                                    << "inside" << false << "不是有效的文件名";
        QTest::newRow("backslash") << "sub\\inside"
                                   << "inside" << false << "不是有效的文件名";
        QTest::newRow("absolute") << "ABSOLUTE"
                                  << "absolute" << false << "不是有效的文件名";
        // The file system's own refusal, in Chinese like every other cause; the link stays.
        QTest::newRow("name too long") << QString(300, u'A') << "" << false << "图片文件名太长";
    }

    void unloadablePicture()
    {
        QFETCH(QString, guid);
        QFETCH(QString, setup);
        QFETCH(bool, cleared);
        QFETCH(QString, cause);
        if (underWine() && guid.size() > 255)
            QSKIP(WineLongNames);
        Fixture fx;
        fx.create();
        if (guid == QLatin1String("ABSOLUTE"))
            guid = fx.path(QStringLiteral("abs"));
        const QString file = fx.path(QStringLiteral("images/%1.png").arg(guid));
        const auto smallPicture = [](const QString& path) {
            QDir().mkpath(QFileInfo(path).path());
            QImage picture(10, 10, QImage::Format_RGB32);
            picture.fill(Qt::red);
            return picture.save(path, "PNG");
        };
        if (setup == QLatin1String("text") || setup == QLatin1String("empty")) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (setup == QLatin1String("text"))
                f.write("this is no picture");
        } else if (setup == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(file));
        } else if (setup == QLatin1String("huge")) {
            // One bit a pixel keeps the test light; the viewer must refuse it before reading.
            QImage picture(9000, 9000, QImage::Format_Mono);
            picture.fill(0);
            QVERIFY(picture.save(file, "PNG"));
        } else if (setup == QLatin1String("no images folder")) {
            QVERIFY(QDir(fx.path(QStringLiteral("images"))).removeRecursively());
        } else if (setup == QLatin1String("fifo")) {
#ifdef Q_OS_UNIX
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
#endif
        } else if (setup == QLatin1String("outside")) {
            QVERIFY(smallPicture(fx.path(QStringLiteral("outside.png"))));
        } else if (setup == QLatin1String("inside")) {
            QVERIFY(smallPicture(fx.path(QStringLiteral("images/sub/inside.png"))));
        } else if (setup == QLatin1String("absolute")) {
            QVERIFY(smallPicture(guid + QStringLiteral(".png")));
        }
        const int id
            = fx.code(QStringLiteral("2Z"), QStringLiteral("防尘盖"), 1, QStringLiteral("后缀"), 1, 1, 1, guid);
        CodeDatabase& dm = fx.open();

        QCOMPARE(openAttachment(dm, nullptr, id, guid), !cleared);
        QCOMPARE(Dialogs::takeModalCount(), 0);
        const auto messages = Dialogs::takeMessages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].caption, QStringLiteral("Kelvarion"));
        QCOMPARE(messages[0].icon, QMessageBox::Warning);
        QCOMPARE(messages[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        if (cleared) {
            QCOMPARE(messages[0].text, QStringLiteral("附件文件不存在！"));
            QCOMPARE(guidOf(dm, id), QString());
        } else {
            QVERIFY2(messages[0].text.startsWith(QStringLiteral("无法打开附件图片：")), qPrintable(messages[0].text));
            QVERIFY2(messages[0].text.contains(cause), qPrintable(messages[0].text));
            QCOMPARE(guidOf(dm, id), guid);
        }
    }

    void failedClearKeepsTheError()
    {
        Fixture fx;
        fx.create();
        const int id = fx.code(
            QStringLiteral("2Z"), QStringLiteral("防尘盖"), 1, QStringLiteral("后缀"), 1, 1, 1, QStringLiteral("GONE"));
        CodeDatabase& dm = fx.open();
        dm.connection().execute(QStringLiteral("CREATE TRIGGER no_updates BEFORE UPDATE ON t_suffixs "
                                       "BEGIN SELECT RAISE(ABORT, 'read only'); END;"));
        // The caller's row keeps its GUID: the error goes on to the application's handler.
        QVERIFY_THROWS_EXCEPTION(SqliteError, openAttachment(dm, nullptr, id, QStringLiteral("GONE")));
        QCOMPARE(guidOf(dm, id), QStringLiteral("GONE"));
    }
};

KELVARION_TEST_MAIN(TestImageViewer)
#include "test_imageviewer.moc"
