#include "classify/classificationpage.h"
#include "codelist/codelistview.h"
#include "data/apppaths.h"
#include "data/codedatabase.h"
#include "data/protectedtext.h"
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

#include <memory>

// The committed source data must build into a database the program opens and reads in full.
class TestSampleData : public QObject
{
    Q_OBJECT

    // The shipped data built once for the tests that only read it.
    QTemporaryDir m_shippedDir;
    std::unique_ptr<CodeDatabase> m_shipped;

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
        if (!m_shipped) {
            SampleBuilder::build(QStringLiteral(KV_SAMPLE_DATA_DIR), m_shippedDir.path());
            m_shipped = std::make_unique<CodeDatabase>(m_shippedDir.path());
        }
        CodeDatabase& dm = *m_shipped;
        const int skf = Decoder::DesignationDecoder::brandIdByName(dm.connection(), QStringLiteral("SKF"));
        const Decoder::Decoding decoding = Decoder::DesignationDecoder(dm, skf).decode(designation);
        QVERIFY2(decoding.fullyExplained(), qPrintable(decoding.notes.join(u'；')));
        QCOMPARE(decoding.misfitChars, 0);
    }

    void cleanupTestCase() { m_shipped.reset(); }
};

KELVARION_TEST_MAIN(TestSampleData)
#include "test_sampledata.moc"
