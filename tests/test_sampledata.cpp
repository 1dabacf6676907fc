#include "classify/classificationpage.h"
#include "codelist/codelistview.h"
#include "data/apppaths.h"
#include "data/codedatabase.h"
#include "data/protectedtext.h"
#include "decoder/decodetable.h"
#include "decoder/designationdecoder.h"
#include "lookup/querypage.h"
#include "samplebuilder.h"
#include "testmain.h"

#include <QComboBox>
#include <QDir>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <memory>

// The committed source data must build into a database the program opens and reads in full.
class TestSampleData : public QObject
{
    Q_OBJECT

    // The shipped data built once for the tests that only read it.
    QTemporaryDir m_shippedDir;
    std::unique_ptr<CodeDatabase> m_shipped;

    CodeDatabase& shipped()
    {
        if (!m_shipped) {
            SampleBuilder::build(QStringLiteral(KV_SAMPLE_DATA_DIR), m_shippedDir.path());
            m_shipped = std::make_unique<CodeDatabase>(m_shippedDir.path());
        }
        return *m_shipped;
    }

    // The query page on the shipped data, for a look at how long explanations and their symbols show.
    static void saveQueryPage(CodeDatabase& dm, const QString& directory, const QString& file)
    {
        AppPaths::setBaseDir(directory);
        {
            QueryPage page(dm);
            page.resize(900, 560);
            page.show();
            auto* key = page.findChild<QLineEdit*>(QStringLiteral("edtSearchKey"));
            QVERIFY(key);
            key->setText(QStringLiteral("2RS"));
            QTest::mouseClick(page.findChild<QToolButton*>(QStringLiteral("btnSearch")), Qt::LeftButton);
            QVERIFY(page.grab().save(file));
        }
        AppPaths::setBaseDir(QString());
    }

    // Every brand name of the shipped data shows whole in the brand lists of the query and
    // classification pages and in the brand column of the code list, at the default sizes.
    static void brandsFit(CodeDatabase& dm, const QString& directory)
    {
        AppPaths::setBaseDir(directory);
        const auto fitsIn = [](QComboBox* brands) {
            QVERIFY(brands && brands->count() > 10);
            QStyleOptionComboBox option;
            option.initFrom(brands);
            const int field = brands->style()
                                  ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, brands)
                                  .width();
            for (int k = 0; k < brands->count(); ++k)
                QVERIFY2(brands->fontMetrics().horizontalAdvance(brands->itemText(k)) <= field,
                    qPrintable(brands->objectName() + QLatin1Char(' ') + brands->itemText(k)));
        };
        {
            QueryPage page(dm);
            page.resize(609, 508);
            page.show();
            auto* brands = page.findChild<QComboBox*>(QStringLiteral("cbbBrand"));
            fitsIn(brands);
            auto* list = page.findChild<CodeListView*>(QStringLiteral("VSTSuffixList"));
            QVERIFY(list);
            const int column = list->header()->sectionSize(CodeListModel::ColBrand);
            // The cell keeps a few pixels of margin on each side.
            for (int k = 1; k < brands->count(); ++k)
                QVERIFY2(list->fontMetrics().horizontalAdvance(brands->itemText(k)) + 6 <= column,
                    qPrintable(brands->itemText(k)));
        }
        {
            ClassificationPage page(dm);
            page.resize(599, 603);
            page.show();
            for (const char* name : { "cbbBrand", "cbbBrand2", "cbbBrand3" })
                fitsIn(page.findChild<QComboBox*>(QLatin1String(name)));
        }
        AppPaths::setBaseDir(QString());
    }

