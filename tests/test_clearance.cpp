/*
 * Checks radial clearance at three levels: the range tables, the text that describes a range, and
 * the explanations the decoder gives for whole designations. The first two call the
 * RadialClearance functions directly. The third fills a fresh fixture database, opens it and
 * decodes a designation, so codes and feature rows must be stored before the decoder is built.
 * Expected ranges are typed in rather than computed, and a separate sweep checks that limits rise
 * from group to group and from bore to bore.
 */
#include "decoder/designationdecoder.h"
#include "decoder/radialclearance.h"
#include "fixture.h"
#include "testmain.h"

using namespace RadialClearance;

// QTest's data columns and QFETCH carry values through Qt's meta-type system, so each custom
// column type has to be declared here, at global scope and by its full name.
Q_DECLARE_METATYPE(RadialClearance::Kind)
Q_DECLARE_METATYPE(RadialClearance::Group)
Q_DECLARE_METATYPE(std::optional<RadialClearance::Range>)

namespace {

// One brand whose clearance and tapered bore codes carry their feature keys, as the shipped
// data gives them; "CM" is a clearance code the data gives no group.
void populate(Fixture& fx, bool withFeatures)
{
    const int skf = fx.brand(QStringLiteral("SKF"));
    const int any = fx.productType(QStringLiteral("通用"));
    const int clearance = fx.suffixType(QStringLiteral("游隙"));
    const int bore = fx.suffixType(QStringLiteral("内部结构"));
    const int source = fx.origin(QStringLiteral("型录"));
    const QString suffix = QStringLiteral("后缀");
    const int c3
        = fx.code(QStringLiteral("C3"), QStringLiteral("径向游隙大于普通组。"), skf, suffix, clearance, any, source);
    const int c4
        = fx.code(QStringLiteral("C4"), QStringLiteral("径向游隙大于 C3 组。"), skf, suffix, clearance, any, source);
    const int p63
        = fx.code(QStringLiteral("P63"), QStringLiteral("P6 级公差，C3 组游隙。"), skf, suffix, clearance, any, source);
    fx.code(QStringLiteral("CM"), QStringLiteral("电机用深沟球轴承的游隙。"), skf, suffix, clearance, any, source);
    const int k = fx.code(QStringLiteral("K"), QStringLiteral("圆锥内孔，锥度 1:12。"), skf, suffix, bore, any, source);
    // Leaving here means the feature tables are not even created, so the decoder meets data with
    // codes but without feature keys.
    if (!withFeatures)
        return;
    DatabaseBuilder::createFeatureTables(fx.db());
    DatabaseBuilder::insertCodeFeature(fx.db(), c3, QStringLiteral("clearance.C3"), true);
    DatabaseBuilder::insertCodeFeature(fx.db(), c4, QStringLiteral("clearance.C4"), true);
    // P63 gets two rows, one for precision and one for clearance, so a clearance lookup has to
    // pick the right key among several.
    DatabaseBuilder::insertCodeFeature(fx.db(), p63, QStringLiteral("precision.P6"), true);
    DatabaseBuilder::insertCodeFeature(fx.db(), p63, QStringLiteral("clearance.C3"), true);
    DatabaseBuilder::insertCodeFeature(fx.db(), k, QStringLiteral("bore.taper12"), true);
}

} // namespace

