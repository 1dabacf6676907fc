// The batch window's compact store of decoded rows and the model over it, without a window.
#include "batch/decodedrows.h"
#include "batch/decodingmodel.h"
#include "decoder/designationdecoder.h"
#include "testmain.h"

#include <QBrush>

#include <QSignalSpy>
#include <QSortFilterProxyModel>

namespace {

// Gives a decoding just enough for the line tests: brand SKF, one Basic part and the doubt passed
// in. An empty doubt stands for a clean designation, as the states expected in
// linesBecomeRows_data show.
Decoder::Decoding decoded(const QString& designation, const QString& doubt)
{
    Decoder::Decoding d;
    d.designation = designation;
    d.brand = QStringLiteral("SKF");
    Decoder::DecodedPart basic;
    basic.kind = Decoder::PartKind::Basic;
    // Text and code are both the first four characters, so "6206-XQ" gives "6206". linesBecomeRows
    // compares the Basic column with the same left(4), so the two must change together.
    basic.text = basic.code = designation.left(4);
    basic.bearingType = QStringLiteral("深沟球轴承");
    d.parts << basic;
    d.doubt = doubt;
    return d;
}

// Leaves equivalents, dimensions and other brands unset. A test that needs them adds them before
// appending the row, one equivalent for each target column.
DecodedRow row(const QString& designation, const QString& codes, const QString& unknown)
{
    DecodedRow r;
    r.sheet = QStringList { designation };
    r.brand = QStringLiteral("SKF");
    r.codes = codes;
    r.unknown = unknown;
    // Derived from the unknown text, so the two can't disagree: "XX" gives false, an empty string
    // true.
    r.fullyExplained = unknown.isEmpty();
    return r;
}

BearingDimensions::Dimensions sized(double bore, double outside, double width)
{
    return { QStringLiteral("d"), bore, outside, QStringLiteral("B"), width };
}

} // namespace

