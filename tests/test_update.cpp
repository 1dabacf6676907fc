/*
 * Exercises the update reminder window and the date rule behind it. The window tests build a fresh
 * UpdateReminder and look its controls up by object name, so those names are part of what is
 * tested. The closing test runs the dialog through Dialogs::execModal with a handler standing in
 * for the user, and the link test lets a UrlRecorder catch the opened address. Slots ending in
 * _data supply the rows for the slot of the same name, and the date test calls the static isDue
 * without building a window.
 */
#include "info/updatereminder.h"
#include "info/linklabel.h"
#include "testmain.h"
#include "urlrecorder.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

class TestUpdate : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row.
    void init() { Dialogs::resetForTest(); }

    void reminderWindow()
    {
        UpdateReminder reminder;
        QCOMPARE(reminder.windowTitle(), QStringLiteral("数据库更新提示"));
        QCOMPARE(reminder.size(), QSize(370, 188));
        // Equal limits mean the user cannot resize the window.
        QCOMPARE(reminder.minimumSize(), reminder.maximumSize());

        struct Control
        {
            const char* name;
            QPoint at;
            int width;
            QString text;
        };
        const Control controls[] = {
            { "lblTip", { 8, 76 }, 182, QStringLiteral("数据库版本已经比较老旧了。") },
            { "Label1", { 8, 100 }, 346, QStringLiteral("我们会不定期更新发布新版本，欢迎访问我们的网站 :)") },
            { "RzURLLabel1", { 112, 136 }, 126, QString() },
            { "btnOK", { 279, 131 }, 75, QStringLiteral("确定(&O)") },
            { "RzPanel1", { 0, 0 }, 370, QString() },
            { "imgLight", { 8, 1 }, 52, QString() },
        };
        for (const Control& expected : controls) {
            auto* control = reminder.findChild<QWidget*>(QLatin1String(expected.name));
            QVERIFY2(control, expected.name);
            QCOMPARE(control->pos(), expected.at);
            QCOMPARE(control->width(), expected.width);
            // An empty expected text skips the comparison for a label; a button's text is compared
            // regardless.
            if (auto* label = qobject_cast<QLabel*>(control); label && !expected.text.isEmpty())
                QCOMPARE(label->text(), expected.text);
            if (auto* button = qobject_cast<QPushButton*>(control))
                QCOMPARE(button->text(), expected.text);
        }
        QCOMPARE(reminder.findChild<QWidget*>(QStringLiteral("imgLight"))->parentWidget()->objectName(),
            QStringLiteral("RzPanel1"));
        QVERIFY(!reminder.findChild<QLabel*>(QStringLiteral("imgLight"))->pixmap().isNull());
        QVERIFY(reminder.findChild<QLabel*>(QStringLiteral("lblTip"))->font().bold());
    }

    void closesWithOkOrCloseBox_data()
    {
        QTest::addColumn<bool>("useOk");
        QTest::newRow("OK button") << true;
        QTest::newRow("close box") << false;
    }

    void closesWithOkOrCloseBox()
    {
        QFETCH(bool, useOk);
        UpdateReminder reminder;
        bool wasVisible = false;
        bool closedByUser = false;
        // The handler writes to this function's locals by reference, so it has to run before they
        // go out of scope, as it does inside execModal below. Either timeout returns early and
        // leaves closedByUser false, which fails the check afterwards.
        Dialogs::setModalHandler([&](QDialog* dialog) {
            wasVisible = dialog->isVisible();
            if (useOk) {
                // The accelerator reaches only the active window.
                if (!QTest::qWaitForWindowActive(dialog))
                    return -2;
                QTest::keyClick(dialog, Qt::Key_O, Qt::AltModifier);
                // the press shows briefly before the button acts
                if (!QTest::qWaitFor([dialog] { return !dialog->isVisible(); }))
                    return -1;
            } else {
                dialog->close();
            }
            closedByUser = !dialog->isVisible();
            return dialog->result();
        });
        const int result = Dialogs::execModal(&reminder);
        QVERIFY(wasVisible);
        QVERIFY(closedByUser);
        QCOMPARE(result, useOk ? int(QDialog::Accepted) : int(QDialog::Rejected));
    }

    void linkOpensPublisherSite()
    {
        UrlRecorder recorder;
        UpdateReminder reminder;
        reminder.show();
        auto* link = reminder.findChild<LinkLabel*>(QStringLiteral("RzURLLabel1"));
        // The width is fixed by the layout, so a longer text or wider font would be cut off.
        QVERIFY(link->fontMetrics().horizontalAdvance(link->text()) <= link->width());
        QTest::mouseClick(link, Qt::LeftButton);
        // Comparing the whole list also fails if one click opens the address twice.
        QCOMPARE(recorder.opened, QList<QUrl> { QUrl(QStringLiteral("https://www.tarnwick.example")) });
    }

    void dueAtHalfAYear_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<bool>("due");
        // Negative days put the second date before today, positive ones after it; 180 days apart
        // counts as due in both directions.
        QTest::newRow("179 before") << -179 << false;
        QTest::newRow("180 before") << -180 << true;
        QTest::newRow("180 after") << 180 << true;
        QTest::newRow("179 after") << 179 << false;
    }

    // Across a leap day and a year's end.
    void dueAtHalfAYear()
    {
        QFETCH(int, days);
        QFETCH(bool, due);
        // From 1 March 2024, 180 days back is 3 September 2023, across 29 February and New Year.
        for (const QDate today : { QDate(2024, 3, 1), QDate(2027, 1, 2) })
            QCOMPARE(UpdateReminder::isDue(today, today.addDays(days)), due);
    }
};

KELVARION_TEST_MAIN(TestUpdate)
#include "moc_urlrecorder.cpp"
#include "test_update.moc"
