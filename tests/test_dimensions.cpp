#include "app/commandline.h"
#include "batch/batchdecodewindow.h"
#include "batch/decodingmodel.h"
#include "batchtesting.h"
#include "decodercodes.h"
#include "data/codedatabase.h"
#include "decoder/bearingdimensions.h"
#include "decoder/decodetable.h"
#include "decoder/designationdecoder.h"
#include "fixture.h"
#include "testmain.h"

#include <QPlainTextEdit>
#include <QTableView>
#include <QTextStream>

using namespace Decoder;
using BearingDimensions::Dimensions;

namespace {

// One brand with a seal and a clearance code, so that suffixes are explained around the basic
// designation and unknown text stays unknown.
void populate(Fixture& fx)
{
    const int skf = fx.brand(QStringLiteral("SKF"));
    const int any = fx.productType(QStringLiteral("通用"));
    const int seal = fx.suffixType(QStringLiteral("密封与防尘"));
    const int source = fx.origin(QStringLiteral("型录"));
    fx.code(QStringLiteral("2RSH"), QStringLiteral("两侧改进型接触式密封圈。"), skf, QStringLiteral("后缀"), seal, any,
        source);
    fx.code(QStringLiteral("C3"), QStringLiteral("径向游隙大于普通组。"), skf, QStringLiteral("后缀"),
        fx.suffixType(QStringLiteral("游隙")), any, source);
}

// "d 25 D 52 B 15", "Fw 20 D 26 C 16", or "none".
QString shown(const std::optional<Dimensions>& d)
{
    if (!d)
        return QStringLiteral("none");
    return QStringLiteral("%1 %2 D %3 %4 %5")
        .arg(d->boreLabel, QString::number(d->bore), QString::number(d->outside), d->widthLabel,
            QString::number(d->width));
}

} // namespace

