#include "data/errors.h"
#include "samplebuilder.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// kvbuild refuses faulty source data as a whole, names each fault by file and line, and leaves
// the output folder as it was.
namespace {

const QByteArray kHeader = "brand\tcode\tposition\tcategory\tbearing_type\tsource\texplanation\tpicture\n";
// The same code and position twice, once per bearing type: not a duplicate.
const QByteArray kGoodRows = "SKF\tK\t后缀\t内孔与外形\t通用\t型录\t圆锥内孔，锥度 1:12。\ttaperbore-k\n"
                             "SKF\tK\t后缀\t零件与组件\t推力滚子轴承\t型录\t滚子与保持架组件。\t\n";
const QByteArray kTips = "tips\torigin\n工欲善其事，必先利其器。\t《论语》\n";
const QByteArray kMeta = "key\tvalue\ncompany_name\t测试\nrelease_date\t2026-01-02\nPROMPT_BEFORE_EXIT\t-1\n"
                         "PROMPT_UPDATE_DATABASE\t0\nOPEN_QUERY_FORM_FIRST\t-1\n";
const QByteArray kOldDatabase = "the database of an earlier build";

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestBuilder : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_source;
    QTemporaryDir m_out;

    void writeSource(const QByteArray& codes, const QByteArray& tips = kTips, const QByteArray& meta = kMeta)
    {
        writeFile(m_source.filePath(QStringLiteral("codes.tsv")), codes);
        writeFile(m_source.filePath(QStringLiteral("tips.tsv")), tips);
        writeFile(m_source.filePath(QStringLiteral("meta.tsv")), meta);
    }

    void expectRefused(const QString& message)
    {
        QString refused;
        try {
            SampleBuilder::build(m_source.path(), m_out.path());
        } catch (const AppError& error) {
            refused = error.message();
        }
        QCOMPARE(refused, message);

        const QDir out(m_out.path());
        QCOMPARE(readFile(out.filePath(QStringLiteral("Kelvarion.db"))), kOldDatabase);
        QCOMPARE(
            out.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList { QStringLiteral("Kelvarion.db") });
    }

private slots:
    void init()
    {
        QDir(m_out.path()).removeRecursively();
        QVERIFY(QDir().mkpath(m_out.path()));
        writeFile(m_out.filePath(QStringLiteral("Kelvarion.db")), kOldDatabase);
        QFile::remove(m_source.filePath(QStringLiteral("features.tsv")));
        QFile::remove(m_source.filePath(QStringLiteral("equivalents.tsv")));
    }

    // The fixture itself builds, so each refused case below fails for its one fault.
    void goodDataBuilds()
    {
        writeSource(kHeader + kGoodRows + "\r\n");
        const SampleBuilder::Summary summary = SampleBuilder::build(m_source.path(), m_out.path());
        QCOMPARE(summary.codes, 2);
        QCOMPARE(summary.brands, 1);
        QCOMPARE(summary.tips, 1);
        QCOMPARE(summary.pictures, 1);
        QVERIFY(readFile(m_out.filePath(QStringLiteral("Kelvarion.db"))) != kOldDatabase);
    }