private slots:
    void buildsAndReads()
    {
        QTemporaryDir out;
        const SampleBuilder::Summary summary = SampleBuilder::build(QStringLiteral(KV_SAMPLE_DATA_DIR), out.path());
        QVERIFY(summary.codes >= 1200);
        QVERIFY(summary.brands >= 14);
        QVERIFY(summary.tips >= 20);
        QVERIFY(summary.pictures >= 1);

        // Closed before the second build: Windows cannot replace a file that is open.
        auto dm = std::make_unique<CodeDatabase>(out.path());
        QVERIFY(dm->settingEnabled(QStringLiteral("OPEN_QUERY_FORM_FIRST")));
        dm->settingEnabled(QStringLiteral("PROMPT_BEFORE_EXIT"));
        dm->settingEnabled(QStringLiteral("PROMPT_UPDATE_DATABASE"));
        QVERIFY(CodeDatabase::parseDate(dm->releaseDate()).isValid());
        QCOMPARE(dm->companyName().contains(QStringLiteral("Tarnwick")), true);

        static const QRegularExpression han(QStringLiteral("\\p{Han}"));
        int rows = 0;
        int pictures = 0;
        QSet<QString> brandCodes;
        QHash<QString, QString> explained; // explanation -> the brand and code that first used it
        {
            auto stmt = dm->connection().prepare(QStringLiteral(
                "SELECT suffix_code, descriptions, position, id_brand, id_suffix_type, id_product_type, id_suffix_origin, "
                "image_guid FROM t_suffixs;"));
            while (stmt.step() == SqliteRowAvailable) {
                ++rows;
                const QString code = stmt.columnText(0);
                const QString brandCode = dm->brandName(stmt.columnInt(3)) + QLatin1Char(' ') + code;
                brandCodes.insert(brandCode);
                const QString text = decryptDescription(stmt.columnText(1), dm->keys());
                QVERIFY2(text.contains(han), qPrintable(code));
                // Each explanation is written for its own code, not a stub or a text shared with another row.
                QVERIFY2(text.size() >= 30, qPrintable(brandCode));
                QVERIFY2(
                    !explained.contains(text), qPrintable(brandCode + QStringLiteral(" repeats ") + explained.value(text)));
                explained.insert(text, brandCode);
                QVERIFY2(!text.contains(QChar::ReplacementCharacter), qPrintable(code));
                QVERIFY(QStringList({ QStringLiteral("前缀"), QStringLiteral("后缀"), QStringLiteral("未知") })
                            .contains(stmt.columnText(2)));
                QVERIFY(!dm->brandName(stmt.columnInt(3)).isEmpty());
                QVERIFY(!dm->categoryName(stmt.columnInt(4)).isEmpty());
                QVERIFY(!dm->bearingTypeName(stmt.columnInt(5)).isEmpty());
                QVERIFY(!dm->sourceName(stmt.columnInt(6)).isEmpty());
                const QString guid = stmt.columnText(7);
                if (!guid.isEmpty()) {
                    ++pictures;
                    QVERIFY(!QImage(QDir(out.path()).filePath(QStringLiteral("images/%1.png").arg(guid))).isNull());
                }
            }
        }
        QCOMPARE(rows, summary.codes);
        QVERIFY(pictures >= summary.pictures);

        brandsFit(*dm, out.path());

        // Codes a user of each maker types first.
        const QStringList everyday { QStringLiteral("SKF 2RS1"), QStringLiteral("SKF C3"), QStringLiteral("FAG 2RSR"),
            QStringLiteral("FAG P4S"), QStringLiteral("INA HK"), QStringLiteral("NSK DDU"), QStringLiteral("NSK MC3"),
            QStringLiteral("NTN LLU"), QStringLiteral("KOYO 2RU"), QStringLiteral("KOYO JR"),
            QStringLiteral("NACHI 2NSE"), QStringLiteral("TIMKEN EJ"), QStringLiteral("TIMKEN LM"),
            QStringLiteral("IKO TA"), QStringLiteral("GB/T 272 -2RS"), QStringLiteral("GB/T 272 /P6"),
            QStringLiteral("旧国标 180000"), QStringLiteral("旧国标 E"), QStringLiteral("ZWZ CA"),
            QStringLiteral("HRB -2RZ"), QStringLiteral("SKF CNL"), QStringLiteral("SKF DBA"), QStringLiteral("FAG UA"),
            QStringLiteral("NTN L1"), QStringLiteral("NACHI ZENR"), QStringLiteral("TIMKEN JL"),
            QStringLiteral("INA NATR"), QStringLiteral("LYC /P6") };
        for (const QString& wanted : everyday)
            QVERIFY2(brandCodes.contains(wanted), qPrintable(wanted));

        if (const QString shot = qEnvironmentVariable("KV_SAMPLE_SCREENSHOT"); !shot.isEmpty())
            saveQueryPage(*dm, out.path(), shot);

        dm.reset();

        // A second build replaces the first with new keys and leaves no stray pictures.
        const SampleBuilder::Summary again = SampleBuilder::build(QStringLiteral(KV_SAMPLE_DATA_DIR), out.path());
        QCOMPARE(again.codes, summary.codes);
        QCOMPARE(QDir(out.filePath(QStringLiteral("images"))).entryList(QDir::Files).size(), summary.pictures);
        QVERIFY(!QFile::exists(out.filePath(QStringLiteral("Kelvarion.db.new"))));
    }

    // Codes a maker uses on several bearing types are read on each without a note that the code
    // belongs to another type.
    void codesOfSeveralTypes_data()
    {
        QTest::addColumn<QString>("designation");
        QTest::newRow("running accuracy on a spherical roller bearing") << QStringLiteral("22220 E/C08");
        QTest::newRow("running accuracy and C3 on a spherical roller bearing") << QStringLiteral("22220 EK/C083");
        QTest::newRow("1:30 taper on a CARB bearing") << QStringLiteral("C 4030 K30V");
        QTest::newRow("full complement CARB bearing") << QStringLiteral("C 2210 V");
        QTest::newRow("full complement cylindrical roller bearing") << QStringLiteral("NCF 3020 CV");
    }

    void codesOfSeveralTypes()
    {
        QFETCH(QString, designation);
        CodeDatabase& dm = shipped();
        const int skf = Decoder::DesignationDecoder::brandIdByName(dm.connection(), QStringLiteral("SKF"));
        const Decoder::Decoding decoding = Decoder::DesignationDecoder(dm, skf).decode(designation);
        QVERIFY2(decoding.fullyExplained(), qPrintable(decoding.notes.join(u'；')));
        QCOMPARE(decoding.misfitChars, 0);
    }

    // Families of designations read with the shipped codes: the brand and codes read, the
    // designation written today for an old national number, the size, and clean or why not.
    void readsFamilies_data()
    {
        QTest::addColumn<QString>("brand"); // chosen; empty for all brands
        QTest::addColumn<QString>("designation");
        QTest::addColumn<QString>("codes"); // "BRAND:code code"
        QTest::addColumn<QString>("modern");
        QTest::addColumn<QString>("bore"); // the bore cell, empty for none
        QTest::addColumn<QString>("doubt"); // empty when clean, else part of the reason
        const auto row = [](const char* name, const char* brand, const char* designation, const char* codes,
                             const char* modern, const char* bore, const char* doubt = "") {
            QTest::newRow(name) << QString::fromUtf8(brand) << QString::fromUtf8(designation) << QString::fromUtf8(codes)
                                << QString::fromUtf8(modern) << QString::fromUtf8(bore) << QString::fromUtf8(doubt);
        };
        // Old national numbers are read as the designation written today, never as a stray digit
        // before a basic designation of no type.
        row("old two shields", "", "80205", "旧国标:80000 6205", "6205-2Z", "25");
        row("old two seals", "", "180205", "旧国标:180000 6205", "6205-2RS", "25");
        row("old one shield", "", "60205", "旧国标:60000 6205", "6205-Z", "25");
        row("old one seal, medium series", "", "160305", "旧国标:160000 6305", "6305-RS", "25");
        row("old snap ring groove", "", "50205", "旧国标:50000 6205", "6205N", "25");
        row("old snap ring", "", "150206", "旧国标:150000 6206", "6206NR", "30");
        row("old shields, extra light series", "", "80105", "旧国标:80000 6005", "6005-2Z", "25");
        row("old 15 degrees", "", "36205", "旧国标:36000 7205", "7205C", "25");
        row("old 25 degrees", "", "46210", "旧国标:46000 7210", "7210AC", "50");
        row("old 40 degrees", "", "66308", "旧国标:66000 7308", "7308B", "40");
        row("old four-point contact", "", "176210", "旧国标:176000 QJ210", "QJ210", "50");
        row("old number with a sleeve", "", "113516+H316", "旧国标:113000 22216 H", "22216K", "80");
        row("old precision before the number", "", "E80205", "旧国标:E 80000 6205", "6205-2Z/P6", "25");
        row("old precision of an angular contact bearing", "", "D36205", "旧国标:D 36000 7205", "7205C/P5", "25");
        row("old cylindrical, ribbed inner ring", "", "42310", "旧国标:42000 NJ310", "NJ310", "50");
        row("old cylindrical, wide series", "", "32512", "旧国标:32500 NU2212", "NU2212", "60");
        row("old cylindrical with flat rib", "", "92205", "旧国标:92000 NUP205", "NUP205", "25");
        row("old spherical roller", "", "3516", "旧国标:3500 22216", "22216", "80");
        row("old spherical roller, tapered bore", "", "113516", "旧国标:113000 22216", "22216K", "80");
        row("old self-aligning ball, wide series", "", "1505", "旧国标:1000 2205", "2205", "25");
        row("old tapered, wide series", "", "7510", "旧国标:7500 32210", "32210", "50");
        row("old tapered, steep angle", "", "27310", "旧国标:27000 31310", "31310", "50");
        row("old tapered, seven digits", "", "2007110", "旧国标:2007100 32010", "32010", "50");
        row("old thrust ball", "", "8205", "旧国标:8000 51205", "51205", "25");
        row("old double-direction thrust ball", "", "38205", "旧国标:38000 52205", "52205", "");
        row("old thin section", "", "1000905", "旧国标:1000900 61905", "61905", "25");
        row("old extra narrow", "", "7000106", "旧国标:7000100 16006", "16006", "30");
        // The modern reading wins where the digits are a series of today.
        row("modern taper, not old NU205", "", "32205", ":32205", "", "25");
        row("modern angular contact, not old 30205", "", "7205", ":7205", "", "25");
        // Chosen to be read as old, a number the old tables do not give is not passed as clean.
        row("old number of no table row", "旧国标", "51105", "旧国标:50000 1105", "", "", "不能按旧标准的表换算为现行型号");
        // Four digits of no series today are no modern bearing.
        row("no series today", "SKF", "3505", "SKF:3505", "", "", "从数字不能判断轴承类型");
        // Sleeves after "+": each its own part, and one for another bore code is named.
        row("adapter sleeve at the national standard", "GB/T 272", "22216K+H316", "GB/T 272:22216 K H", "", "80");
        row("withdrawal sleeve at the national standard", "GB/T 272", "22208K + AH308", "GB/T 272:22208 K AH", "", "40");
        row("adapter sleeve of an insert bearing", "NSK", "UK208+H2308", "NSK:UK208 H", "", "");
        row("sleeve of another bore code", "SKF", "22216 EK + H 318", "SKF:22216 E K H", "", "80",
            "附件 H 318 的内径代号 18 与轴承的内径代号 16 不相配");
        // SKF's double-row angular contact bearings with their shields, seals, cage and grease.
        row("double-row angular contact with shields", "SKF", "3308 A-2Z/C3", "SKF:3308 A 2Z C3", "", "40");
        row("double-row angular contact sealed, cage and grease", "SKF", "3206 A-2RS1TN9/MT33",
            "SKF:3206 A 2RS1 TN9 MT33", "", "30");
        row("inch cone and cup ending in letters", "TIMKEN", "387A/382A", "TIMKEN:387A/382A", "", "");
        // Double-direction thrust ball bearings: the shaft washer is smaller than the bore code says.
        row("double-direction thrust ball", "SKF", "52210", "SKF:52210", "", "");
    }

    void readsFamilies()
    {
        QFETCH(QString, brand);
        QFETCH(QString, designation);
        QFETCH(QString, codes);
        QFETCH(QString, modern);
        QFETCH(QString, bore);
        QFETCH(QString, doubt);
        CodeDatabase& dm = shipped();
        const int id = brand.isEmpty() ? 0 : Decoder::DesignationDecoder::brandIdByName(dm.connection(), brand);
        const Decoder::DesignationDecoder decoder(dm, id);
        const Decoder::Decoding d = decoder.decode(designation);
        QCOMPARE(d.brand + u':' + Decoder::codesText(d), codes);
        QCOMPARE(d.modern, modern);
        QCOMPARE(Decoder::dimensionCells(d).value(0), bore);
        QVERIFY2(doubt.isEmpty() ? d.isClean() : d.doubt.contains(doubt), qPrintable(d.doubt));
        if (!modern.isEmpty()) {
            // The designation written today, read by the national standard's codes: what
            // equivalents start from.
            QVERIFY(d.modernReading);
            QVERIFY2(d.modernReading->isClean(), qPrintable(d.modernReading->doubt));
            QCOMPARE(d.modernReading->designation, modern);
        }
        const auto basic = std::find_if(
            d.parts.cbegin(), d.parts.cend(), [](const Decoder::DecodedPart& p) { return p.kind == Decoder::PartKind::Basic; });
        QVERIFY(basic != d.parts.cend());
        if (designation.startsWith(u'5') && designation.size() == 5 && designation[1] == u'2')
            QVERIFY2(decoder.explanation(*basic).contains(QStringLiteral("中圈（轴圈）的内径比内径代号")),
                qPrintable(decoder.explanation(*basic)));
    }

    // Lines with insert bearings and with SKF's design letter glued to its cage code, read with
    // every brand: the brand the line names, the codes (the basic designation first), the bore
    // cell, clean or why not, and what the basic designation's explanation must say.
    void readsInsertAndCageLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("codes"); // "BRAND:code code"
        QTest::addColumn<QString>("bore"); // the bore cell, empty for none
        QTest::addColumn<QString>("doubt"); // empty when clean, else part of the reason
        QTest::addColumn<QString>("basic"); // part of the basic designation's explanation
        const auto row = [](const char* name, const char* line, const char* codes, const char* bore, const char* doubt,
                             const char* basic = "") {
            QTest::newRow(name) << QString::fromUtf8(line) << QString::fromUtf8(codes) << QString::fromUtf8(bore)
                                << QString::fromUtf8(doubt) << QString::fromUtf8(basic);
        };
        // SKF Y-bearings: the letters are the locking, the seal codes parts of their own.
        row("YAR with flingers", "SKF YAR 205-2F", "SKF:YAR 205 2F", "25", "", "顶丝锁紧，内圈两侧加宽");
        row("YAR glued", "SKF YAR205-2F", "SKF:YAR205 2F", "25", "");
        row("YAR multiple seal", "YAR 206-2RF skf 10个", "SKF:YAR 206 2RF", "30", "");
        row("YET eccentric collar", "SKF YET 205", "SKF:YET 205", "", "", "偏心套锁紧，内圈一侧加宽");
        row("YEL with flingers", "SKF YEL 206-2F", "SKF:YEL 206 2F", "", "", "内径 30 mm");
        row("YSA tapered bore: seal and K apart", "SKF YSA 206-2FK", "SKF:YSA 206 2F K", "", "", "紧定套 H 2306");
        row("YAR inch bore", "SKF YAR 207-104-2F", "SKF:YAR 207-104 2F", "", "", "1 4/16 in（31.75 mm）");
        row("Y-bearing under another maker's name", "NSK YAR205", "NSK:YAR205", "25", "YAR 是 SKF 的系列代号");
        // Schaeffler writes the bore in millimetres; its seal codes are not in the data yet.
        row("Schaeffler eccentric collar", "INA GRAE30", "INA:GRAE30", "", "", "偏心套锁紧；数字直接是内径：30 mm");
        row("Schaeffler seal code unknown", "FAG GRAE25-NPP-B", "FAG:GRAE25 B", "", "“NPP”不是 FAG 的已知代码");
        // The UC family of the Japanese and Chinese makers and GB/T 3882.
        row("UC with set screws", "UC205", ":UC205", "25", "", "两只顶丝");
        row("UC inch bore", "UC205-16", ":UC205-16", "", "", "16/16 in（25.40 mm）");
        row("UC relubrication code", "NTN UC205D1", "NTN:UC205 D1", "25", "");
        row("UK tapered bore", "UK205", ":UK205", "", "", "圆锥孔");
        row("SB narrow inner ring", "SB205", ":SB205", "", "", "窄内圈");
        row("SA narrow, eccentric collar", "SA205", ":SA205", "", "", "偏心套");
        // SKF's design letter and cage code written together are two parts.
        row("EC and polyamide cage", "SKF NU206ECP", "SKF:NU206 EC P", "30", "");
        row("EC and steel cage", "SKF NU310ECJ", "SKF:NU310 EC J", "50", "");
        row("EC and brass cage before clearance", "SKF NU1010ECM/C3", "SKF:NU1010 EC M C3", "50", "");
        row("EC and PEEK cage", "SKF NU2210ECPH", "SKF:NU2210 EC PH", "50", "");
        row("EC and window brass cage", "SKF NU 1020 ECML", "SKF:NU 1020 EC ML", "100", "");
        row("E and steel window cage, vibratory", "SKF 22310EJA/VA405", "SKF:22310 E JA VA405", "50", "");
        row("CC and steel window cage", "SKF 22320 CCJA/W33VA405", "SKF:22320 CC JA W33 VA405", "100", "");
        row("BE, universal matching and brass cage", "SKF 7310BECBM", "SKF:7310 BE CB M", "50", "");
    }

    void readsInsertAndCageLines()
    {
        QFETCH(QString, line);
        const Decoder::DesignationDecoder decoder(shipped());
        const Decoder::LineDecoding read = decoder.decodeLine(line);
        QCOMPARE(read.designations.size(), 1);
        const Decoder::Decoding& d = read.designations.first();
        QFETCH(QString, codes);
        QCOMPARE(d.brand + u':' + Decoder::codesText(d), codes);
        QTEST(Decoder::dimensionCells(d).value(0), "bore");
        QFETCH(QString, doubt);
        QVERIFY2(doubt.isEmpty() ? d.isClean() : d.doubt.contains(doubt), qPrintable(d.doubt));
        QFETCH(QString, basic);
        const auto part = std::find_if(
            d.parts.cbegin(), d.parts.cend(), [](const Decoder::DecodedPart& p) { return p.kind == Decoder::PartKind::Basic; });
        QVERIFY(part != d.parts.cend());
        QVERIFY2(decoder.explanation(*part).contains(basic), qPrintable(decoder.explanation(*part)));
        // Insert bearings by their letters; the cage lines are of other types, told by the letters or digits.
        const bool insert = !codes.contains(u" EC ") && !codes.contains(u" JA ") && !codes.contains(u" BE ");
        QCOMPARE(part->bearingType == QStringLiteral("外球面轴承"), insert);
    }

    void cleanupTestCase() { m_shipped.reset(); }
};

KELVARION_TEST_MAIN(TestSampleData)
#include "test_sampledata.moc"