class TestDimensions : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_fx = std::make_unique<Fixture>();
        m_fx->create();
        populate(*m_fx);
        m_fx->open();
    }
    void cleanup() { m_fx.reset(); }

    // Designations across the families, decoded as a buyer types them.
    void dimensionTable_data()
    {
        QTest::addColumn<QString>("designation");
        QTest::addColumn<QString>("dimensions");
        QTest::newRow("deep groove") << "6205" << "d 25 D 52 B 15";
        QTest::newRow("with suffixes") << "6205-2RSH/C3"
                                       << "d 25 D 52 B 15";
        QTest::newRow("without separators") << "62052RSHC3"
                                            << "d 25 D 52 B 15";
        QTest::newRow("60 series") << "6010" << "d 50 D 80 B 16";
        QTest::newRow("63 series") << "6312" << "d 60 D 130 B 31";
        QTest::newRow("bore code 00") << "6200" << "d 10 D 30 B 9";
        QTest::newRow("bore code 03") << "6303" << "d 17 D 47 B 14";
        QTest::newRow("miniature") << "608" << "d 8 D 22 B 7";
        QTest::newRow("slash bore") << "62/22" << "d 22 D 50 B 14";
        QTest::newRow("slash bore 500") << "618/500" << "d 500 D 620 B 56";
        QTest::newRow("four-digit 619") << "6906" << "d 30 D 47 B 9";
        QTest::newRow("160 series") << "16004" << "d 20 D 42 B 8";
        QTest::newRow("622 series") << "62205" << "d 25 D 52 B 18";
        QTest::newRow("623 series with suffixes") << "62305-2RSH/C3" << "d 25 D 62 B 24";
        QTest::newRow("angular contact") << "7310 B" << "d 50 D 110 B 27";
        QTest::newRow("four-point contact") << "QJ 308" << "d 40 D 90 B 23";
        QTest::newRow("double row angular contact") << "3205" << "d 25 D 52 B 20.6";
        QTest::newRow("self-aligning ball") << "2310" << "d 50 D 110 B 40";
        QTest::newRow("cylindrical roller") << "NU 2210 ECP/C3" << "d 50 D 90 B 23";
        QTest::newRow("cylindrical roller 4 series") << "NJ406" << "d 30 D 90 B 23";
        QTest::newRow("double row cylindrical") << "NN 3020" << "d 100 D 150 B 37";
        QTest::newRow("NNU 49") << "NNU 4930" << "d 150 D 210 B 60";
        QTest::newRow("spherical roller") << "22222 E/C3" << "d 110 D 200 B 53";
        QTest::newRow("spherical roller 231") << "23124" << "d 120 D 200 B 62";
        QTest::newRow("spherical roller /500") << "239/500" << "d 500 D 670 B 128";
        QTest::newRow("tapered roller 322") << "32210" << "d 50 D 90 T 24.75";
        QTest::newRow("tapered roller 302") << "30205" << "d 25 D 52 T 16.25";
        QTest::newRow("tapered roller 313") << "31310" << "d 50 D 110 T 29.25";
        QTest::newRow("tapered roller 329") << "32920" << "d 100 D 140 T 25";
        QTest::newRow("tapered roller 332") << "33210" << "d 50 D 90 T 32";
        QTest::newRow("thrust ball") << "51105" << "d 25 D 42 H 11";
        QTest::newRow("thrust ball 513") << "51310" << "d 50 D 95 H 31";
        QTest::newRow("thrust ball 514") << "51410" << "d 50 D 110 H 43";
        QTest::newRow("spherical roller thrust 292") << "29240" << "d 200 D 280 H 48";
        QTest::newRow("spherical roller thrust") << "29412 E" << "d 60 D 130 H 42";
        QTest::newRow("needle roller") << "NA4910" << "d 50 D 72 B 22";
        QTest::newRow("needle roller NA69") << "NA6906" << "d 30 D 47 B 30";
        QTest::newRow("needle roller NA48") << "NA4822" << "d 110 D 140 B 30";
        QTest::newRow("needle roller without inner ring") << "RNA 4910" << "Fw 58 D 72 C 22";
        QTest::newRow("inch set, short cup") << "LM11949/10" << "d 19.05 D 45.237 T 15.494";
        QTest::newRow("inch set, cup written out") << "25580/25520" << "d 44.45 D 82.931 T 23.812";
        QTest::newRow("large spherical roller") << "22248 E/C3" << "d 240 D 440 B 120";
        QTest::newRow("drawn cup: size from the code") << "HK2016" << "Fw 20 D 26 C 16";
        QTest::newRow("drawn cup, closed end") << "BK 1512" << "Fw 15 D 21 C 12";
        QTest::newRow("insert bearing") << "UC205" << "d 25 D 52 B 34.1";
        QTest::newRow("full-width digits") << QStringLiteral("６２０５") << "d 25 D 52 B 15";
        // Where the digits are in no table, nothing is claimed.
        QTest::newRow("bore code beyond 96") << "6299" << "none";
        QTest::newRow("no known series") << "9999" << "none";
        QTest::newRow("digits cut off by unknown digits") << "63105" << "none";
        QTest::newRow("drawn cup of no known Fw") << "HK9916" << "none";
        QTest::newRow("needle bearing given by its sizes") << "NK 40/20" << "none";
        QTest::newRow("inch cone without its cup") << "LM11949" << "none";
    }
    void dimensionTable()
    {
        QFETCH(QString, designation);
        QFETCH(QString, dimensions);
        const DesignationDecoder decoder(m_fx->dm(), DesignationDecoder::brandIdByName(m_fx->dm().connection(), "SKF"));
        const Decoding d = decoder.decode(designation);
        QCOMPARE(shown(dimensionsOf(d)), dimensions);
        const auto basic = std::find_if(
            d.parts.cbegin(), d.parts.cend(), [](const DecodedPart& p) { return p.kind == PartKind::Basic; });
        QVERIFY(basic != d.parts.cend());
        QCOMPARE(decoder.explanation(*basic).contains(QStringLiteral("外形尺寸")), dimensions != u"none");
    }

    // The explanation in the details panel says which is which.
    void explanationNamesTheSizes_data()
    {
        QTest::addColumn<QString>("designation");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("radial") << "6205" << QStringLiteral("外形尺寸：内径 d 25 mm，外径 D 52 mm，宽度 B 15 mm。");
        QTest::newRow("tapered") << "32210" << QStringLiteral("外形尺寸：内径 d 50 mm，外径 D 90 mm，总宽度 T 24.75 mm。");
        QTest::newRow("thrust") << "51105" << QStringLiteral("外形尺寸：内径 d 25 mm，外径 D 42 mm，高度 H 11 mm。");
        QTest::newRow("drawn cup") << "HK2016"
                                   << QStringLiteral("外形尺寸：滚针组内径 Fw 20 mm，外径 D 26 mm，宽度 C 16 mm。");
    }
    void explanationNamesTheSizes()
    {
        QFETCH(QString, designation);
        QFETCH(QString, sentence);
        const DesignationDecoder decoder(m_fx->dm());
        const Decoding d = decoder.decode(designation);
        QVERIFY2(decoder.explanation(d.parts[0]).endsWith(sentence), qPrintable(decoder.explanation(d.parts[0])));
    }

    // The command line gives every row three more fields; the basic designation's carry the sizes.
    void commandLinePrintsThem()
    {
        m_fx->close();
        QString input, out, err;
        QTextStream in(&input), outStream(&out), errStream(&err);
        const int status = CommandLine::runDecode(
            { "--decode", "--brand", "SKF", "6205-2RSH/C3", "32210", "9999" }, m_fx->dir(), in, outStream, errStream);
        // 9999 tells no bearing type: its decoding needs checking.
        QCOMPARE(status, 1);
        QVERIFY2(err.contains(QStringLiteral("需核对：9999：")), qPrintable(err));
        const QStringList lines = out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 5);
        for (const QString& line : lines)
            QCOMPARE(line.count(u'\t'), 7);
        QVERIFY2(lines[0].startsWith(QStringLiteral("6205-2RSH/C3\t基本代号\t6205\t")), qPrintable(lines[0]));
        QVERIFY2(lines[0].endsWith(QStringLiteral("mm。\td=25\tD=52\tB=15")), qPrintable(lines[0]));
        QVERIFY(lines[1].endsWith(QStringLiteral("密封圈。\t\t\t")));
        QVERIFY2(lines[3].endsWith(QStringLiteral("\td=50\tD=90\tT=24.75")), qPrintable(lines[3]));
        QVERIFY2(lines[4].endsWith(QStringLiteral("\t\t\t")), qPrintable(lines[4]));
    }

    // The CSV export and the batch window's table get the columns d, D, B/T/H at the end.
    void batchAndCsvColumns()
    {
        BatchDecodeWindow form(m_fx->dm(), DesignationDecoder::brandIdByName(m_fx->dm().connection(), "SKF"));
        form.memInput()->setPlainText(QStringLiteral("6205-2RSH/C3\nHK2016\n9999"));
        form.decodeAll();
        QVERIFY(DecoderCodes::finishes(form));
        QAbstractItemModel* table = form.tblResult()->model();
        QCOMPARE(table->rowCount(), 3);
        const int bore = form.results()->columnOf(DecodingModel::Field::Bore);
        QCOMPARE(table->columnCount(), form.results()->columnOf(DecodingModel::Field::Equivalent));
        QCOMPARE(table->headerData(bore, Qt::Horizontal).toString(), QStringLiteral("d"));
        QCOMPARE(table->headerData(bore + 2, Qt::Horizontal).toString(), QStringLiteral("B/T/H"));
        auto cells = [&](int row) {
            return QStringList { table->index(row, bore).data().toString(), table->index(row, bore + 1).data().toString(),
                table->index(row, bore + 2).data().toString() };
        };
        QCOMPARE(cells(0), (QStringList { "25", "52", "B 15" }));
        QCOMPARE(cells(1), (QStringList { "Fw 20", "26", "C 16" }));
        QCOMPARE(cells(2), (QStringList { "", "", "" }));

        const DesignationDecoder decoder(m_fx->dm(), DesignationDecoder::brandIdByName(m_fx->dm().connection(), "SKF"));
        const QByteArray bytes = exportCsv(
            { decoder.decode(QStringLiteral("32210")), decoder.decode(QStringLiteral("9999")) }, decoder);
        const QList<QStringList> rows = parseCsv(QString::fromUtf8(bytes.mid(3)));
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].mid(5), (QStringList { "d", "D", "B/T/H" }));
        QCOMPARE(rows[1].mid(5), (QStringList { "50", "90", "T 24.75" }));
        QCOMPARE(rows[2].mid(5), (QStringList { "", "", "" }));
    }

private:
    std::unique_ptr<Fixture> m_fx;
};

KELVARION_TEST_MAIN(TestDimensions)
#include "test_dimensions.moc"
