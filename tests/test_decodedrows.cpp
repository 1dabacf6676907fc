// The batch window's compact store of decoded rows and the model over it, without a window.
#include "batch/decodedrows.h"
#include "batch/decodingmodel.h"
#include "testmain.h"

#include <QSignalSpy>
#include <QSortFilterProxyModel>

namespace {

DecodedRow row(const QString& designation, const QString& codes, const QString& unknown)
{
    DecodedRow r;
    r.sheet = QStringList { designation };
    r.brand = QStringLiteral("SKF");
    r.codes = codes;
    r.unknown = unknown;
    r.fullyExplained = unknown.isEmpty();
    return r;
}

BearingDimensions::Dimensions sized(double bore, double outside, double width)
{
    return { QStringLiteral("d"), bore, outside, QStringLiteral("B"), width };
}

} // namespace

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
        QTest::newRow("Chinese and a surrogate pair") << QStringLiteral("６２０５－２ＲＳ 轴承 𠀋") << "𠀋";
        QTest::newRow("longest one-unit length") << QString(0x7fff, u'A') << "x";
        QTest::newRow("shortest two-unit length") << QString(0x8000, u'B') << "y";
        QTest::newRow("longer than a block") << QString(1 << 21, u'C') << QString(70000, u'D');
    }
    void textsKept()
    {
        QFETCH(QString, designation);
        QFETCH(QString, unknown);
        DecodedRows rows;
        rows.addEquivalentColumn();
        // Enough rows around it that the pool's blocks fill and the row lands anywhere in one.
        const int before = 40000;
        for (int i = 0; i < before; ++i)
            rows.append(row(QStringLiteral("62%1-2Z").arg(i), QStringLiteral("62%1 2Z").arg(i), QString()));
        DecodedRow tested = row(designation, QStringLiteral("6205 2RSH C3"), unknown);
        tested.otherBrands = QStringList { QStringLiteral("NSK"), QStringLiteral("FAG") };
        tested.dimensions = sized(25, 52, 15);
        tested.tooLong = true;
        tested.equivalents << EquivalentCell { designation, QStringLiteral("无对应代码：H"), false };
        rows.append(tested);
        rows.append(row(QStringLiteral("after"), QStringLiteral("after"), QStringLiteral("z")));

        QCOMPARE(rows.size(), before + 2);
        QCOMPARE(rows.sheetCell(before, 0), designation);
        QCOMPARE(rows.codes(before), QStringLiteral("6205 2RSH C3"));
        QCOMPARE(rows.unknown(before), unknown);
        QCOMPARE(rows.brand(before), QStringLiteral("SKF"));
        QCOMPARE(rows.otherBrands(before), (QStringList { "NSK", "FAG" }));
        QCOMPARE(rows.dimensions(before), std::optional(sized(25, 52, 15)));
        QVERIFY(rows.tooLong(before));
        QCOMPARE(rows.fullyExplained(before), unknown.isEmpty());
        QCOMPARE(rows.equivalent(before, 0).designation, designation);
        QCOMPARE(rows.equivalent(before, 0).notes, QStringLiteral("无对应代码：H"));
        QVERIFY(!rows.equivalent(before, 0).complete);
        QCOMPARE(rows.unknown(before + 1), QStringLiteral("z"));
        QVERIFY(rows.otherBrands(before + 1).isEmpty());
        QVERIFY(!rows.dimensions(before + 1));
        QVERIFY(!rows.tooLong(before + 1));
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
        first.equivalents << EquivalentCell { QStringLiteral("6205DDU"), QString(), true };
        rows.append(first);
        rows.addEquivalentColumn();
        QVERIFY(rows.equivalent(0, 1).designation.isEmpty());
        rows.setEquivalent(0, 1, { QStringLiteral("6205-2RSR"), QString(), true });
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
        decoded.equivalents << EquivalentCell { QStringLiteral("6205DDU"), QString(), true };
        model.append({ decoded, decoded });
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.addTargetBrand(QStringLiteral("FAG"));
        const int fag = model.columnOf(DecodingModel::Field::Equivalent, 1);
        QCOMPARE(model.headerData(fag, Qt::Horizontal).toString(), QStringLiteral("FAG 对应型号"));
        QVERIFY(model.index(1, fag).data().toString().trimmed().isEmpty());
        model.setEquivalents(1, 1, { EquivalentCell { QStringLiteral("6205-2RSR"), QString(), true } });
        QCOMPARE(changed.size(), 1);
        QCOMPARE(model.index(1, fag).data().toString(), QStringLiteral("6205-2RSR"));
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
        QCOMPARE(model.columnCount(), 8);
        QCOMPARE(model.headerData(model.columnOf(DecodingModel::Field::Equivalent), Qt::Horizontal).toString(),
            QStringLiteral("NSK 对应型号"));
        DecodedRow large = row(QStringLiteral("6220"), QStringLiteral("6220"), QString());
        large.dimensions = sized(100, 180, 34);
        large.equivalents << EquivalentCell { QStringLiteral("6220"), QString(), true };
        DecodedRow small = row(QStringLiteral("6205-XX"), QStringLiteral("6205"), QStringLiteral("XX"));
        small.dimensions = sized(25, 52, 15);
        small.equivalents << EquivalentCell { QStringLiteral("6205"), QStringLiteral("未识别：XX"), false };
        DecodedRow none = row(QStringLiteral("9999"), QString(), QStringLiteral("9999"));
        none.equivalents << EquivalentCell {};
        model.append({ large, small, none });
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
        QCOMPARE(view.index(int(order.indexOf(QStringLiteral("6220"))), bore).data().toString(), QStringLiteral("100"));

        const int equivalent = model.columnOf(DecodingModel::Field::Equivalent);
        QCOMPARE(model.index(1, equivalent).data().toString(), QStringLiteral("6205 未识别：XX"));
        QCOMPARE(model.index(1, equivalent).data(Qt::ToolTipRole).toString(), QStringLiteral("未识别：XX"));
        QCOMPARE(model.index(0, 0).data(DecodingModel::StateRole).toInt(), 0);
        QCOMPARE(model.index(1, 0).data(DecodingModel::StateRole).toInt(),
            DecodingModel::Unexplained | DecodingModel::EquivalentIncomplete);
        view.setFilterRole(DecodingModel::StateRole);
        view.setFilterKeyColumn(0);
        view.setFilterRegularExpression(QStringLiteral("^0$")); // nothing lacking
        QCOMPARE(view.rowCount(), 1);
        QCOMPARE(view.index(0, 0).data().toString(), QStringLiteral("6220"));
        view.setFilterRegularExpression(QStringLiteral("^3$"));
        QCOMPARE(view.rowCount(), 2);
    }
};

KELVARION_TEST_MAIN(TestDecodedRows)
#include "test_decodedrows.moc"