    void refusesFaultyData_data()
    {
        QTest::addColumn<QByteArray>("codes");
        QTest::addColumn<QByteArray>("tips");
        QTest::addColumn<QByteArray>("meta");
        QTest::addColumn<QString>("message");

        const QByteArray base = kHeader + kGoodRows;
        QTest::newRow("too few columns") << base + "NSK\tZZ\t后缀\n"
                                         << kTips << kMeta << QStringLiteral("codes.tsv:4: 3 columns, expected 8");
        QTest::newRow("too many columns")
            << base + "NSK\tZZ\t后缀\t密封与防尘\t深沟球轴承\t型录\t两侧防尘盖。\t\t多余\n"
            << kTips << kMeta << QStringLiteral("codes.tsv:4: 9 columns, expected 8");
        QTest::newRow("empty code") << base + "NSK\t \t后缀\t密封与防尘\t深沟球轴承\t型录\t两侧防尘盖。\t\n"
                                    << kTips << kMeta << QStringLiteral("codes.tsv:4: empty code");
        QTest::newRow("empty explanation") << base + "NSK\tZZ\t后缀\t密封与防尘\t深沟球轴承\t型录\t  \t\n"
                                           << kTips << kMeta << QStringLiteral("codes.tsv:4: empty explanation");
        QTest::newRow("empty brand") << base + "\tZZ\t后缀\t密封与防尘\t深沟球轴承\t型录\t两侧防尘盖。\t\n"
                                     << kTips << kMeta << QStringLiteral("codes.tsv:4: empty brand");
        QTest::newRow("unknown position") << base + "NSK\tZZ\t中缀\t密封与防尘\t深沟球轴承\t型录\t两侧防尘盖。\t\n"
                                          << kTips << kMeta << QStringLiteral("codes.tsv:4: unknown position \"中缀\"");
        // Line numbers count blank lines, so the message points at the line an editor shows.
        QTest::newRow("duplicate after a blank line")
            << base + "\nSKF\tK\t后缀\t内孔与外形\t通用\t另一型录\t另一种说法。\t\n"
            << kTips << kMeta << QStringLiteral("codes.tsv:5: duplicate of line 2 (SKF K 后缀 通用)");
        QTest::newRow("missing picture") << base
                + "NSK\tZZ\t后缀\t密封与防尘\t深沟球轴承\t型录\t两侧防尘盖。\tshield-3z\n"
                                         << kTips << kMeta
                                         << QStringLiteral("codes.tsv:4: picture \"shield-3z\" does not exist");
        QTest::newRow("not UTF-8") << base + "NSK\tZZ\t后缀\t密封与防尘\t深沟球轴承\t型录\t\xb7\xc0\xb3\xbe\xb8\xc7\t\n"
                                   << kTips << kMeta << QStringLiteral("codes.tsv:4: text is not UTF-8");
        QTest::newRow("every fault at once") << base + "NSK\t\t后缀\t密封与防尘\t深沟球轴承\t型录\t\t\nNSK\tZZ\t后缀\n"
                                             << kTips << kMeta
                                             << QStringLiteral("codes.tsv:4: empty code\n"
                                                               "codes.tsv:4: empty explanation\n"
                                                               "codes.tsv:5: 3 columns, expected 8");
        QTest::newRow("tips with a stray tab") << base << kTips + "千里之行\t始于足下\t《老子》\n"
                                               << kMeta << QStringLiteral("tips.tsv:3: 3 columns, expected 2");
        QTest::newRow("setting missing from meta")
            << base << kTips << QByteArray(kMeta).replace("PROMPT_UPDATE_DATABASE\t0\n", "")
            << QStringLiteral("meta.tsv:1: no value for PROMPT_UPDATE_DATABASE");
    }

    void refusesFaultyData()
    {
        QFETCH(QByteArray, codes);
        QFETCH(QByteArray, tips);
        QFETCH(QByteArray, meta);
        QFETCH(QString, message);
        writeSource(codes, tips, meta);
        expectRefused(message);
    }

    // One file per maker in codes/ builds together with codes.tsv; faults name the maker's file and
    // a duplicate is found across files.
    void codesFromFolder_data()
    {
        QTest::addColumn<QByteArray>("maker");
        QTest::addColumn<QString>("message");
        const QByteArray nsk = "NSK\tZZ\t后缀\t密封与防尘\t深沟球轴承\t型录\t两侧防尘盖。\t\n";
        QTest::newRow("builds") << kHeader + nsk << QString();
        QTest::newRow("duplicate across files")
            << kHeader + nsk + "SKF\tK\t后缀\t内孔与外形\t通用\t另一型录\t另一种说法。\t\n"
            << QStringLiteral("codes/nsk.tsv:3: duplicate of line codes.tsv:2 (SKF K 后缀 通用)");
        QTest::newRow("fault in the maker's file")
            << kHeader + "NSK\tZZ\t上缀\t密封与防尘\t深沟球轴承\t型录\t两侧防尘盖。\t\n"
            << QStringLiteral("codes/nsk.tsv:2: unknown position \"上缀\"");
        QTest::newRow("other columns") << QByteArray("brand\tcode\n") + "NSK\tZZ\n"
                                       << QStringLiteral("codes/nsk.tsv:1: header differs from codes.tsv");
    }

