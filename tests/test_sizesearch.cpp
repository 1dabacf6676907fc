#include "app/sizecommand.h"
#include "search/sizesearch.h"
#include "testmain.h"

#include <QTextStream>

using SizeSearch::Match;
using SizeSearch::Size;

Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// "6205 0" for each match: designation and difference, nearest first.
QStringList listed(const QList<Match>& matches)
{
    QStringList out;
    for (const Match& m : matches)
        out << m.designation + u' ' + QString::number(std::round(m.difference * 1000) / 1000);
    return out;
}

QStringList designations(const QList<Match>& matches)
{
    QStringList out;
    for (const Match& m : matches)
        out << SizeSearch::designationsOf(m);
    return out;
}

} // namespace

class TestSizeSearch : public QObject
{
    Q_OBJECT

private slots:
    // The ways people write a size, in mm and in inches.
    void parsesSizes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("bore");
        QTest::addColumn<double>("outside");
        QTest::addColumn<std::optional<double>>("width");
        const std::optional<double> none;
        QTest::newRow("asterisks") << "25*52*15" << 25.0 << 52.0 << std::optional(15.0);
        QTest::newRow("letter x") << "25x52x15" << 25.0 << 52.0 << std::optional(15.0);
        QTest::newRow("capital X and blanks") << " 25 X 52 X 15 " << 25.0 << 52.0 << std::optional(15.0);
        QTest::newRow("times sign") << QStringLiteral("25×52×15") << 25.0 << 52.0 << std::optional(15.0);
        QTest::newRow("blanks only") << "25 52 15" << 25.0 << 52.0 << std::optional(15.0);
        QTest::newRow("width unknown") << "25*52" << 25.0 << 52.0 << none;
        QTest::newRow("full-width") << QStringLiteral("２５＊５２＊１５") << 25.0 << 52.0 << std::optional(15.0);
        QTest::newRow("full-width x and comma")
            << QStringLiteral("２５ｘ５２，１５") << 25.0 << 52.0 << std::optional(15.0);
        QTest::newRow("decimals and mm") << "19.05 x 45.237 x 15.494mm" << 19.05 << 45.237 << std::optional(15.494);
        QTest::newRow("unit after each") << QStringLiteral("25毫米*52毫米*15毫米") << 25.0 << 52.0
                                         << std::optional(15.0);
        QTest::newRow("inches") << "1.25in*2.328in*0.625in" << 31.75 << 59.1312 << std::optional(15.875);
        QTest::newRow("inch unit after the last number")
            << "1.25 x 2.328 x 0.625 inch" << 31.75 << 59.1312 << std::optional(15.875);
        QTest::newRow("mixed number with a hyphen")
            << "1-1/4\" x 2.328\" x 5/8\"" << 31.75 << 59.1312 << std::optional(15.875);
        QTest::newRow("mixed number with a blank") << "1 1/4 2.328 5/8 in" << 31.75 << 59.1312 << std::optional(15.875);
        QTest::newRow("double prime") << QStringLiteral("1.25″×2.328″") << 31.75 << 59.1312 << none;
        QTest::newRow("Chinese inch") << QStringLiteral("0.75英寸*1.781英寸") << 19.05 << 45.2374 << none;
        QTest::newRow("mm and inch mixed") << "19.05mm*1.781in*15.494mm" << 19.05 << 45.2374 << std::optional(15.494);
    }
    void parsesSizes()
    {
        QFETCH(QString, typed);
        QFETCH(double, bore);
        QFETCH(double, outside);
        QFETCH(std::optional<double>, width);
        QString whyNot;
        const std::optional<Size> size = SizeSearch::parse(typed, &whyNot);
        QVERIFY2(size, qPrintable(whyNot));
        QVERIFY(std::abs(size->bore - bore) < 1e-9);
        QVERIFY(std::abs(size->outside - outside) < 1e-9);
        QCOMPARE(size->width.has_value(), width.has_value());
        if (width)
            QVERIFY(std::abs(*size->width - *width) < 1e-9);
        QVERIFY(SizeSearch::looksLikeSize(typed));
    }

    // What is no size is refused with a sentence that says why.
    void refusesWhatIsNoSize_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("why");
        QTest::newRow("nothing") << "  " << QStringLiteral("没有输入尺寸");
        QTest::newRow("one number") << "25" << QStringLiteral("至少要有内径和外径");
        QTest::newRow("four numbers") << "25*52*15*3" << QStringLiteral("最多三个数");
        QTest::newRow("outside first") << "52*25*15" << QStringLiteral("内径 52 mm 不小于外径 25 mm");
        QTest::newRow("letters") << "25*abc*15" << QStringLiteral("“abc”不是尺寸");
        QTest::newRow("a zero") << "0*52*15" << QStringLiteral("必须大于 0");
        QTest::newRow("division by zero") << "1/0 x 2 in" << QStringLiteral("“1/0”不是尺寸");
        QTest::newRow("feet mark") << "1'*2'" << QStringLiteral("不是尺寸");
        QTest::newRow("empty part") << "25**52" << QStringLiteral("“”不是尺寸");
    }
    void refusesWhatIsNoSize()
    {
        QFETCH(QString, typed);
        QFETCH(QString, why);
        QString whyNot;
        QVERIFY(!SizeSearch::parse(typed, &whyNot));
        QVERIFY2(whyNot.contains(why), qPrintable(whyNot));
    }

    // The query page's key field tells a size from a designation.
    void tellsSizesFromDesignations_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("size");
        QTest::newRow("designation") << "6205" << false;
        QTest::newRow("slash bore") << "60/22" << false;
        QTest::newRow("letters and digits") << "NU 2210" << false;
        QTest::newRow("designation and suffix") << "6205 2RS" << false;
        QTest::newRow("inch set") << "LM11949/10" << false;
        QTest::newRow("two numbers") << "25 52" << true;
        QTest::newRow("in the wrong order, still a size") << "52*25" << true;
    }
    void tellsSizesFromDesignations()
    {
        QFETCH(QString, typed);
        QFETCH(bool, size);
        QCOMPARE(SizeSearch::looksLikeSize(typed), size);
    }

    void readsTolerances_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<std::optional<double>>("tolerance");
        QTest::newRow("none") << "" << std::optional(0.0);
        QTest::newRow("plain") << "0.1" << std::optional(0.1);
        QTest::newRow("plus-minus and mm") << QStringLiteral("±0.5mm") << std::optional(0.5);
        QTest::newRow("full-width") << QStringLiteral("０.５") << std::optional(0.5);
        QTest::newRow("negative") << "-0.1" << std::optional<double>();
        QTest::newRow("not a number") << "abc" << std::optional<double>();
        QTest::newRow("too large to mean anything") << "60" << std::optional<double>();
    }
    void readsTolerances()
    {
        QFETCH(QString, typed);
        QFETCH(std::optional<double>, tolerance);
        QString whyNot;
        QCOMPARE(SizeSearch::parseTolerance(typed, &whyNot), tolerance);
        QCOMPARE(whyNot.isEmpty(), tolerance.has_value());
    }

    // Nearest first; a tolerance widens, a type narrows; an empty answer is empty. Each list is
    // all that fits ("designation difference").
    void findsDesignations_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("tolerance");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("exact, every family of the size")
            << "25*52*15" << 0.0 << QString() << QStringList { "6205 0", "7205 0", "1205 0", "N205 0" };
        QTest::newRow("exact misses a worn width") << "25*52*15.1" << 0.0 << QString() << QStringList();
        QTest::newRow("a tolerance takes it in")
            << "25*52*15.1" << 0.1 << QString() << QStringList { "6205 0.1", "7205 0.1", "1205 0.1", "N205 0.1" };
        QTest::newRow("nearest first") << "30*62*16.5" << 1.0 << QString()
                                       << QStringList { "6206 0.5", "7206 0.5", "1206 0.5", "N206 0.5", "30206 0.75" };
        QTest::newRow("a difference in the bore counts too")
            << "24.8*52*15" << 0.5 << QStringLiteral("深沟球轴承") << QStringList { "6205 0.2" };
        QTest::newRow("type filter") << "25*52*15" << 0.0 << QStringLiteral("深沟球轴承") << QStringList { "6205 0" };
        QTest::newRow("type filter takes in the inch sets")
            << "19.05*45.237*15.494" << 0.0 << QStringLiteral("圆锥滚子轴承") << QStringList { "LM11949/LM11910 0" };
        QTest::newRow("inch input") << "3/4\" x 1.781\" x .61\"" << 0.0 << QString()
                                    << QStringList { "LM11949/LM11910 0" };
        QTest::newRow("width unknown") << "100*180" << 0.0 << QStringLiteral("调心滚子轴承")
                                       << QStringList { "22220 0", "23220 0" };
        QTest::newRow("without inner ring") << "58*72*22" << 0.0 << QString() << QStringList { "RNA4910 0" };
        QTest::newRow("drawn cup with its width") << "20*26*16" << 0.0 << QString() << QStringList { "HK2016 0" };
        QTest::newRow("drawn cup without width")
            << "20*26" << 0.0 << QString() << QStringList { QStringLiteral("HK20·· 0") };
        QTest::newRow("drawn cup, two widths in reach")
            << "20*26*16.5" << 0.5 << QString() << QStringList { "HK2016 0.5", "HK2017 0.5" };
        QTest::newRow("nothing fits") << "25*53*15" << 0.0 << QString() << QStringList();
        QTest::newRow("nothing of the type fits") << "25*52*15" << 0.5 << QStringLiteral("推力球轴承") << QStringList();
    }
    void findsDesignations()
    {
        QFETCH(QString, typed);
        QFETCH(double, tolerance);
        QFETCH(QString, type);
        QFETCH(QStringList, expected);
        const std::optional<Size> size = SizeSearch::parse(typed);
        QVERIFY(size);
        const QList<Match> matches = SizeSearch::find(*size, { tolerance, type });
        QCOMPARE(listed(matches), expected);
        for (const Match& m : matches)
            QVERIFY(SizeSearch::typeFits(m.bearingType, type));
    }

    // With the width unknown every width fits; with it known, only the one.
    void widthNarrowsTheList()
    {
        const QStringList all = designations(SizeSearch::find(*SizeSearch::parse("25*52")));
        for (const char* d : { "6205", "62205", "2205", "22205", "30205", "32205", "33205", "3205", "UC205", "C2205" })
            QVERIFY2(all.contains(QLatin1String(d)), d);
        const QStringList narrow = designations(SizeSearch::find(*SizeSearch::parse("25*52*18")));
        QVERIFY(narrow.contains(QStringLiteral("62205")));
        QVERIFY(narrow.contains(QStringLiteral("C2205")));
        QVERIFY(!narrow.contains(QStringLiteral("6205")));
        QVERIFY(!narrow.contains(QStringLiteral("30205")));
    }

    // One row of a shared table is one match; its other designations come with it.
    void sharedRowsAreOneMatch()
    {
        const QList<Match> matches
            = SizeSearch::find(*SizeSearch::parse("25*52*15"), { 0, QStringLiteral("圆柱滚子轴承") });
        QCOMPARE(matches.size(), 1);
        QCOMPARE(SizeSearch::designationsOf(matches[0]), (QStringList { "N205", "NU205", "NJ205", "NUP205", "NF205" }));
        const QList<Match> drawnCups = SizeSearch::find(*SizeSearch::parse("20*26*16"));
        QCOMPARE(drawnCups[0].alsoWritten, QStringList { "BK2016" });
        QVERIFY(!drawnCups[0].note.isEmpty());
    }

    // The command line: TAB-separated rows and the exit status.
    void commandLine_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("tolerance");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("firstLines");
        QTest::addColumn<QString>("error");
        QTest::newRow("fits") << "25*52*15" << QString() << QString() << 0
                              << QStringList { QStringLiteral("6205\t深沟球轴承\td=25\tD=52\tB=15\t0"),
                                     QStringLiteral("7205\t角接触球轴承\td=25\tD=52\tB=15\t0") }
                              << QString();
        QTest::newRow("every designation of a row on its own line")
            << "25*52*15"
            << "" << QStringLiteral("圆柱滚子轴承") << 0
            << QStringList { QStringLiteral("N205\t圆柱滚子轴承\td=25\tD=52\tB=15\t0"),
                   QStringLiteral("NU205\t圆柱滚子轴承\td=25\tD=52\tB=15\t0") }
            << QString();
        QTest::newRow("tolerance and difference")
            << "50*90*24.8"
            << "0.1" << QString() << 0
            << QStringList { QStringLiteral("32210\t圆锥滚子轴承\td=50\tD=90\tT=24.75\t0.05") } << QString();
        QTest::newRow("drawn cup without width")
            << "20*26" << QString() << QString() << 0
            << QStringList { QStringLiteral("HK20··\t滚针轴承\tFw=20\tD=26\tC=\t0") } << QString();
        QTest::newRow("nothing fits") << "25*53*15" << QString() << QString() << 1 << QStringList()
                                      << QStringLiteral("没有相符的型号");
        QTest::newRow("no size") << "abc" << QString() << QString() << 2 << QStringList() << QStringLiteral("不是尺寸");
        QTest::newRow("bad tolerance") << "25*52*15"
                                       << "x" << QString() << 2 << QStringList() << QStringLiteral("误差应是");
        QTest::newRow("unknown type") << "25*52*15" << QString() << QStringLiteral("蜗轮") << 2 << QStringList()
                                      << QStringLiteral("可选：深沟球轴承、");
    }
    void commandLine()
    {
        QFETCH(QString, size);
        QFETCH(QString, tolerance);
        QFETCH(QString, type);
        QFETCH(int, status);
        QFETCH(QStringList, firstLines);
        QFETCH(QString, error);
        QString out, err;
        QTextStream outStream(&out), errStream(&err);
        QCOMPARE(SizeCommand::run(size, tolerance, type, outStream, errStream), status);
        const QStringList lines = out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.mid(0, firstLines.size()), firstLines);
        for (const QString& line : lines)
            QCOMPARE(line.count(u'\t'), 5);
        QCOMPARE(err.contains(error), true);
        QCOMPARE(err.isEmpty(), error.isEmpty());
    }
};

KELVARION_TEST_MAIN(TestSizeSearch)
#include "test_sizesearch.moc"