class TestClearance : public QObject
{
    Q_OBJECT

private slots:
    // Ranges typed from the catalogues' clearance tables, at and across the bore limits.
    void ranges_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<double>("bore");
        QTest::addColumn<Group>("group");
        QTest::addColumn<std::optional<Range>>("range");
        // An empty optional is the expected answer wherever the table has no value.
        const std::optional<Range> none;
        QTest::newRow("6205 C3") << Kind::DeepGrooveBall << 25.0 << Group::C3 << std::optional(Range { 13, 28 });
        // A row includes its upper bore limit: with C4, bore 30 still gives 23–41 while bore 24
        // gives 20–36.
        QTest::newRow("bore 30 is the last of its row")
            << Kind::DeepGrooveBall << 30.0 << Group::C4 << std::optional(Range { 23, 41 });
        QTest::newRow("bore 24 is in the row below")
            << Kind::DeepGrooveBall << 24.0 << Group::C4 << std::optional(Range { 20, 36 });
        QTest::newRow("6210 normal") << Kind::DeepGrooveBall << 50.0 << Group::CN << std::optional(Range { 6, 23 });
        QTest::newRow("6303 C2") << Kind::DeepGrooveBall << 17.0 << Group::C2 << std::optional(Range { 0, 9 });
        QTest::newRow("6220 C3") << Kind::DeepGrooveBall << 100.0 << Group::C3 << std::optional(Range { 30, 58 });
        QTest::newRow("6236 C5") << Kind::DeepGrooveBall << 180.0 << Group::C5 << std::optional(Range { 135, 200 });
        // Two ways to have no range: a gap inside the table for one group, and a bore larger than
        // the last row. Both must give an empty optional rather than zeros or the nearest row.
        QTest::newRow("miniature C4: no value in the table") << Kind::DeepGrooveBall << 5.0 << Group::C4 << none;
        QTest::newRow("beyond the rows") << Kind::DeepGrooveBall << 300.0 << Group::C3 << none;
        QTest::newRow("NU 210 C3") << Kind::CylindricalRoller << 50.0 << Group::C3 << std::optional(Range { 50, 80 });
        QTest::newRow("NU 212 normal") << Kind::CylindricalRoller << 60.0 << Group::CN
                                       << std::optional(Range { 40, 70 });
        QTest::newRow("NU 222 C4") << Kind::CylindricalRoller << 110.0 << Group::C4
                                   << std::optional(Range { 125, 165 });
        QTest::newRow("22220 C3") << Kind::SphericalRoller << 100.0 << Group::C3 << std::optional(Range { 100, 135 });
        QTest::newRow("22210 normal") << Kind::SphericalRoller << 50.0 << Group::CN << std::optional(Range { 35, 55 });
        // Same bore and group as "22220 C3", yet 110–140 instead of 100–135: the tapered bore has
        // a table of its own.
        QTest::newRow("22220 K C3") << Kind::SphericalRollerTaperedBore << 100.0 << Group::C3
                                    << std::optional(Range { 110, 140 });
        QTest::newRow("22212 K C3") << Kind::SphericalRollerTaperedBore << 60.0 << Group::C3
                                    << std::optional(Range { 75, 95 });
        QTest::newRow("22240 K C4") << Kind::SphericalRollerTaperedBore << 200.0 << Group::C4
                                    << std::optional(Range { 290, 370 });
    }
    void ranges()
    {
        QFETCH(Kind, kind);
        QFETCH(double, bore);
        QFETCH(Group, group);
        QFETCH(std::optional<Range>, range);
        // The qualified name is needed because QFETCH has declared a local variable called range
        // that hides the function.
        QCOMPARE(RadialClearance::range(kind, bore, group), range);
    }

    // Each group's range lies above the one before it, and each row's limits grow with the bore.
    void tablesGrowWithGroupAndBore_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("deep groove ball") << Kind::DeepGrooveBall;
        QTest::newRow("cylindrical roller") << Kind::CylindricalRoller;
        QTest::newRow("spherical roller") << Kind::SphericalRoller;
        QTest::newRow("spherical roller, tapered bore") << Kind::SphericalRollerTaperedBore;
    }
    void tablesGrowWithGroupAndBore()
    {
        QFETCH(Kind, kind);
        // The order matters: the inner loop compares each group with the one before it, from the
        // smallest clearance to the largest.
        const Group groups[] = { Group::C2, Group::CN, Group::C3, Group::C4, Group::C5 };
        int rows = 0;
        // For each group, the last range found at a smaller bore. It lives outside the bore loop,
        // whereas previous starts empty at every bore.
        std::optional<Range> below[5];
        for (double bore = 10; bore <= 280; bore += 5) {
            std::optional<Range> previous;
            for (int g = 0; g < 5; ++g) {
                const std::optional<Range> r = range(kind, bore, groups[g]);
                // A missing value is skipped without clearing previous or below, so the next range
                // found is compared across the gap.
                if (!r)
                    continue;
                ++rows;
                QVERIFY2(r->min < r->max, qPrintable(QString::number(bore)));
                // Both limits must rise strictly, but neighbouring ranges may still overlap, since
                // only minimum with minimum and maximum with maximum are compared.
                if (previous)
                    QVERIFY2(r->min > previous->min && r->max > previous->max, qPrintable(QString::number(bore)));
                // Equality is allowed here because bores 5 mm apart can share a row; 25 and 30 mm,
                // for example, may give the same limits.
                if (below[g])
                    QVERIFY2(r->min >= below[g]->min && r->max >= below[g]->max, qPrintable(QString::number(bore)));
                previous = r;
                below[g] = r;
            }
        }
        // Without this the test would pass if range() found nothing at all, as every check above
        // would be skipped.
        QVERIFY(rows > 0);
    }

    void text()
    {
        // The range is handed in, so this checks wording alone: whole bores print without
        // decimals, and the text has no closing full stop, which the decoded explanations below do
        // have.
        QCOMPARE(RadialClearance::text(Kind::DeepGrooveBall, 25, Group::C3, { 13, 28 }),
            QStringLiteral("径向游隙 13–28 µm（内径 25 mm 深沟球轴承，C3 组）"));
        QCOMPARE(RadialClearance::text(Kind::SphericalRollerTaperedBore, 100, Group::CN, { 80, 110 }),
            QStringLiteral("径向游隙 80–110 µm（内径 100 mm 圆锥孔调心滚子轴承，CN 组）"));
    }

    // A decoded clearance code tells its range where the table has one, and nothing otherwise.
    void decodedCodesTellTheirRange_data()
    {
        QTest::addColumn<QString>("designation");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("withFeatures");
        QTest::addColumn<QString>("range"); // empty: no range added
        QTest::newRow("deep groove") << "6205/C3"
                                     << "C3" << true
                                     << QStringLiteral("径向游隙 13–28 µm（内径 25 mm 深沟球轴承，C3 组）。");
        QTest::newRow("another group and bore")
            << "6210 C4"
            << "C4" << true << QStringLiteral("径向游隙 30–51 µm（内径 50 mm 深沟球轴承，C4 组）。");
        // The C3 group comes from the second feature of P63, so the range equals that of 6205/C3.
        QTest::newRow("a code of two features")
            << "6205 P63"
            << "P63" << true << QStringLiteral("径向游隙 13–28 µm（内径 25 mm 深沟球轴承，C3 组）。");
        QTest::newRow("cylindrical roller")
            << "NU 2210 C3"
            << "C3" << true << QStringLiteral("径向游隙 50–80 µm（内径 50 mm 圆柱孔圆柱滚子轴承，C3 组）。");
        QTest::newRow("spherical roller")
            << "22220 C3"
            << "C3" << true << QStringLiteral("径向游隙 100–135 µm（内径 100 mm 圆柱孔调心滚子轴承，C3 组）。");
        QTest::newRow("spherical roller, tapered bore")
            << "22220 K C3"
            << "C3" << true << QStringLiteral("径向游隙 110–140 µm（内径 100 mm 圆锥孔调心滚子轴承，C3 组）。");
        // K alone makes the difference: NU 2210 C3 above gets 50–80, but with a tapered bore the
        // cylindrical roller table must not be used.
        QTest::newRow("cylindrical roller, tapered bore: no table") << "NU 2210 K C3"
                                                                    << "C3" << true << QString();
        QTest::newRow("angular contact: no table") << "7205 C3"
                                                   << "C3" << true << QString();
        QTest::newRow("bore unknown") << "6299 C3"
                                      << "C3" << true << QString();
        // Bore number 64 stands for 64 × 5 = 320 mm, past the rows of the deep groove table.
        QTest::newRow("bore beyond the table") << "6264 C3"
                                               << "C3" << true << QString();
        QTest::newRow("a clearance code of no group") << "6305 CM"
                                                      << "CM" << true << QString();
        QTest::newRow("data without feature keys") << "6205 C3"
                                                   << "C3" << false << QString();
    }
    void decodedCodesTellTheirRange()
    {
        QFETCH(QString, designation);
        QFETCH(QString, code);
        QFETCH(bool, withFeatures);
        QFETCH(QString, range);
        Fixture fx;
        fx.create();
        // Codes go in between create() and open(), so they are already stored when the decoder is
        // constructed from the opened database.
        populate(fx, withFeatures);
        fx.open();
        const Decoder::DesignationDecoder decoder(fx.dm());
        const Decoder::Decoding d = decoder.decode(designation);
        // Checked first, so that a designation the decoder failed to read is not mistaken for one
        // that rightly has no range.
        QVERIFY2(d.fullyExplained(), qPrintable(designation));
        const auto part = std::find_if(
            d.parts.cbegin(), d.parts.cend(), [&](const Decoder::DecodedPart& p) { return p.code == code; });
        QVERIFY(part != d.parts.cend());
        const QString explanation = decoder.explanation(*part);
        // The unit µm serves as the sign of a range: it must be absent when none is expected.
        // Otherwise the range must close the explanation, after the code's stored text.
        if (range.isEmpty())
            QVERIFY2(!explanation.contains(QStringLiteral("µm")), qPrintable(explanation));
        else
            QVERIFY2(explanation.endsWith(range), qPrintable(explanation));
        // The range goes to the clearance code alone.
        for (const Decoder::DecodedPart& other : d.parts) {
            // Parts are told apart by address, not by code, so a second part with the same code
            // would still be checked.
            if (&other != &*part)
                QVERIFY(!decoder.explanation(other).contains(QStringLiteral("µm")));
        }
    }
};

// The class is declared with Q_OBJECT in a .cpp file, so the moc output has to be included here,
// after the class.
KELVARION_TEST_MAIN(TestClearance)
#include "test_clearance.moc"