    void codesFromFolder()
    {
        QFETCH(QByteArray, maker);
        QFETCH(QString, message);
        writeSource(kHeader + kGoodRows);
        QDir source(m_source.path());
        QDir(source.filePath(QStringLiteral("codes"))).removeRecursively();
        QVERIFY(source.mkdir(QStringLiteral("codes")));
        writeFile(source.filePath(QStringLiteral("codes/nsk.tsv")), maker);
        if (message.isEmpty())
            QCOMPARE(SampleBuilder::build(m_source.path(), m_out.path()).codes, 3);
        else
            expectRefused(message);
        QDir(source.filePath(QStringLiteral("codes"))).removeRecursively();
    }

    // Feature keys say that codes of different makers mean the same; a key nobody declared, a code
    // that does not exist or a key of one maker alone would make a wrong equivalent.
    void refusesFaultyKeys_data()
    {
        QTest::addColumn<QByteArray>("features");
        QTest::addColumn<QByteArray>("equivalents");
        QTest::addColumn<QString>("message");

        const QByteArray keys = "key\tname\tnear\tdifference\trole\nbore.taper12\t圆锥内孔，锥度 1:12\t\t\tfit\n";
        const QByteArray header = "brand\tcode\tposition\tbearing_type\tkeys\twritten\n";
        const QByteArray good = header + "SKF\tK\t后缀\t通用\tbore.taper12\tyes\nNSK\tK\t后缀\t通用\tbore.taper12\tyes\n";
        QTest::newRow("builds") << keys << good << QString();
        QTest::newRow("unknown key") << keys << good + "SKF\tK\t后缀\t推力滚子轴承\tbore.taper13\tno\n"
                                     << QStringLiteral("equivalents.tsv:4: unknown key \"bore.taper13\"");
        QTest::newRow("one of two keys unknown")
            << keys << header + "SKF\tK\t后缀\t通用\tbore.taper12,cage.brass\tyes\nNSK\tK\t后缀\t通用\tbore.taper12\tyes\n"
            << QStringLiteral("equivalents.tsv:2: unknown key \"cage.brass\"");
        QTest::newRow("no such code") << keys << good + "NSK\tZZS\t后缀\t深沟球轴承\tbore.taper12\tyes\n"
                                      << QStringLiteral("equivalents.tsv:4: no code NSK ZZS 后缀 深沟球轴承");
        QTest::newRow("code twice") << keys << good + "NSK\tK\t后缀\t通用\tbore.taper12\tno\n"
                                    << QStringLiteral("equivalents.tsv:4: code given twice (line 3)");
        QTest::newRow("written neither yes nor no")
            << keys << header + "SKF\tK\t后缀\t通用\tbore.taper12\tja\nNSK\tK\t后缀\t通用\tbore.taper12\tyes\n"
            << QStringLiteral("equivalents.tsv:2: written is \"ja\", not yes or no");
        QTest::newRow("key of one maker only") << keys << header + "SKF\tK\t后缀\t通用\tbore.taper12\tyes\n"
                                               << QStringLiteral("equivalents.tsv:2: key bore.taper12 has codes of one brand only");
        QTest::newRow("unknown near key") << keys + "bore.taper30\t圆锥内孔，锥度 1:30\tbore.taper\t锥度不同\tfit\n" << good
                                          << QStringLiteral("features.tsv:3: unknown near key \"bore.taper\"");
        QTest::newRow("near without difference") << keys + "bore.taper30\t圆锥内孔，锥度 1:30\tbore.taper12\t\tfit\n" << good
                                                 << QStringLiteral("features.tsv:3: near and difference go together");
        QTest::newRow("key twice") << keys + "bore.taper12\t另一个名称\t\t\tfit\n" << good
                                   << QStringLiteral("features.tsv:3: key bore.taper12 twice (line 2)");
        QTest::newRow("key not of words") << keys + "Bore taper\t名称\t\t\tfit\n" << good
                                          << QStringLiteral("features.tsv:3: key \"Bore taper\" is not of the form word.word");
        QTest::newRow("unknown role") << QByteArray(keys).replace("\tfit\n", "\tmain\n") << good
                                      << QStringLiteral("features.tsv:2: role \"main\" is not one of fit, secondary, normal, implicit");
        // A key stands for codes that can replace each other: a shield and a thrust bearing's part cannot.
        const QByteArray shield = "shield.both\t两面钢板防尘盖\t\t\tfit\n";
        QTest::newRow("codes of different bearing types")
            << keys + shield << good + "SKF\tK\t后缀\t推力滚子轴承\tshield.both\tyes\nNSK\tZZ\t后缀\t深沟球轴承\tshield.both\tyes\n"
            << QStringLiteral("equivalents.tsv:4: key shield.both: no other maker's code for the bearing type of "
                              "SKF K (推力滚子轴承), NSK ZZ (深沟球轴承)");
        // A general code fits every bearing type.
        QTest::newRow("a general code with a typed one")
            << keys + shield << header + "SKF\tK\t后缀\t推力滚子轴承\tshield.both\tyes\nNSK\tK\t后缀\t通用\tshield.both\tyes\n"
            << QString();
        QTest::newRow("a key nobody writes")
            << keys << header + "SKF\tK\t后缀\t通用\tbore.taper12\tno\nNSK\tK\t后缀\t通用\tbore.taper12\tno\n"
            << QStringLiteral("equivalents.tsv:2: key bore.taper12 is written by no code, so only a secondary or normal key may name it");
        QTest::newRow("a secondary key nobody writes")
            << QByteArray(keys).replace("\tfit\n", "\tsecondary\n")
            << header + "SKF\tK\t后缀\t通用\tbore.taper12\tno\nNSK\tK\t后缀\t通用\tbore.taper12\tno\n" << QString();
        // One maker's code alone is a key only when it is close to another key, or the normal state.
        QTest::newRow("one maker's key close to another")
            << keys + "bore.taper30\t圆锥内孔，锥度 1:30\tbore.taper12\t锥度不同\tfit\n"
            << header + "SKF\tK\t后缀\t通用\tbore.taper30\tyes\nNSK\tK\t后缀\t通用\tbore.taper12\tyes\n" << QString();
        QTest::newRow("one maker's normal state")
            << QByteArray(keys).replace("\tfit\n", "\tnormal\n") << header + "SKF\tK\t后缀\t通用\tbore.taper12\tno\n"
            << QString();
    }

    void refusesFaultyKeys()
    {
        QFETCH(QByteArray, features);
        QFETCH(QByteArray, equivalents);
        QFETCH(QString, message);
        writeSource(kHeader + kGoodRows + "NSK\tK\t后缀\t内孔与外形\t通用\t型录\t圆锥内孔，锥度 1:12。\t\n"
            + "NSK\tZZ\t后缀\t密封与防尘\t深沟球轴承\t型录\t两侧防尘盖。\t\n");
        writeFile(m_source.filePath(QStringLiteral("features.tsv")), features);
        writeFile(m_source.filePath(QStringLiteral("equivalents.tsv")), equivalents);
        if (message.isEmpty())
            QCOMPARE(SampleBuilder::build(m_source.path(), m_out.path()).keyedCodes, equivalents.count('\n') - 1);
        else
            expectRefused(message);
        QFile::remove(m_source.filePath(QStringLiteral("features.tsv")));
        QFile::remove(m_source.filePath(QStringLiteral("equivalents.tsv")));
    }
};

KELVARION_TEST_MAIN(TestBuilder)
#include "test_builder.moc"