// Each test builds its own store or model, so the slots share no state and can run alone or in any
// order. A slot ending in _data feeds the test of the same name, once for each of its rows.
class TestDecodedRows : public QObject
{
    Q_OBJECT

private slots:
    // Every text comes back as it went in, whatever its length, and wherever a block of the pool
    // ends.
    void textsKept_data()
    {
        QTest::addColumn<QString>("designation");
        QTest::addColumn<QString>("unknown");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("plain") << "6205-2RSH/C3"
                               << "";
        // The last character takes two UTF-16 units, so a length counted in characters instead of
        // units would cut the text short.
        QTest::newRow("Chinese and a surrogate pair") << QStringLiteral("６２０５－２ＲＳ 轴承 𠀋") << "𠀋";
        // 0x7fff is the largest length that leaves the top bit of a 16-bit unit clear; 0x8000 in
        // the next row is the first to set it. Together they test both sides of the switch between
        // length forms.
        QTest::newRow("longest one-unit length") << QString(0x7fff, u'A') << "x";
        QTest::newRow("shortest two-unit length") << QString(0x8000, u'B') << "y";
        // 1 << 21 is 2,097,152 units, or 4 MiB of UTF-16. The 70000 of the unknown text is past
        // 65535, so a length cut to 16 bits would show here too.
        QTest::newRow("longer than a block") << QString(1 << 21, u'C') << QString(70000, u'D');
    }
    // The tested row stands at index 40000, between filler rows and a last short one. Reading its
    // neighbours as well shows whether a long text overwrote what came before it or shifted what
    // comes after.
    void textsKept()
    {
        QFETCH(QString, designation);
        QFETCH(QString, unknown);
        DecodedRows rows;
        rows.addEquivalentColumn();
        // Enough rows around it that the pool's blocks fill and the row lands anywhere in one.
        const int before = 40000;
        // Designation and codes differ by a single character, "620-2Z" against "620 2Z" for row 0,
        // so fields mixed up within a row would show. No equivalent is given although the column
        // exists; such a cell has to read back empty.
        for (int i = 0; i < before; ++i)
            rows.append(row(QStringLiteral("62%1-2Z").arg(i), QStringLiteral("62%1 2Z").arg(i), QString()));
        DecodedRow tested = row(designation, QStringLiteral("6205 2RSH C3"), unknown);
        tested.otherBrands = QStringList { QStringLiteral("NSK"), QStringLiteral("FAG") };
        tested.dimensions = sized(25, 52, 15);
        tested.tooLong = true;
        // The designation goes in a second time as an equivalent, so the long texts also pass
        // through the equivalent cells.
        tested.equivalents << EquivalentCell { designation, QStringLiteral("无对应代码：H"), EquivalentCell::Secondary };
        rows.append(tested);
        // This row sets no other brands, dimensions or too-long mark. The checks on before + 1
        // therefore fail if values of the tested row leak into the next one.
        rows.append(row(QStringLiteral("after"), QStringLiteral("after"), QStringLiteral("z")));

        QCOMPARE(rows.size(), before + 2);
        QCOMPARE(rows.sheetCell(before, 0), designation);
        QCOMPARE(rows.codes(before), QStringLiteral("6205 2RSH C3"));
        QCOMPARE(rows.unknown(before), unknown);
        QCOMPARE(rows.brand(before), QStringLiteral("SKF"));
        QCOMPARE(rows.otherBrands(before), (QStringList { "NSK", "FAG" }));
        // Wrapped in an optional because a row may have no dimensions; a missing value then fails
        // the comparison, as a wrong one does.
        QCOMPARE(rows.dimensions(before), std::optional(sized(25, 52, 15)));
        QVERIFY(rows.tooLong(before));
        QCOMPARE(rows.fullyExplained(before), unknown.isEmpty());
        QCOMPARE(rows.equivalent(before, 0).designation, designation);
        QCOMPARE(rows.equivalent(before, 0).notes, QStringLiteral("无对应代码：H"));
        QCOMPARE(rows.equivalent(before, 0).status, EquivalentCell::Secondary);
        QCOMPARE(rows.unknown(before + 1), QStringLiteral("z"));
        QVERIFY(rows.otherBrands(before + 1).isEmpty());
        QVERIFY(!rows.dimensions(before + 1));
        QVERIFY(!rows.tooLong(before + 1));
        // Samples the first two rows, the middle (20000) and the row just before the tested one
        // (39999). They are read after the big texts went in, so growth of the store must leave
        // earlier texts intact.
        for (int i : { 0, 1, before / 2, before - 1 }) {
            QCOMPARE(rows.sheetCell(i, 0), QStringLiteral("62%1-2Z").arg(i));
            QCOMPARE(rows.codes(i), QStringLiteral("62%1 2Z").arg(i));
            QVERIFY(rows.equivalent(i, 0).designation.isEmpty());
        }
    }

    // Equivalent columns come and go without the rest of a row changing.
    void equivalentColumnsComeAndGo()
    {
        DecodedRows rows;
        rows.addEquivalentColumn();
        DecodedRow first = row(QStringLiteral("6205-2RS1"), QStringLiteral("6205 2RS1"), QString());
        first.equivalents << EquivalentCell { QStringLiteral("6205DDU"), QString(), EquivalentCell::Complete };
        rows.append(first);
        // The row is already stored when this column arrives, so its new cell has to exist and be
        // blank until setEquivalent fills it.
        rows.addEquivalentColumn();
        QVERIFY(rows.equivalent(0, 1).designation.isEmpty());
        rows.setEquivalent(0, 1, { QStringLiteral("6205-2RSR"), QString(), EquivalentCell::Complete });
        // With column 0 gone, the former column 1 answers to index 0. Indexes held from before a
        // removal are no longer valid.
        rows.removeEquivalentColumn(0);
        QCOMPARE(rows.equivalentColumns(), 1);
        QCOMPARE(rows.equivalent(0, 0).designation, QStringLiteral("6205-2RSR"));
        QCOMPARE(rows.sheetCell(0, 0), QStringLiteral("6205-2RS1"));
    }

