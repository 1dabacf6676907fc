#include "app/commandline.h"
#include "batch/batchdecodewindow.h"
#include "codelist/recordcommands.h"
#include "codelist/codedetailspanel.h"
#include "codelist/codelistconfig.h"
#include "codelist/codelistview.h"
#include "data/codedatabase.h"
#include "data/protectedtext.h"
#include "decoder/decodetable.h"
#include "decoder/designationdecoder.h"
#include "fixture.h"
#include "smalldisk.h"
#include "lookup/querypage.h"
#include "testmain.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTextStream>
#include <QToolButton>

using namespace Decoder;

namespace {

// A few codes of three brands: enough for longest match, position, type choice and old codes.
void populate(Fixture& fx)
{
    const int skf = fx.brand(QStringLiteral("SKF"));
    const int nsk = fx.brand(QStringLiteral("NSK"));
    const int old = fx.brand(QStringLiteral("国标旧代号"));
    const int ball = fx.productType(QStringLiteral("深沟球轴承"));
    const int spherical = fx.productType(QStringLiteral("调心滚子轴承"));
    const int angular = fx.productType(QStringLiteral("角接触球轴承"));
    const int taper = fx.productType(QStringLiteral("圆锥滚子轴承"));
    const int any = fx.productType(QStringLiteral("通用"));
    const int seal = fx.suffixType(QStringLiteral("密封与防尘"));
    const int clearance = fx.suffixType(QStringLiteral("游隙"));
    const int design = fx.suffixType(QStringLiteral("内部设计"));
    const int source = fx.origin(QStringLiteral("型录"));
    const QString pre = QStringLiteral("前缀");
    const QString suf = QStringLiteral("后缀");
    fx.code(QStringLiteral("2RS"), QStringLiteral("两侧接触式密封圈。"), skf, suf, seal, ball, source);
    fx.code(QStringLiteral("2RSH"), QStringLiteral("两侧改进型接触式密封圈。"), skf, suf, seal, ball, source);
    fx.code(QStringLiteral("H"), QStringLiteral("H 字母。"), skf, suf, design, any, source);
    fx.code(QStringLiteral("2Z"), QStringLiteral("两侧防尘盖。"), skf, suf, seal, ball, source);
    fx.code(QStringLiteral("C3"), QStringLiteral("径向游隙大于普通组。"), skf, suf, clearance, any, source);
    fx.code(QStringLiteral("0C3"), QStringLiteral("只为歧义而设。"), skf, suf, clearance, any, source);
    fx.code(QStringLiteral("ECP"), QStringLiteral("EC 设计，尼龙保持架。"), skf, suf, design, any, source);
    fx.code(QStringLiteral("E"), QStringLiteral("调心滚子轴承的 E 设计。"), skf, suf, design, spherical, source);
    fx.code(QStringLiteral("E"), QStringLiteral("深沟球轴承的 E 设计。"), skf, suf, design, ball, source);
    fx.code(QStringLiteral("CA"), QStringLiteral("调心滚子轴承的 CA 设计。"), skf, suf, design, spherical, source);
    fx.code(QStringLiteral("CA"), QStringLiteral("角接触球轴承的万能组配。"), skf, suf, design, angular, source);
    fx.code(QStringLiteral("W"), QStringLiteral("不锈钢轴承。"), skf, pre, design, ball, source);
    fx.code(QStringLiteral("ZZ"), QStringLiteral("两侧钢板防尘盖。"), nsk, suf, seal, ball, source);
    fx.code(QStringLiteral("CM"), QStringLiteral("电机用游隙。"), nsk, suf, clearance, ball, source);
    fx.code(QStringLiteral("C3"), QStringLiteral("NSK 的 C3。"), nsk, suf, clearance, any, source);
    fx.code(QStringLiteral("E"), QStringLiteral("NSK 圆柱滚子轴承的 E 设计。"), nsk, suf, design,
        fx.productType(QStringLiteral("圆柱滚子轴承")), source);
    fx.code(QStringLiteral("HR"), QStringLiteral("高负荷容量。"), nsk, pre, design, taper, source);
    fx.code(QStringLiteral("J"), QStringLiteral("外圈尺寸符合标准。"), nsk, suf, design, taper, source);
    fx.code(QStringLiteral("180000"), QStringLiteral("两面带密封圈的深沟球轴承。"), old, pre, seal, ball, source);
    // Stored bytes that fail UTF-8 decoding, and a hostile file's terminal controls.
    DatabaseBuilder::CodeRow undecodable;
    undecodable.code = QStringLiteral("XH4");
    undecodable.descriptions
        = encryptProtectedBytes(QByteArray("\xC3\xA9\x80\x41"), fx.keys.descriptionKey, AesKeyType::Bits256);
    undecodable.brand = skf;
    undecodable.position = suf;
    undecodable.suffixType = design;
    undecodable.productType = any;
    undecodable.origin = source;
    fx.rawCode(undecodable);
    fx.code(QStringLiteral("Q\x1b[2J"), QStringLiteral("清屏\a\x1b]0;标题\x07"), skf, suf, design, any, source);
}

// "position code[=typed text] type" per row.
QString rowsText(const Decoding& d)
{
    QStringList rows;
    for (const DecodedPart& p : d.parts) {
        QString row = positionText(p.kind) + u' ' + p.code;
        if (p.text != p.code)
            row += u'=' + p.text;
        rows << row + u' ' + p.bearingType;
    }
    return rows.join(QStringLiteral(" | "));
}

int brandId(CodeDatabase& db, const QString& name)
{
    return name.isEmpty() ? 0 : DesignationDecoder::brandIdByName(db.connection(), name);
}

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

class TestDecoder : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        Dialogs::resetForTest();
        Dialogs::setAutomatic(true);
        m_fx = std::make_unique<Fixture>();
        m_fx->create();
        populate(*m_fx);
        m_fx->open();
    }
    void cleanup() { m_fx.reset(); }

    void decodes_data()
    {
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QString>("designation");
        QTest::addColumn<QString>("rows");
        const QString plain = QStringLiteral("基本代号 6205 深沟球轴承 | 后缀 2RSH 深沟球轴承 | 后缀 C3 通用");
        QTest::newRow("separators") << "SKF"
                                    << "6205-2RSH/C3" << plain;
        QTest::newRow("no separators") << "SKF"
                                       << "62052RSHC3" << plain;
        QTest::newRow("blanks, lower case") << "SKF"
                                            << "6205 2rsh c3"
                                            << QStringLiteral("基本代号 6205 深沟球轴承 | 后缀 2RSH=2rsh 深沟球轴承 | "
                                                              "后缀 C3=c3 通用");
        QTest::newRow("shorter code where the longer does not fit")
            << "SKF"
            << "6205-2RS/C3" << QStringLiteral("基本代号 6205 深沟球轴承 | 后缀 2RS 深沟球轴承 | 后缀 C3 通用");
        QTest::newRow("prefix") << "SKF"
                                << "W 6004-2Z"
                                << QStringLiteral("前缀 W 深沟球轴承 | 基本代号 6004 深沟球轴承 | 后缀 2Z 深沟球轴承");
        QTest::newRow("prefix code after the basic designation is unknown")
            << "SKF"
            << "6205W" << QStringLiteral("基本代号 6205 深沟球轴承 | 未识别 W ");
        QTest::newRow("unknown parts each their own row")
            << "SKF"
            << "XY6205-2Z/Q9/C3"
            << QStringLiteral("未识别 XY  | 基本代号 6205 深沟球轴承 | 后缀 2Z 深沟球轴承 | 未识别 Q9  | 后缀 C3 通用");
        QTest::newRow("type letters") << "SKF"
                                      << "NU 2210 ECP/C3"
                                      << QStringLiteral("基本代号 NU 2210 圆柱滚子轴承 | 后缀 ECP 通用 | 后缀 C3 通用");
        QTest::newRow("code of the basic type")
            << "SKF"
            << "22220 E/C3" << QStringLiteral("基本代号 22220 调心滚子轴承 | 后缀 E 调心滚子轴承 | 后缀 C3 通用");
        QTest::newRow("same code, other type")
            << "SKF"
            << "6205 E" << QStringLiteral("基本代号 6205 深沟球轴承 | 后缀 E 深沟球轴承");
        QTest::newRow("type from the prefix")
            << "NSK"
            << "HR32208J" << QStringLiteral("前缀 HR 圆锥滚子轴承 | 基本代号 32208 圆锥滚子轴承 | 后缀 J 圆锥滚子轴承");
        QTest::newRow("old numeric type code")
            << "国标旧代号"
            << "180205" << QStringLiteral("前缀 180000=18 深沟球轴承 | 基本代号 0205 深沟球轴承");
        QTest::newRow("digits of no known series")
            << "SKF"
            << "9999-2Z" << QStringLiteral("基本代号 9999  | 后缀 2Z 深沟球轴承");
        QTest::newRow("no basic designation") << "SKF"
                                              << "ABC" << QStringLiteral("未识别 ABC ");
        QTest::newRow("full-width input") << "NSK" << QStringLiteral("６２０６ＺＺ")
                                          << QStringLiteral("基本代号 6206 深沟球轴承 | 后缀 ZZ 深沟球轴承");
        // Upper case longer than the typed text: every part still shows the text it came from.
        QTest::newRow("upper case that grows") << "SKF" << QStringLiteral("ßß6205-2Z")
                                               << QStringLiteral("未识别 ßß  | 基本代号 6205 深沟球轴承 | 后缀 2Z 深沟球轴承");
        QTest::newRow("upper case that grows inside")
            << "SKF" << QStringLiteral("6205-ß-2Z")
            << QStringLiteral("基本代号 6205 深沟球轴承 | 未识别 ß  | 后缀 2Z 深沟球轴承");
    }
    void decodes()
    {
        QFETCH(QString, brand);
        QFETCH(QString, designation);
        QFETCH(QString, rows);
        const DesignationDecoder decoder(m_fx->dm().connection(), brandId(m_fx->dm(), brand));
        const Decoding d = decoder.decode(designation);
        QCOMPARE(rowsText(d), rows);
        QCOMPARE(d.brand, brand);
        QCOMPARE(d.fullyExplained(), !rows.contains(QStringLiteral("未识别")));
    }

    void explanationsAndNotes()
    {
        const DesignationDecoder decoder(m_fx->dm().connection(), brandId(m_fx->dm(), QStringLiteral("SKF")));
        Decoding d = decoder.decode(QStringLiteral("6205-2RSH/C3"));
        QCOMPARE(decoder.explanation(d.parts[1]), QStringLiteral("两侧改进型接触式密封圈。"));
        QVERIFY(decoder.explanation(d.parts[0]).contains(QStringLiteral("内径 25 mm")));
        QVERIFY(d.notes.isEmpty());

        // A code with a meaning per bearing type, none of them the basic one's: say which was taken.
        d = decoder.decode(QStringLiteral("6205 CA"));
        QCOMPARE(d.notes.size(), 1);
        QVERIFY(
            d.notes[0].contains(QStringLiteral("调心滚子轴承")) && d.notes[0].contains(QStringLiteral("角接触球轴承")));
        QVERIFY(decoder.decode(QStringLiteral("22220 CA")).notes.isEmpty());

        // NU2210 + C3 and NU221 + 0C3 explain the same: the longer basic wins and the other is named.
        d = decoder.decode(QStringLiteral("NU2210C3"));
        QCOMPARE(rowsText(d), QStringLiteral("基本代号 NU2210 圆柱滚子轴承 | 后缀 C3 通用"));
        QCOMPARE(d.notes.size(), 1);
        QVERIFY(d.notes[0].contains(QStringLiteral("NU221")));
    }

    void allBrands_data()
    {
        QTest::addColumn<QString>("designation");
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QStringList>("others");
        QTest::newRow("only one brand explains it") << "6206 ZZCM"
                                                    << "NSK" << QStringList();
        QTest::newRow("longest codes decide") << "6205-2RSH/C3"
                                              << "SKF" << QStringList();
        QTest::newRow("two explain it alike") << "6205/C3"
                                              << "NSK" << QStringList { "SKF" };
        QTest::newRow("the code made for the bearing type") << "22220 E"
                                                            << "SKF" << QStringList { "NSK" };
        QTest::newRow("no code, no brand") << "6205"
                                           << "" << QStringList();
    }
    void allBrands()
    {
        QFETCH(QString, designation);
        QFETCH(QString, brand);
        QFETCH(QStringList, others);
        const DesignationDecoder decoder(m_fx->dm().connection());
        const Decoding d = decoder.decode(designation);
        QCOMPARE(d.brand, brand);
        QCOMPARE(d.otherBrands, others);
    }

    void codesAreReadOncePerRun()
    {
        const DesignationDecoder decoder(m_fx->dm().connection(), brandId(m_fx->dm(), QStringLiteral("SKF")));
        m_fx->dm().connection().execute(QStringLiteral("DELETE FROM t_suffixs"));
        const Decoding d = decoder.decode(QStringLiteral("6205-2RSH/C3"));
        QVERIFY(d.fullyExplained());
        QCOMPARE(decoder.explanation(d.parts[2]), QStringLiteral("径向游隙大于普通组。"));
    }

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
        QTest::newRow("escape in an argument")
            << QStringList { "--decode", "--brand", "SKF", QStringLiteral("6205-2Z\x1b]0;x\x07") } << QString() << 1
            << 3 << QString() << QString();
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

    void csvReadsBack()
    {
        const DesignationDecoder decoder(m_fx->dm().connection(), brandId(m_fx->dm(), QStringLiteral("SKF")));
        const QList<Decoding> list
            = { decoder.decode(QStringLiteral("6205-2RSH/C3")), decoder.decode(QStringLiteral("62,05 \"Q\"")) };
        const QByteArray bytes = exportCsv(list, decoder);
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QList<QStringList> rows = parseCsv(QString::fromUtf8(bytes.mid(3)));
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0], (QStringList { "型号", "品牌", "代码", "未识别", "说明", "d", "D", "B/T/H" }));
        QCOMPARE(rows[1].mid(0, 4), (QStringList { "6205-2RSH/C3", "SKF", "6205 2RSH C3", "" }));
        QVERIFY(rows[1][4].contains(QStringLiteral("2RSH（后缀）：两侧改进型接触式密封圈。")));
        QCOMPARE(rows[1][4].count(u'\n'), 2);
        QCOMPARE(rows[2][0], QStringLiteral("62,05 \"Q\""));
        QVERIFY(!rows[2][3].isEmpty());
        // The designations of the export are a list the batch reads again.
        QCOMPARE(readDesignations(bytes, true), (QStringList { "6205-2RSH/C3", "62,05 \"Q\"" }));
    }

    // Cells that a spreadsheet program would run as formulas are exported as text, and the
    // batch reads its own export back as the designations they were.
    void csvFormulasNeutralised_data()
    {
        QTest::addColumn<QString>("designation");
        QTest::addColumn<QString>("cell");
        QTest::newRow("equals") << "=HYPERLINK(\"http://x\",\"y\")" << "'=HYPERLINK(\"http://x\",\"y\")";
        QTest::newRow("plus") << "+1+1" << "'+1+1";
        QTest::newRow("minus") << "-2+3" << "'-2+3";
        QTest::newRow("at") << "@SUM(1)" << "'@SUM(1)";
        QTest::newRow("minus for a real reason") << "-2Z" << "'-2Z";
        QTest::newRow("plain designation") << "6205-2Z" << "6205-2Z";
        QTest::newRow("apostrophe of its own") << "'6205" << "''6205";
    }

    void csvFormulasNeutralised()
    {
        QFETCH(QString, designation);
        QFETCH(QString, cell);
        const DesignationDecoder decoder(m_fx->dm().connection(), brandId(m_fx->dm(), QStringLiteral("SKF")));
        const QByteArray bytes = exportCsv({ decoder.decode(designation) }, decoder);
        const QList<QStringList> rows = parseCsv(QString::fromUtf8(bytes.mid(3)));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1][0], cell);
        for (const QString& field : rows[1])
            QVERIFY2(field.isEmpty() || !QStringLiteral("=+-@\t\r").contains(field.front()), qPrintable(field));
        QCOMPARE(readDesignations(bytes, true), QStringList { designation });
    }

    void readsLists_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("csv");
        QTest::addColumn<QStringList>("designations");
        QTest::newRow("text, CRLF and blank lines")
            << QByteArray("6205-2Z\r\n\r\n  W 6004 \r\n") << false << QStringList { "6205-2Z", "W 6004" };
        QTest::newRow("csv first column")
            << QByteArray("6205-2Z,x\n\"62,05\",y\n,z\n") << true << QStringList { "6205-2Z", "62,05" };
        QTest::newRow("GBK text") << QByteArray("6205\xA3\xAD"
                                                "2Z\n")
                                  << false << QStringList { QStringLiteral("6205－2Z") };
        // One bad byte marks its own line instead of refusing the file.
        QTest::newRow("one bad UTF-8 byte")
            << QByteArray("型号清单\n6205-2Z\n62\xE8\n6206-2Z\n") << false
            << QStringList { QStringLiteral("型号清单"), QStringLiteral("6205-2Z"), QStringLiteral("62\uFFFD"),
                   QStringLiteral("6206-2Z") };
        QTest::newRow("ASCII with a NUL is no UTF-16")
            << QByteArray("6205-2Z\n62\x00" "06\n", 14) << false
            << QStringList { QStringLiteral("6205-2Z"), QString(QStringLiteral("62") + QChar(0) + QStringLiteral("06")) };
    }
    void readsLists()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, csv);
        QFETCH(QStringList, designations);
        QCOMPARE(readDesignations(bytes, csv), designations);
    }

    // Only a regular file of at most 20 MB is read, off the window's thread and cancellable.
    void listFileRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("folder") << "folder" << "不是普通文件，未读取。";
