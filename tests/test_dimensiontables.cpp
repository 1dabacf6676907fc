#include "decoder/bearingdimensions.h"
#include "testmain.h"

#include <QTest>
#include <algorithm>

using BearingDimensions::Dimensions;

namespace {

const QString Header = QStringLiteral("series\tbore\td\tD\tB\n");

} // namespace

// The dimension tables themselves: the reader's checks, the built-in files, and their values
// against the catalogues.
class TestDimensionTables : public QObject
{
    Q_OBJECT

private slots:
    // Every row of every family's table passes the checks, and each file is in the program.
    void builtInTablesAreSound()
    {
        const BearingDimensions::Table& table = BearingDimensions::builtIn();
        QVERIFY2(table.problems.isEmpty(), qPrintable(table.problems.join(u'\n')));
        QCOMPARE(BearingDimensions::builtInFiles().size(), 14);
        QVERIFY(table.byDesignation.size() > 1000);
        QVERIFY(!table.drawnCupOutside.isEmpty());
    }

    // The checks catch the slips of typing a table by hand, and name the file and line.
    void rowChecks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("sound") << Header + "62\t04\t20\t47\t14\n62\t05\t25\t52\t15\n"
                               << QString() << QStringList { "6204", "6205" };
        QTest::newRow("d not below D") << Header + "62\t05\t25\t25\t15\n62\t06\t30\t62\t16\n"
                                       << "t.tsv:2: d 25 is not below D 25" << QStringList { "6206" };
        QTest::newRow("zero width") << Header + "62\t05\t25\t52\t0\n"
                                    << "t.tsv:2: a size is not a positive number" << QStringList();
        QTest::newRow("not a number") << Header + "62\t05\t25\t5x2\t15\n"
                                      << "t.tsv:2: a size is not a positive number" << QStringList();
        QTest::newRow("bore code and d disagree") << Header + "62\t05\t20\t52\t15\n"
                                                  << "t.tsv:2: bore code 05 does not stand for d 20" << QStringList();
        QTest::newRow("slash bore and d disagree") << Header + "62\t/22\t28\t58\t16\n"
                                                   << "t.tsv:2: bore code /22 does not stand for d 28" << QStringList();
        QTest::newRow("duplicate") << Header + "62\t05\t25\t52\t15\n# note\n62,72\t05\t25\t52\t15\n"
                                   << "t.tsv:4: 6205 is already in the tables" << QStringList { "6205" };
        QTest::newRow("D shrinks along the series")
            << Header + "62\t05\t25\t52\t15\n62\t06\t30\t42\t16\n"
            << "t.tsv:3: 62 30 × 42 × 16 after 62 25 × 52 × 15 on line 2" << QStringList { "6205" };
        QTest::newRow("width shrinks along the series")
            << Header + "62\t06\t30\t62\t16\n62\t05\t25\t52\t17\n"
            << "t.tsv:2: 62 30 × 62 × 16 after 62 25 × 52 × 17" << QStringList { "6205" };
        QTest::newRow("missing field") << Header + "62\t05\t25\t52\n"
                                       << "t.tsv:2: 4 fields, the header has 5" << QStringList();
        QTest::newRow("unknown header") << QStringLiteral("series\tbore\td\tD\tW\n62\t05\t25\t52\t15\n")
                                        << "t.tsv:1: header is none of" << QStringList();
        QTest::newRow("drawn cup D not above Fw") << QStringLiteral("series\tFw\tD\nHK\t20\t26\nHK\t25\t25\n")
                                                  << "t.tsv:3: Fw 25 is not below D 25" << QStringList();
        QTest::newRow("empty series name") << Header + "62,\t05\t25\t52\t15\n"
                                           << "t.tsv:2: an empty name in the first two columns" << QStringList();
        const QString withoutInnerRing = QStringLiteral("series\tbore\tFw\tD\tC\n");
        QTest::newRow("without inner ring") << withoutInnerRing + "RNA49\t05\t30\t42\t17\nRNA49\t06\t35\t47\t17\n"
                                            << QString() << QStringList { "RNA4905", "RNA4906" };
        QTest::newRow("Fw not above the bore code's d")
            << withoutInnerRing + "RNA49\t05\t25\t42\t17\n"
            << "t.tsv:2: Fw 25 is not above the bore of code 05" << QStringList();
        QTest::newRow("shrinking in one series of a shared row")
            << withoutInnerRing + "RNA49,RNA69\t05\t30\t42\t17\nRNA69\t06\t35\t47\t16\n"
            << "t.tsv:3: RNA69 35 × 47 × 16 after RNA69 30 × 42 × 17" << QStringList { "RNA4905", "RNA6905" };
        const QString inch = QStringLiteral("cone\tcup\td\tD\tT\n");
        QTest::newRow("inch set: long and short key") << inch + "LM11949\tLM11910\t19.05\t45.237\t15.494\n"
                                                      << QString() << QStringList { "LM11949/10", "LM11949/LM11910" };
        QTest::newRow("inch set of another cup series: long key only") << inch + "A100\tB200\t20\t40\t10\n"
                                                                       << QString() << QStringList { "A100/B200" };
        QTest::newRow("inch set: a smaller set after a larger one is no fault")
            << inch + "LM67048\tLM67010\t31.75\t59.131\t15.875\nLM11949\tLM11910\t19.05\t45.237\t15.494\n"
            << QString() << QStringList { "LM11949/10", "LM11949/LM11910", "LM67048/10", "LM67048/LM67010" };
    }
    void rowChecks()
    {
        QFETCH(QString, text);
        QFETCH(QString, problem);
        QFETCH(QStringList, kept);
        BearingDimensions::Table table;
        BearingDimensions::read(table, QStringLiteral("t.tsv"), text);
        if (problem.isEmpty()) {
            QVERIFY2(table.problems.isEmpty(), qPrintable(table.problems.join(u'\n')));
        } else {
            QCOMPARE(table.problems.size(), 1);
            QVERIFY2(table.problems[0].startsWith(problem), qPrintable(table.problems[0]));
        }
        QStringList keys = table.byDesignation.keys();
        keys.sort();
        QCOMPARE(keys, kept);
    }

    // A sample of every table against catalogue values typed here on their own, not copied
    // from the tables or from the plan their larger bores were written from.
    void catalogueSample_data()
    {
        QTest::addColumn<QString>("designation");
        QTest::addColumn<QString>("dimensions");
        const std::pair<const char*, const char*> rows[] = {
            // deep groove ball
            { "6205", "d 25 D 52 B 15" },
            { "6001", "d 12 D 28 B 8" },
            { "6309", "d 45 D 100 B 25" },
            { "6052", "d 260 D 400 B 65" },
            { "6264", "d 320 D 580 B 92" },
            { "6356", "d 280 D 580 B 108" },
            { "61832", "d 160 D 200 B 20" },
            { "6852", "d 260 D 320 B 28" },
            { "61960", "d 300 D 420 B 56" },
            { "6406", "d 30 D 90 B 23" },
            { "16010", "d 50 D 80 B 10" },
            { "62/28", "d 28 D 58 B 16" },
            // angular contact ball
            { "71805", "d 25 D 37 B 7" },
            { "71930", "d 150 D 210 B 28" },
            { "7024", "d 120 D 180 B 28" },
            { "7224", "d 120 D 215 B 40" },
            { "QJ 230", "d 150 D 270 B 45" },
            { "7322", "d 110 D 240 B 50" },
            { "3206", "d 30 D 62 B 23.8" },
            { "3310", "d 50 D 110 B 44.4" },
            // self-aligning ball
            { "1208", "d 40 D 80 B 18" },
            { "2311", "d 55 D 120 B 43" },
            // cylindrical roller
            { "NU 244", "d 220 D 400 B 65" },
            { "NJ 1060", "d 300 D 460 B 74" },
            { "NU 2256", "d 280 D 500 B 130" },
            { "NUP 2352", "d 260 D 540 B 165" },
            { "NU 348", "d 240 D 500 B 95" },
            { "NN 3044", "d 220 D 340 B 90" },
            { "NU 1012", "d 60 D 95 B 18" },
            { "NNU 4924", "d 120 D 165 B 45" },
            // spherical roller
            { "22220", "d 100 D 180 B 46" },
            { "23048", "d 240 D 360 B 92" },
            { "23152", "d 260 D 440 B 144" },
            { "23260", "d 300 D 540 B 192" },
            { "23972", "d 360 D 480 B 90" },
            { "24064", "d 320 D 480 B 160" },
            { "24160", "d 300 D 500 B 200" },
            { "22264", "d 320 D 580 B 150" },
            { "22356", "d 280 D 580 B 175" },
            { "23932", "d 160 D 220 B 45" },
            { "21310", "d 50 D 110 B 27" },
            // toroidal roller
            { "C2210", "d 50 D 90 B 23" },
            { "C 2205", "d 25 D 52 B 18" },
            // tapered roller
            { "30205", "d 25 D 52 T 16.25" },
            { "30222", "d 110 D 200 T 41" },
            { "32228", "d 140 D 250 T 71.75" },
            { "30326", "d 130 D 280 T 63.75" },
            { "32324", "d 120 D 260 T 90.5" },
            { "32030", "d 150 D 225 T 48" },
            { "32936", "d 180 D 250 T 45" },
            { "33026", "d 130 D 200 T 55" },
            { "31308", "d 40 D 90 T 25.25" },
            { "33112", "d 60 D 100 T 30" },
            // inch tapered roller sets
            { "LM11949/10", "d 19.05 D 45.237 T 15.494" },
            { "LM67048/LM67010", "d 31.75 D 59.131 T 15.875" },
            { "25580/20", "d 44.45 D 82.931 T 23.812" },
            { "L44649/10", "d 26.988 D 50.292 T 14.224" },
            { "HM212049/11", "d 66.675 D 122.238 T 38.1" },
            // thrust ball
            { "51130", "d 150 D 190 H 31" },
            { "51236", "d 180 D 250 H 56" },
            { "51326", "d 130 D 225 H 75" },
            { "51428", "d 140 D 280 H 112" },
            { "51208", "d 40 D 68 H 19" },
            // spherical roller thrust
            { "29340", "d 200 D 340 H 85" },
            { "29430", "d 150 D 300 H 90" },
            { "29236", "d 180 D 250 H 42" },
            // needle roller
            { "NA4906", "d 30 D 47 B 17" },
            { "NA6910", "d 50 D 72 B 40" },
            { "RNA4906", "Fw 35 D 47 C 17" },
            { "RNA6910", "Fw 58 D 72 C 40" },
            { "RNA4920", "Fw 115 D 140 C 40" },
            { "HK1512", "Fw 15 D 21 C 12" },
            // insert ball
            { "UC310", "d 50 D 110 B 61" },
            { "UC305", "d 25 D 62 B 38" },
            { "UC212", "d 60 D 110 B 65.1" },
        };
        for (const auto& [designation, dimensions] : rows)
            QTest::newRow(designation) << QString::fromLatin1(designation) << QString::fromLatin1(dimensions);
    }
    void catalogueSample()
    {
        QFETCH(QString, designation);
        QFETCH(QString, dimensions);
        const std::optional<Dimensions> d = BearingDimensions::of(designation);
        QVERIFY(d);
        QCOMPARE(QStringLiteral("%1 %2 D %3 %4 %5")
                     .arg(d->boreLabel, QString::number(d->bore), QString::number(d->outside), d->widthLabel,
                         QString::number(d->width)),
            dimensions);
    }

    // Series of one ISO dimension series share D and the width across the families, and series
    // of one diameter series share D; a slip in one table shows as a difference from the other.
    void sharedDimensionSeries_data()
    {
        QTest::addColumn<QString>("series");
        QTest::addColumn<QString>("other");
        QTest::addColumn<bool>("sameWidth");
        const std::tuple<const char*, const char*, bool> pairs[] = {
            { "60", "70", true },
            { "60", "NU10", true },
            { "62", "72", true },
            { "62", "12", true },
            { "62", "NU2", true },
            { "62", "QJ2", true },
            { "63", "73", true },
            { "63", "13", true },
            { "63", "NU3", true },
            { "63", "213", true },
            { "64", "NU4", true },
            { "618", "718", true },
            { "619", "719", true },
            { "22", "222", true },
            { "22", "622", true },
            { "23", "223", true },
            { "23", "623", true },
            { "222", "NU22", true },
            { "223", "NU23", true },
            { "230", "NN30", true },
            { "222", "C22", true },
            { "NA49", "RNA49", false },
            { "NA69", "RNA69", false },
            { "619", "NA49", false },
            { "63", "UC3", false },
            { "512", "292", false },
            { "513", "293", false },
            { "514", "294", false },
            { "62", "302", false },
            { "62", "322", false },
            { "62", "332", false },
            { "63", "303", false },
            { "63", "323", false },
            { "60", "320", false },
            { "60", "330", false },
            { "619", "329", false },
            { "230", "240", false },
            { "231", "241", false },
            { "222", "232", false },
            { "619", "239", false },
            { "619", "NNU49", false },
        };
        for (const auto& [series, other, sameWidth] : pairs)
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(series, other))) << series << other << sameWidth;
    }
    void sharedDimensionSeries()
    {
        QFETCH(QString, series);
        QFETCH(QString, other);
        QFETCH(bool, sameWidth);
        const BearingDimensions::Table& table = BearingDimensions::builtIn();
        int compared = 0;
        for (auto it = table.byDesignation.cbegin(); it != table.byDesignation.cend(); ++it) {
            const QString& key = it.key();
            const QStringView code = QStringView(key).mid(series.size());
            if (!key.startsWith(series) || code.size() != 2 || !code.front().isDigit() || !code.back().isDigit())
                continue;
            const auto match = table.byDesignation.constFind(other + code.toString());
            if (match == table.byDesignation.cend())
                continue;
            ++compared;
            QCOMPARE(match->outside, it->outside);
            if (sameWidth) {
                QCOMPARE(match->bore, it->bore);
                QCOMPARE(match->width, it->width);
            }
        }
        QVERIFY2(compared > 0, "the two series share no bore code");
    }

    // Every family's rows reach the size search, with the family's bearing type.
    void entriesCarryTheirType_data()
    {
        QTest::addColumn<QString>("designation");
        QTest::addColumn<QString>("bearingType");
        QTest::newRow("deep groove") << "6205" << QStringLiteral("深沟球轴承");
        QTest::newRow("cylindrical, every letter") << "NUP205" << QStringLiteral("圆柱滚子轴承");
        QTest::newRow("toroidal") << "C2210" << QStringLiteral("圆环滚子轴承");
        QTest::newRow("inch set") << "LM11949/LM11910" << QStringLiteral("圆锥滚子轴承（英制）");
        QTest::newRow("without inner ring") << "RNA4910" << QStringLiteral("滚针轴承");
        QTest::newRow("drawn cup series") << "BK" << QStringLiteral("滚针轴承");
        QTest::newRow("insert") << "UC310" << QStringLiteral("外球面轴承");
        QTest::newRow("spherical roller thrust") << "29412" << QStringLiteral("推力滚子轴承");
    }
    void entriesCarryTheirType()
    {
        QFETCH(QString, designation);
        QFETCH(QString, bearingType);
        const QList<BearingDimensions::Entry>& entries = BearingDimensions::builtIn().entries;
        const auto entry = std::find_if(entries.cbegin(), entries.cend(),
            [&](const BearingDimensions::Entry& e) { return e.designations.contains(designation); });
        QVERIFY(entry != entries.cend());
        QCOMPARE(entry->bearingType, bearingType);
    }
};

KELVARION_TEST_MAIN(TestDimensionTables)
#include "test_dimensiontables.moc"