    // A target brand's column is added to decoded rows and filled, another taken away, and the
    // columns after it move up.
    void targetColumnsWithoutDecodingAgain()
    {
        DecodingModel model;
        model.reset(nullptr, { QStringLiteral("型号") }, { QStringLiteral("NSK") });
        DecodedRow decoded = row(QStringLiteral("6205-2RS1"), QStringLiteral("6205 2RS1"), QString());
        decoded.equivalents << EquivalentCell { QStringLiteral("6205DDU"), QString(), EquivalentCell::Complete };
        model.append({ decoded, decoded });
        // Set up after the append and before the brand is added, so the count of 1 below covers
        // both calls: filling the cell reports one change, and adding the column reports none
        // through this signal.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.addTargetBrand(QStringLiteral("FAG"));
        // The second argument is the brand's zero-based place among the targets: NSK is 0, FAG 1.
        const int fag = model.columnOf(DecodingModel::Field::Equivalent, 1);
        QCOMPARE(model.headerData(fag, Qt::Horizontal).toString(), QStringLiteral("FAG 对应型号"));
        QVERIFY(model.index(1, fag).data().toString().trimmed().isEmpty());
        model.setEquivalents(1, 1, { EquivalentCell { QStringLiteral("6205-2RSR"), QString(), EquivalentCell::Complete } });
        QCOMPARE(changed.size(), 1);
        QCOMPARE(model.index(1, fag).data().toString(), QStringLiteral("6205-2RSR"));
        // FAG moves from place 1 to 0, so the column kept in fag is out of date. The check below
        // asks columnOf again.
        model.removeTargetBrand(0);
        QCOMPARE(model.targetBrands(), QStringList { QStringLiteral("FAG") });
        QCOMPARE(model.index(1, model.columnOf(DecodingModel::Field::Equivalent)).data().toString(),
            QStringLiteral("6205-2RSR"));
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("6205-2RS1"));
    }

    // d, D and B sort as numbers through a proxy (as text "100" would come before "25"), and a
    // row's state tells a filter what it lacks.
    void sortsByNumberAndFiltersByState()
    {
        DecodingModel model;
        model.reset(nullptr, { QStringLiteral("型号") }, { QStringLiteral("NSK") });
        QCOMPARE(model.columnCount(), 13); // 型号, what was found (11), NSK
        QCOMPARE(model.headerData(model.columnOf(DecodingModel::Field::Equivalent), Qt::Horizontal).toString(),
            QStringLiteral("NSK 对应型号"));
        // Appended ahead of the smaller bearing, so an ascending sort has to change the order for
        // the test to pass.
        DecodedRow large = row(QStringLiteral("6220"), QStringLiteral("6220"), QString());
        large.dimensions = sized(100, 180, 34);
        large.equivalents << EquivalentCell { QStringLiteral("6220"), QString(), EquivalentCell::Complete };
        DecodedRow small = row(QStringLiteral("6205-XX"), QStringLiteral("6205"), QStringLiteral("XX"));
        small.dimensions = sized(25, 52, 15);
        small.equivalents << EquivalentCell { QStringLiteral("6205"), QStringLiteral("未识别：XX"), EquivalentCell::Incomplete };
        // Has no dimensions, so its bore cell holds no number. The order check compares just the
        // other two rows and leaves open where this one lands.
        DecodedRow none = row(QStringLiteral("9999"), QString(), QStringLiteral("9999"));
        none.equivalents << EquivalentCell { QString(), QStringLiteral("未识别：9999"), EquivalentCell::Incomplete };
        model.append({ large, small, none });
        // Counts rows with unknown text: 6205-XX and 9999.
        QCOMPARE(model.unexplainedCount(), 2);

        QSortFilterProxyModel view;
        view.setSourceModel(&model);
        view.setSortRole(DecodingModel::SortRole);
        const int bore = model.columnOf(DecodingModel::Field::Bore);
        view.sort(bore, Qt::AscendingOrder);
        QStringList order;
        for (int r = 0; r < view.rowCount(); ++r)
            order << view.index(r, 0).data().toString();
        QVERIFY2(order.indexOf(QStringLiteral("6205-XX")) < order.indexOf(QStringLiteral("6220")),
            qPrintable(order.join(u' ')));
        // Sorting uses SortRole while the cell still displays text. The row is looked up through
        // the view because its position there differs from the model's.
        QCOMPARE(view.index(int(order.indexOf(QStringLiteral("6220"))), bore).data().toString(), QStringLiteral("100"));

        const int equivalent = model.columnOf(DecodingModel::Field::Equivalent);
        // The cell joins designation and notes with a space; the tooltip carries the notes alone.
        // Row 1 is still 6205-XX, since sorting the proxy leaves the source rows in place.
        QCOMPARE(model.index(1, equivalent).data().toString(), QStringLiteral("6205 未识别：XX"));
        QCOMPARE(model.index(1, equivalent).data(Qt::ToolTipRole).toString(), QStringLiteral("未识别：XX"));
        QCOMPARE(model.index(0, 0).data(DecodingModel::StateRole).toInt(), 0);
        QCOMPARE(model.index(1, 0).data(DecodingModel::StateRole).toInt(),
            DecodingModel::Unexplained | DecodingModel::EquivalentIncomplete);
        // The proxy matches the state as text, read from column 0, so the patterns below are
        // decimal values of the combined flags.
        view.setFilterRole(DecodingModel::StateRole);
        view.setFilterKeyColumn(0);
        view.setFilterRegularExpression(QStringLiteral("^0$")); // nothing lacking
        QCOMPARE(view.rowCount(), 1);
        QCOMPARE(view.index(0, 0).data().toString(), QStringLiteral("6220"));
        // 3 is Unexplained and EquivalentIncomplete together, which both 6205-XX and 9999 have.
        // Giving those flags other values means changing this pattern; the anchors keep numbers
        // that merely contain a 3 out.
        view.setFilterRegularExpression(QStringLiteral("^3$"));
        QCOMPARE(view.rowCount(), 2);
    }

    // A line of the list becomes a row per designation, each with the line's own cells and
    // number; what was set aside stands on its first row; a line without a designation is one
    // row that says why. The state column and the filter follow whether a row is clean.
    void linesBecomeRows_data()
    {
        QTest::addColumn<QStringList>("designations");
        QTest::addColumn<QStringList>("doubts");
        QTest::addColumn<QString>("setAside");
        QTest::addColumn<QString>("lineDoubt");
        QTest::addColumn<QList<int>>("states");
        const int check = DecodingModel::NeedsCheck;
        const int unexplained = DecodingModel::Unexplained;
        // The lists run in parallel, one doubt and one state for each designation. The number of
        // states is also the number of rows expected.
        QTest::newRow("two designations and a quantity")
            << QStringList { "6205-2RS", "6206-2RS" } << QStringList { "", "" } << "各10个" << ""
            << QList<int> { 0, 0 };
        QTest::newRow("one clean, one doubtful")
            << QStringList { "6205", "6206-XQ" } << QStringList { "", "“XQ”不是 SKF 的已知代码。" } << "" << ""
            << QList<int> { 0, check };
        // No designations, yet one state, because such a line still yields a row. It is
        // unexplained as well as to be checked.
        QTest::newRow("no designation") << QStringList {} << QStringList {} << "急需 询价"
                                        << "这一行没有找到轴承型号。" << QList<int> { check | unexplained };
    }
    void linesBecomeRows()
    {
        QFETCH(QStringList, designations);
        QFETCH(QStringList, doubts);
        QFETCH(QString, setAside);
        QFETCH(QString, lineDoubt);
        QFETCH(QList<int>, states);
        Decoder::LineDecoding line;
        for (qsizetype k = 0; k < designations.size(); ++k)
            line.designations << decoded(designations[k], doubts[k]);
        line.setAside = setAside;
        line.doubt = lineDoubt;
        const QStringList sheet { QStringLiteral("7"), QStringLiteral("询价行"), QStringLiteral("张三") };
        // The line number is passed apart from the cells and comes back as the vertical header of
        // each resulting row, so two designations from one line both show 7.
        std::vector<DecodedRow> rows = DecodedRow::ofLine(line, sheet, 7);
        QCOMPARE(int(rows.size()), int(states.size()));
        // What no row unexplained says of itself, the store keeps as it came.
        for (DecodedRow& r : rows)
            r.fullyExplained = r.part >= 0;

        DecodingModel model;
        // The last argument is the sheet column that line() returns: 1 gives "询价行", the second
        // cell. There are no target brands, so no equivalents are needed.
        model.reset(nullptr, { QStringLiteral("序号"), QStringLiteral("型号"), QStringLiteral("客户") }, {}, 1);
        model.append(rows);
        DecodingFilter doubtful;
        doubtful.setSourceModel(&model);
        // Keeps rows with the NeedsCheck bit, whatever other bits are set; the row of a line
        // without a designation passes although it is also Unexplained.
        doubtful.setStateMask(DecodingModel::NeedsCheck);
        int expectedDoubtful = 0;
        const int state = model.columnOf(DecodingModel::Field::State);
        const int aside = model.columnOf(DecodingModel::Field::SetAside);
        for (int r = 0; r < model.rowCount(); ++r) {
            QCOMPARE(model.headerData(r, Qt::Vertical).toInt(), 7);
            QCOMPARE(model.line(r), QStringLiteral("询价行"));
            QCOMPARE(model.index(r, 2).data().toString(), QStringLiteral("张三"));
            // The part is the designation's place within its line. With a single line in the model
            // it equals the row number.
            QCOMPARE(model.partOf(r), designations.isEmpty() ? -1 : r);
            QCOMPARE(model.index(r, 0).data(DecodingModel::StateRole).toInt(), states[r]);
            QCOMPARE(model.index(r, aside).data().toString(), r == 0 ? setAside : QString());
            const QString shown = model.index(r, state).data().toString();
            if (states[r] & DecodingModel::NeedsCheck) {
                ++expectedDoubtful;
                // A checked row shows the mark, a full-width colon and the reason, which is the
                // line's own doubt when there is no designation and the designation's doubt
                // otherwise.
                QCOMPARE(shown, Decoder::checkText() + u'：' + (designations.isEmpty() ? lineDoubt : doubts[r]));
            } else {
                QCOMPARE(shown, DecodingModel::cleanText());
            }
        }
        // The filter and the model's own counter have to agree with the number counted from the
        // expected states.
        QCOMPARE(doubtful.rowCount(), expectedDoubtful);
        QCOMPARE(model.doubtfulCount(), expectedDoubtful);
        if (!designations.isEmpty())
            QCOMPARE(model.index(0, model.columnOf(DecodingModel::Field::Basic)).data().toString(), designations[0].left(4));
    }

    // Complete, secondary and 不完整 equivalents look different from one another, and only the
    // last counts as not to order.
    void equivalentStatusesLookDifferent()
    {
        DecodingModel model;
        model.reset(nullptr, { QStringLiteral("型号") }, { QStringLiteral("NSK") });
        // The order matters: the loop below expects the incomplete cell at row 2.
        const QList<EquivalentCell> cells {
            { QStringLiteral("6205DDUC3"), QString(), EquivalentCell::Complete },
            { QStringLiteral("22220EAE4"), QStringLiteral("无对应代码：W（保持架材料）"), EquivalentCell::Secondary },
            { QStringLiteral("7205"), QStringLiteral("不完整（缺 B）"), EquivalentCell::Incomplete },
        };
        std::vector<DecodedRow> rows;
        for (const EquivalentCell& cell : cells) {
            DecodedRow r = row(cell.designation, cell.designation, QString());
            r.equivalents << cell;
            rows.push_back(r);
        }
        model.append(rows);
        const int column = model.columnOf(DecodingModel::Field::Equivalent);
        // Holds one "foreground/background" string for each row. A set drops duplicates, so a size
        // of 3 proves that each pair of statuses differs in at least one of the two colours. A
        // role that returns nothing converts to a default brush and still gives a usable name.
        QSet<QString> looks;
        for (int r = 0; r < 3; ++r) {
            const QModelIndex cell = model.index(r, column);
            looks << cell.data(Qt::ForegroundRole).value<QBrush>().color().name() + u'/'
                    + cell.data(Qt::BackgroundRole).value<QBrush>().color().name();
            // Secondary has notes too, but must not set the flag: it follows the status, not the
            // presence of notes.
            QCOMPARE(bool(model.index(r, 0).data(DecodingModel::StateRole).toInt() & DecodingModel::EquivalentIncomplete),
                r == 2);
        }
        QCOMPARE(looks.size(), 3);
        QCOMPARE(model.index(0, column).data().toString(), QStringLiteral("6205DDUC3"));
        QVERIFY(model.index(1, column).data().toString().contains(QStringLiteral("无对应代码")));
        QCOMPARE(model.index(2, column).data().toString(), QStringLiteral("7205 不完整（缺 B）"));
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in a .cpp file, not a
// header.
KELVARION_TEST_MAIN(TestDecodedRows)
#include "test_decodedrows.moc"