#ifdef Q_OS_UNIX
        QTest::newRow("named pipe") << "fifo" << "不是普通文件，未读取。";
        QTest::newRow("endless device") << "/dev/zero" << "不是普通文件，未读取。";
#endif
        QTest::newRow("larger than 20 MB") << "large" << "文件太大（超过 20 MB），未读取：";
        QTest::newRow("missing") << "missing" << "文件不存在：";
    }

    void listFileRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QString file = dir.filePath(QStringLiteral("list.txt"));
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("list.txt")));
        } else if (kind == QLatin1String("fifo")) {
            QCOMPARE(QProcess::execute(QStringLiteral("mkfifo"), { file }), 0);
        } else if (kind == QLatin1String("large")) {
            QFile big(file);
            QVERIFY(big.open(QIODevice::WriteOnly));
            QVERIFY(big.resize(BatchDecodeWindow::MaxListFileSize + 1)); // sparse: costs no disk
        } else if (kind.startsWith(u'/')) {
            file = kind;
        }
        BatchDecodeWindow form(m_fx->dm());
        QElapsedTimer clock;
        clock.start();
        try {
            form.loadFile(file);
            QFAIL("the file was read");
        } catch (const AppError& error) {
            QVERIFY2(error.message().contains(message), qPrintable(error.message()));
        }
        QVERIFY(clock.elapsed() < 10000); // never waits on a pipe or reads a device
        QVERIFY(form.memInput()->toPlainText().isEmpty());
        QVERIFY(form.btnOpen()->isEnabled());
    }

    void listFileReadAndCancelled()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("list.txt"));
        QFile list(file);
        QVERIFY(list.open(QIODevice::WriteOnly));
        for (int k = 0; k < 20000; ++k)
            list.write("6205-2RSH/C3\n");
        list.close();
        BatchDecodeWindow form(m_fx->dm());
        qint64 lastDone = -1;
        connect(&form, &BatchDecodeWindow::readProgressed, &form, [&](qint64 done) { lastDone = done; });
        form.loadFile(file);
        QCOMPARE(lastDone, list.size());
        QCOMPARE(form.memInput()->toPlainText().count(u'\n'), 19999);

        // Cancel as the reading starts: the input stays as it was.
        form.memInput()->setPlainText(QStringLiteral("6206"));
        connect(&form, &BatchDecodeWindow::readProgressed, &form, [&form] { form.btnCancel()->click(); });
        form.loadFile(file);
        QCOMPARE(form.memInput()->toPlainText(), QStringLiteral("6206"));
        QVERIFY(form.btnOpen()->isEnabled());
        QVERIFY(!form.btnCancel()->isEnabled());
    }

    // An explanation that does not decode is marked where it shows, and nothing else stops.
    void undecodableExplanationMarked()
    {
        BatchDecodeWindow form(m_fx->dm(), brandId(m_fx->dm(), QStringLiteral("SKF")));
        form.memInput()->setPlainText(QStringLiteral("6205-2Z\n6205-XH4\n6206-2Z"));
        form.decodeAll();
        QCOMPARE(form.results().size(), 3);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("out.csv"));
        form.exportTo(file);
        QFile csv(file);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QList<QStringList> rows = parseCsv(QString::fromUtf8(csv.readAll().mid(3)));
        QCOMPARE(rows.size(), 4);
        QVERIFY2(rows[2][4].contains(QStringLiteral("XH4（后缀）：（说明无法解密）")), qPrintable(rows[2][4]));
        QVERIFY(rows[3][4].contains(QStringLiteral("2Z（后缀）：两侧防尘盖。")));

        auto stmt = m_fx->dm().connection().prepare(QStringLiteral("SELECT id_suffix FROM t_suffixs WHERE suffix_code='XH4'"));
        stmt.step();
        CodeDetailsPanel details(m_fx->dm(), CodeListConfig::queryPage());
        details.showRecord(stmt.columnInt64(0));
        QCOMPARE(details.explanation()->toPlainText(), QStringLiteral("（说明无法解密）"));
        QVERIFY(Dialogs::takeMessages().isEmpty());
    }

    // Longer than any designation: marked on its row in the batch window, where the other
    // lines are still decoded. (The query page's key field holds no more than 100 characters.)
    void tooLongDesignation()
    {
        const QString longText = QStringLiteral("6205-2Z") + QString(1000, u'A');
        BatchDecodeWindow form(m_fx->dm(), brandId(m_fx->dm(), QStringLiteral("SKF")));
        form.memInput()->setPlainText(longText + QStringLiteral("\n6205-2Z"));
        form.decodeAll();
        QCOMPARE(form.results().size(), 2);
        QCOMPARE(form.tblResult()->item(0, BatchDecodeWindow::ColUnknown)->text(), QStringLiteral("型号超过 200 个字符，未解析"));
        QVERIFY(form.tblResult()->item(0, BatchDecodeWindow::ColDesignation)->text().size() <= 41);
        QCOMPARE(form.tblResult()->item(1, BatchDecodeWindow::ColCodes)->text(), QStringLiteral("6205 2Z"));
    }

    void queryPageDecodeMode()
    {
        QueryPage page(m_fx->dm());
        page.resize(700, 508);
        page.show();
        QVERIFY(page.rbReverse()->isVisibleTo(&page));
        page.cbbBrand()->setCurrentIndex(page.cbbBrand()->findText(QStringLiteral("SKF")));
        page.edtSearchKey()->setText(QStringLiteral("W 6205-2RSH/XX"));
        page.rbReverse()->click();
        CodeListView* list = page.codeList();
        QStringList codes, positions;
        for (int r = 0; r < list->rowCount(); ++r) {
            codes << list->node(r).code;
            positions << list->node(r).position;
        }
        QCOMPARE(codes, (QStringList { "W", "6205", "2RSH", "XX" }));
        QCOMPARE(positions, (QStringList { "前缀", "基本代号", "后缀", "未识别" }));

        // A code row shows its record; the basic and unknown rows what the decoding says.
        list->focusRow(2);
        list->selectRow(2);
        QCOMPARE(page.details()->explanation()->toPlainText(), QStringLiteral("两侧改进型接触式密封圈。"));
        list->focusRow(1);
        list->selectRow(1);
        QCOMPARE(page.details()->edtCodeType()->text(), QStringLiteral("基本代号"));
        QCOMPARE(page.details()->edtProductType()->text(), QStringLiteral("深沟球轴承"));
        QVERIFY(page.details()->explanation()->toPlainText().contains(QStringLiteral("基本代号 6205")));
        list->focusRow(3);
        list->selectRow(3);
        QVERIFY(page.details()->explanation()->toPlainText().contains(QStringLiteral("“XX”")));
        QVERIFY(page.details()->pnlLeft()->isVisibleTo(&page));

        // No record behind the row: the editor commands leave it alone.
        Dialogs::takeModalCount();
        RecordCommands::editRecord(list);
        RecordCommands::deleteRecord(list);
        QCOMPARE(Dialogs::takeModalCount(), 0);
        QVERIFY(Dialogs::takeMessages().isEmpty());
        QCOMPARE(list->rowCount(), 4);

        // The other modes search codes as before.
        page.edtSearchKey()->setText(QStringLiteral("2RS"));
        page.rbFuzzy()->click();
        for (int r = 0; r < list->rowCount(); ++r)
            QVERIFY(list->node(r).idSuffix != 0);
        QVERIFY(list->rowCount() >= 2);
    }

    void batchDecodesCancelsAndExports()
    {
        QStringList lines;
        for (int i = 0; i < 120; ++i)
            lines << (i % 2 ? QStringLiteral("6205-2RSH/C3") : QStringLiteral("6205-2Z/QQ"));
        BatchDecodeWindow form(m_fx->dm(), brandId(m_fx->dm(), QStringLiteral("SKF")));
        form.memInput()->setPlainText(lines.join(u'\n'));
        form.decodeAll();
        QCOMPARE(form.results().size(), 120);
        QCOMPARE(form.tblResult()->rowCount(), 120);
        QCOMPARE(form.tblResult()->item(0, BatchDecodeWindow::ColUnknown)->text(), QStringLiteral("QQ"));
        QCOMPARE(form.tblResult()->item(1, BatchDecodeWindow::ColCodes)->text(), QStringLiteral("6205 2RSH C3"));
        QVERIFY(form.btnExport()->isEnabled());

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("out.csv"));
        form.exportTo(file);
        QFile csv(file);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QCOMPARE(readDesignations(csv.readAll(), true), lines);

        // A disk that cannot take the export keeps the old file and says why.
        SmallDisk disk(64);
        if (disk.isMounted()) {
            const QString full = disk.filePath(QStringLiteral("out.csv"));
            QFile old(full);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old export\r\n");
            old.close();
            disk.fill();
            try {
                form.exportTo(full);
                QFAIL("an export to a full disk reported success");
            } catch (const AppError& error) {
                QVERIFY2(error.message().startsWith(QStringLiteral("磁盘空间不足，文件未保存：")), qPrintable(error.message()));
            }
            QVERIFY(old.open(QIODevice::ReadOnly));
            QCOMPARE(old.readAll(), QByteArray("old export\r\n"));
        }

        // Cancel takes effect between chunks.
        connect(&form, &BatchDecodeWindow::progressed, &form, [&form] { form.btnCancel()->click(); });
        form.decodeAll();
        QVERIFY(form.wasCancelled());
        QCOMPARE(form.results().size(), BatchDecodeWindow::Chunk);
        QVERIFY(form.btnDecode()->isEnabled());
        QVERIFY(!form.btnCancel()->isEnabled());

        // A list file goes into the input field, one designation a line.
        const QString list = dir.filePath(QStringLiteral("list.csv"));
        QFile out(list);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("型号,数量\n6206 ZZCM,3\n");
        out.close();
        form.loadFile(list);
        QCOMPARE(form.memInput()->toPlainText(), QStringLiteral("6206 ZZCM"));
    }

    // KV_DECODER_SCREENSHOT=<folder> with KV_DECODER_DATA=<folder holding a built database> saves
    // the query page and the batch window decoding on that data.
    void screenshots()
    {
        const QString out = qEnvironmentVariable("KV_DECODER_SCREENSHOT");
        const QString data = qEnvironmentVariable("KV_DECODER_DATA");
        if (out.isEmpty() || data.isEmpty())
            QSKIP("KV_DECODER_SCREENSHOT and KV_DECODER_DATA not set");
        m_fx.reset();
        CodeDatabase dm(data);
        {
            QueryPage page(dm);
            page.resize(609, 560);
            page.show();
            QVERIFY(QTest::qWaitForWindowExposed(&page));
            page.cbbBrand()->setCurrentIndex(page.cbbBrand()->findText(QStringLiteral("SKF")));
            page.edtSearchKey()->setText(QStringLiteral("6205-2RSH/C3"));
            page.rbReverse()->click();
            page.codeList()->focusRow(1);
            page.codeList()->selectRow(1);
            QTest::qWait(50);
            QVERIFY(page.grab().save(out + QStringLiteral("/decoder-page.png")));
            // The basic designation's row with its dimensions in the details panel.
            page.edtSearchKey()->setText(QStringLiteral("32210 J2/Q"));
            page.rbReverse()->click();
            page.codeList()->focusRow(0);
            page.codeList()->selectRow(0);
            QTest::qWait(50);
            QVERIFY(page.grab().save(out + QStringLiteral("/decoder-dimensions.png")));
            BatchDecodeWindow form(dm, DesignationDecoder::brandIdByName(dm.connection(), QStringLiteral("SKF")));
            form.memInput()->setPlainText(QStringLiteral("6205-2RSH/C3\nW 6004-2Z\n7310 BECBM\nNU 2210 ECP/C3\n"
                                                       "22220 E/C3\n6205-2Z/XQ9\n32210 J2/Q\nHK2016"));
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            form.decodeAll();
            QTest::qWait(50);
            QVERIFY(form.grab().save(out + QStringLiteral("/decoder-batch.png")));
        }
    }

private:
    std::unique_ptr<Fixture> m_fx;
};

KELVARION_TEST_MAIN(TestDecoder)
#include "test_decoder.moc"
