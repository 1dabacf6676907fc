#include "fixture.h"
#include "info/aboutpage.h"
#include "info/linklabel.h"
#include "testmain.h"
#include "urlrecorder.h"

#include <QLabel>
#include <QTest>

namespace {

QString textOf(AboutPage& page, const char* name)
{
    auto* label = page.findChild<QLabel*>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

void click(AboutPage& page, const char* name)
{
    auto* label = page.findChild<QLabel*>(QLatin1String(name));
    QVERIFY(label && !label->size().isEmpty());
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(2, label->height() / 2));
}

} // namespace

class TestAbout : public QObject
{
    Q_OBJECT

private slots:
    void init() { Dialogs::resetForTest(); }

    void fillsPage()
    {
        Fixture fx;
        fx.create();
        fx.populateSample();
        fx.exec(QStringLiteral("UPDATE t_version SET release_date='2023-06-06';"));
        fx.exec(QStringLiteral("UPDATE t_suffixs SET update_time='2024-01-02 03:04:05' WHERE id_suffix=2;"));
        CodeDatabase& dm = fx.open();
        AboutPage page(fx.dm());
        page.show();
        QVERIFY(Dialogs::takeMessages().isEmpty());
        QCOMPARE(page.objectName(), QStringLiteral("frmAbout"));
        QCOMPARE(textOf(page, "lblAppVer"), QStringLiteral("主程序版本: 1.7.0 build 20230606"));
        QCOMPARE(textOf(page, "lblDBVer"), QStringLiteral("数据库版本: 2023-06-06"));
        const QString changed = dm.lastUpdateTime();
        QVERIFY(changed.startsWith(QStringLiteral("2024-01-0"))); // local time of the stored UTC
        QCOMPARE(textOf(page, "lblDBSubVer"), QStringLiteral("Modified  ") + changed);
        QCOMPARE(textOf(page, "lblCompanyName"), QStringLiteral("Tarnwick 轴承技术资料"));
        QCOMPARE(textOf(page, "lblTel"), QStringLiteral("电话: 0571-88000000"));
        QCOMPARE(textOf(page, "lblQQ"), QStringLiteral("QQ: 800012345"));
        QCOMPARE(textOf(page, "lblEmail"), QStringLiteral("support@tarnwick.example"));
        QCOMPARE(textOf(page, "lblWeb"), QStringLiteral("https://www.tarnwick.example"));
        QCOMPARE(textOf(page, "lblTips"), QStringLiteral("工欲善其事，必先利其器"));
        QCOMPARE(textOf(page, "lblOrigin"), QStringLiteral("《论语》"));
        QVERIFY(!page.findChild<QLabel*>(QStringLiteral("lblSuffixsCount"))->isVisible());
        for (const char* picture : { "Image1", "Image2", "Image3", "Image4" })
            QVERIFY2(!page.findChild<QLabel*>(QLatin1String(picture))->pixmap().isNull(), picture);
        for (const char* caption : { "RzLabel1", "RzLabel2", "RzLabel3", "RzLabel4", "RzLabel5", "RzLabel6", "Label1" })
            QVERIFY2(!textOf(page, caption).isEmpty(), caption);
        // Fixed-size labels must show all of their text with the fonts at hand.
        for (const char* name : { "lblCompanyName", "lblTel", "lblQQ", "lblEmail", "lblWeb", "Label1" }) {
            auto* label = page.findChild<QLabel*>(QLatin1String(name));
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(), name);
        }
    }

    void contactData_data()
    {
        QTest::addColumn<QString>("row"); // values of t_company, or empty for no row at all
        QTest::addColumn<QStringList>("expected"); // company, tel, qq, email, web
        QTest::newRow("tel and qq empty")
            << QStringLiteral("'Tarnwick', '', '', 'a@tarnwick.example', 'https://tarnwick.example'")
            << QStringList { QStringLiteral("Tarnwick"), QString(), QString(), QStringLiteral("a@tarnwick.example"),
                   QStringLiteral("https://tarnwick.example") };
        QTest::newRow("all NULL") << QStringLiteral("NULL, NULL, NULL, NULL, NULL")
                                  << QStringList { QString(), QString(), QString(), QString(), QString() };
        QTest::newRow("no row") << QString() << QStringList { QString(), QString(), QString(), QString(), QString() };
        QTest::newRow("markup stays text")
            << QStringLiteral("'<b>T</b>', '<img src=x>', '1', '', ''")
            << QStringList { QStringLiteral("<b>T</b>"), QStringLiteral("电话: <img src=x>"), QStringLiteral("QQ: 1"),
                   QString(), QString() };
    }

    void contactData()
    {
        QFETCH(QString, row);
        QFETCH(QStringList, expected);
        Fixture fx;
        fx.create();
        fx.exec(QStringLiteral("DELETE FROM t_company;"));
        if (!row.isEmpty())
            fx.exec(QStringLiteral("INSERT INTO t_company VALUES (%1);").arg(row));
        fx.open();
        AboutPage page(fx.dm());
        QVERIFY(Dialogs::takeMessages().isEmpty());
        QCOMPARE(textOf(page, "lblCompanyName"), expected[0]);
        QCOMPARE(textOf(page, "lblTel"), expected[1]);
        QCOMPARE(textOf(page, "lblQQ"), expected[2]);
        QCOMPARE(textOf(page, "lblEmail"), expected[3]);
        QCOMPARE(textOf(page, "lblWeb"), expected[4]);
        for (const char* name : { "lblCompanyName", "lblTel" })
            QCOMPARE(page.findChild<QLabel*>(QLatin1String(name))->textFormat(), Qt::PlainText);
    }

    void emptyTablesLeaveLabelsEmpty()
    {
        Fixture fx;
        fx.create();
        fx.exec(QStringLiteral("DELETE FROM t_tips;"));
        fx.open();
        AboutPage page(fx.dm());
        QVERIFY(Dialogs::takeMessages().isEmpty());
        QCOMPARE(textOf(page, "lblTips"), QString());
        QCOMPARE(textOf(page, "lblOrigin"), QString());
        QCOMPARE(textOf(page, "lblDBSubVer"), QStringLiteral("Modified  ")); // no code ever changed
    }

    // Each click asks the database again; either label serves.
    void clickPicksAnotherQuotation()
    {
        Fixture fx;
        fx.create();
        fx.open();
        AboutPage page(fx.dm());
        page.show();
        fx.exec(QStringLiteral("UPDATE t_tips SET tips='知己知彼，百战不殆', tips_origin='《孙子·谋攻》';"));
        click(page, "lblOrigin");
        QCOMPARE(textOf(page, "lblTips"), QStringLiteral("知己知彼，百战不殆"));
        QCOMPARE(textOf(page, "lblOrigin"), QStringLiteral("《孙子·谋攻》"));
        fx.exec(QStringLiteral("UPDATE t_tips SET tips='学而时习之', tips_origin=NULL;"));
        click(page, "lblTips");
        QCOMPARE(textOf(page, "lblTips"), QStringLiteral("学而时习之"));
        QCOMPARE(textOf(page, "lblOrigin"), QString());
        QVERIFY(Dialogs::takeMessages().isEmpty());
    }

    void clickErrorKeepsQuotation()
    {
        Fixture fx;
        fx.create();
        fx.open();
        AboutPage page(fx.dm());
        page.show();
        fx.exec(QStringLiteral("DROP TABLE t_tips;"));
        click(page, "lblTips");
        const auto messages = Dialogs::takeMessages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].icon, QMessageBox::Critical);
        QVERIFY(messages[0].text.contains(QStringLiteral("t_tips")));
        QCOMPARE(textOf(page, "lblTips"), QStringLiteral("工欲善其事，必先利其器"));
        QCOMPARE(textOf(page, "lblOrigin"), QStringLiteral("《论语》"));
    }

    // The steps after a failing one are skipped and the page is still made.
    void fillErrorSkipsLaterSteps()
    {
        Fixture fx;
        fx.create();
        fx.open();
        fx.exec(QStringLiteral("DROP TABLE t_company; CREATE TABLE t_company (company_name TEXT, tel TEXT);"
                               "INSERT INTO t_company VALUES ('Tarnwick', '0571-88000000');"));
        AboutPage page(fx.dm());
        const auto messages = Dialogs::takeMessages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].caption, QStringLiteral("Kelvarion"));
        QCOMPARE(textOf(page, "lblTel"), QStringLiteral("电话: 0571-88000000")); // before the failure
        QCOMPARE(textOf(page, "lblQQ"), QStringLiteral("QQ:")); // design text
        QCOMPARE(textOf(page, "lblEmail"), QString());
        QCOMPARE(textOf(page, "lblTips"), QString());
    }

    void emailOpensOnlyPlainAddress_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("opened");
        QTest::newRow("plain address") << QStringLiteral("support@tarnwick.example")
                                       << QStringLiteral("mailto:support@tarnwick.example");
        QTest::newRow("command line") << QStringLiteral("cmd.exe /c calc") << QString();
        QTest::newRow("program path") << QStringLiteral("C:\\Windows\\System32\\calc.exe") << QString();
        QTest::newRow("file url") << QStringLiteral("file:///etc/passwd") << QString();
        QTest::newRow("attachment query") << QStringLiteral("a@tarnwick.example?attach=/etc/passwd") << QString();
        QTest::newRow("second address") << QStringLiteral("a@tarnwick.example,b@evil.example") << QString();
        QTest::newRow("mailto given") << QStringLiteral("mailto:a@tarnwick.example") << QString();
        QTest::newRow("script") << QStringLiteral("javascript:alert(1)") << QString();
        QTest::newRow("web address") << QStringLiteral("https://www.tarnwick.example") << QString();
    }

    void emailOpensOnlyPlainAddress()
    {
        QFETCH(QString, stored);
        QFETCH(QString, opened);
        Fixture fx;
        fx.create();
        fx.exec(QStringLiteral("UPDATE t_company SET email='%1';").arg(stored));
        fx.open();
        UrlRecorder recorder;
        AboutPage page(fx.dm());
        page.show();
        QCOMPARE(textOf(page, "lblEmail"), stored);
        click(page, "lblEmail");
        if (opened.isEmpty()) {
            QVERIFY(recorder.opened.isEmpty());
        } else {
            QCOMPARE(recorder.opened.size(), 1);
            QCOMPARE(recorder.opened[0].toString(), opened);
        }
        QVERIFY(Dialogs::takeMessages().isEmpty()); // a link that cannot open is not reported
    }

    // The web label shows the database's text but opens the publisher's own address.
    void webOpensPublisherAddress()
    {
        Fixture fx;
        fx.create();
        fx.exec(QStringLiteral("UPDATE t_company SET web='file:///etc/passwd';"));
        fx.open();
        UrlRecorder recorder;
        AboutPage page(fx.dm());
        page.show();
        click(page, "lblWeb");
        QCOMPARE(recorder.opened, QList<QUrl> { QUrl(QStringLiteral("https://www.tarnwick.example")) });
    }
};

KELVARION_TEST_MAIN(TestAbout)
#include "moc_urlrecorder.cpp"
#include "test_about.moc"
