#include "app/commandline.h"
#include "decodercodes.h"
#include "fixture.h"
#include "testmain.h"

#include <QTemporaryDir>
#include <QTextStream>

namespace {

struct CommandRun
{
    int status = -1;
    QString out, err;
};

CommandRun runCommand(const QStringList& arguments, const QString& directory, QString input = QString())
{
    CommandRun run;
    QTextStream in(&input), out(&run.out), err(&run.err);
    run.status = CommandLine::runDecode(arguments, directory, in, out, err);
    return run;
}

} // namespace

// Kelvarion --decode: its TAB-separated rows, exit status and notes on standard error.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        Dialogs::resetForTest();
        Dialogs::setAutomatic(true);
        m_fx = std::make_unique<Fixture>();
        m_fx->create();
        DecoderCodes::populate(*m_fx);
        m_fx->open();
    }
    void cleanup() { m_fx.reset(); }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("output"); // part of standard output
        QTest::newRow("explained") << QStringList { "--decode", "--brand", "skf", "6205-2RSH/C3" } << QString() << 0
                                   << 3 << QString() << QString();
        QTest::newRow("some text unknown") << QStringList { "--decode", "--brand", "SKF", "6205-2Z", "6205XX" }
                                           << QString() << 1 << 4 << QString() << QString();
        QTest::newRow("standard input") << QStringList { "--decode", "-" } << "6206 ZZCM\n\n6205-2RSH/C3\n"
                                        << 0 << 6 << "6206 ZZCM：按 NSK 的代码解析" << QString();
        QTest::newRow("nonsense is not decoded") << QStringList { "--decode", "--brand", "FAG", "HELLO" } << QString()
                                                 << 1 << 1 << QString() << QStringLiteral("HELLO\t未识别\tHELLO");
        QTest::newRow("code of another type needs checking")
            << QStringList { "--decode", "--brand", "SKF", "NNU 4930 B" } << QString() << 1 << 2
            << QStringLiteral("与基本代号的轴承类型（圆柱滚子轴承）不符") << QStringLiteral("注意：此代码用于角接触球轴承");
        // Lines as customers write them: the brand they name, what is set aside, several
        // designations each with their own rows, and a note that starts with "需核对".
        QTest::newRow("brand named in the line")
            << QStringList { "--decode", "SKF 6206-2Z/C3" } << QString() << 0 << 3
            << QStringLiteral("6206-2Z/C3：按 SKF 的代码解析（行中写明的品牌）") << QStringLiteral("6206-2Z/C3\t后缀\t2Z\t");
        QTest::newRow("the line's brand over --brand")
            << QStringList { "--decode", "--brand", "NSK", "SKF 6205-2Z" } << QString() << 0 << 2
            << QStringLiteral("行中写明品牌 SKF，按 SKF 的代码解析，未按选定的 NSK") << QString();
        QTest::newRow("quantity set aside") << QStringList { "--decode", QStringLiteral("6205-2RS 10个") } << QString() << 0
                                            << 3 << QString() << QStringLiteral("6205-2RS 10个\t略过\t10个\t\t");
        QTest::newRow("two designations in a line")
            << QStringList { "--decode", "-" } << QStringLiteral("6205-2RS、6206-2RS 各10个\n") << 0 << 5 << QString()
            << QStringLiteral("6205-2RS\t后缀\t2RS\t密封与防尘\t两侧接触式密封圈。\t\t\t\n6206-2RS\t基本代号");
        QTest::newRow("doubtful decoding") << QStringList { "--decode", "--brand", "SKF", "6205-2Z/XQ9" } << QString() << 1
                                           << 3 << QStringLiteral("需核对：6205-2Z/XQ9：“XQ9”不是 SKF 的已知代码。")
                                           << QString();
        QTest::newRow("nothing but words") << QStringList { "--decode", QStringLiteral("询价 谢谢") } << QString() << 1 << 1
                                           << QStringLiteral("需核对：询价 谢谢：这一行没有找到轴承型号。")
                                           << QStringLiteral("询价 谢谢\t略过\t询价 谢谢");
        QTest::newRow("unknown brand") << QStringList { "--decode", "--brand", "NOPE", "6205" } << QString() << 2 << 0
                                       << "NOPE" << QString();
        QTest::newRow("brand name missing")
            << QStringList { "--decode", "6205", "--brand" } << QString() << 2 << 0 << "--brand" << QString();
        QTest::newRow("nothing to decode") << QStringList { "--decode" } << QString() << 2 << 0 << "--decode"
                                           << QString();
        // One explanation that does not decode is marked on its row; the rest still come.
        QTest::newRow("undecodable explanation")
            << QStringList { "--decode", "--brand", "SKF", "6205-2Z", "6205-XH4", "6206-2Z" } << QString() << 1 << 6
            << QString() << QStringLiteral("6205-XH4\t后缀\tXH4\t内部设计\t（说明无法解密）\t\t\t\n6206-2Z\t基本代号");
        // Terminal controls from the arguments and from the database arrive as U+FFFD.
        // The ";" parts the line: "x" and the bell are a stretch of their own.
        QTest::newRow("escape in an argument")
            << QStringList { "--decode", "--brand", "SKF", QStringLiteral("6205-2Z\x1b]0;x\x07") } << QString() << 1
            << 4 << QString() << QString();
        QTest::newRow("escape in the database")
            << QStringList { "--decode", "--brand", "SKF", QStringLiteral("6205-Q\x1b[2J") } << QString() << 0 << 2
            << QString() << QStringLiteral("\tQ\uFFFD[2J\t内部设计\t清屏\uFFFD\uFFFD]0;标题\uFFFD");
        QTest::newRow("NUL in standard input")
            << QStringList { "--decode", "--brand", "SKF", "-" } << QString(QStringLiteral("6205") + QChar(0) + "2Z\n")
            << 1 << 3 << QString() << QStringLiteral("6205\uFFFD2Z");
        // A designation longer than any is refused on its own, with a message and status 1.
        QTest::newRow("131,000 characters")
            << QStringList { "--decode", "--brand", "SKF", QStringLiteral("6205-2Z") + QString(131000, u'A'), "6205-2Z" }
            << QString() << 1 << 2 << QStringLiteral("型号超过 200 个字符，未解析") << QString();
        QTest::newRow("one line of 5 million characters on standard input")
            << QStringList { "--decode", "--brand", "SKF", "-" } << QString(5000000, u'6') + "\n6205-2Z\n" << 1 << 2
            << QStringLiteral("型号超过 200 个字符，未解析") << QString();
        QTest::newRow("200 characters are still read")
            << QStringList { "--decode", "--brand", "SKF", QStringLiteral("6205-2Z/") + QString(192, u'Q') }
            << QString() << 1 << 3 << QString() << QString();
    }
    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, input);
        QFETCH(int, status);
        QFETCH(int, lines);
        QFETCH(QString, error);
        QFETCH(QString, output);
        m_fx->close();
        const CommandRun run = runCommand(arguments, m_fx->dir(), input);
        QCOMPARE(run.status, status);
        QCOMPARE(run.out.count(u'\n'), lines);
        if (!error.isEmpty())
            QVERIFY2(run.err.contains(error), qPrintable(run.err));
        if (!output.isEmpty())
            QVERIFY2(run.out.contains(output), qPrintable(run.out));
        for (const QString& line : run.out.split(u'\n', Qt::SkipEmptyParts))
            QCOMPARE(line.count(u'\t'), 7);
        // A doubt is said on a line of its own that starts with "需核对".
        for (const QString& line : run.err.split(u'\n', Qt::SkipEmptyParts))
            QVERIFY2(!line.contains(QStringLiteral("需核对")) || line.startsWith(QStringLiteral("需核对：")), qPrintable(line));
        // Nothing reaches the terminal that could act on it.
        for (const QString& text : { run.out, run.err }) {
            for (const QChar c : text)
                QVERIFY2(c.category() != QChar::Other_Control || c == u'\t' || c == u'\n',
                    qPrintable(QStringLiteral("U+%1 in output").arg(c.unicode(), 4, 16, QLatin1Char('0'))));
        }
    }

    void commandLineLine()
    {
        m_fx->close();
        const CommandRun run = runCommand({ "--decode", "--brand=SKF", "6205-2RSH/C3" }, m_fx->dir());
        QCOMPARE(run.out.split(u'\n').value(1),
            QStringLiteral("6205-2RSH/C3\t后缀\t2RSH\t密封与防尘\t两侧改进型接触式密封圈。\t\t\t"));
    }

    void commandLineWithoutDatabase()
    {
        QTemporaryDir empty;
        const CommandRun run = runCommand({ "--decode", "6205" }, empty.path());
        QCOMPARE(run.status, 2);
        QVERIFY(run.out.isEmpty());
        QVERIFY(!run.err.trimmed().isEmpty());
    }

private:
    std::unique_ptr<Fixture> m_fx;
};

KELVARION_TEST_MAIN(TestCommandLine)
#include "test_commandline.moc"
