#include "codelist/codelistview.h"
#include "data/codedatabase.h"
#include "fixture.h"
#include "lookup/querypage.h"
#include "testmain.h"
#include "ui/dialogs.h"

#include <QSet>
#include <QTest>
#include <memory>

namespace {

// A database of `count` codes named C1, C2 ...; gives their ids.
QSet<qint64> fillCodes(Fixture& fx, int count)
{
    fx.create();
    const int brand = fx.brand(QStringLiteral("SKF"));
    const int type = fx.suffixType(QStringLiteral("密封"));
    const int product = fx.productType(QStringLiteral("深沟球轴承"));
    const int origin = fx.origin(QStringLiteral("样本"));
    QSet<qint64> ids;
    for (int k = 1; k <= count; ++k)
        ids << fx.code(
            QStringLiteral("C%1").arg(k), QStringLiteral("说明"), brand, QStringLiteral("后缀"), type, product, origin);
    fx.open();
    return ids;
}

QList<qint64> firstList(CodeDatabase& db)
{
    QueryPage page(db);
    QList<qint64> ids;
    for (int r = 0; r < page.codeList()->rowCount(); ++r)
        ids << page.codeList()->row(r).idSuffix;
    // A first list that failed is reported in a box and leaves the list empty.
    return Dialogs::takeMessages().isEmpty() ? ids : QList<qint64>();
}

} // namespace

class TestListFill : public QObject
{
    Q_OBJECT
private slots:
    // Over many starts the first list draws from every code, 100 distinct ones each time, and
    // in an order of its own: not the order of the ids, not the same code first every time.
    void firstListIsARandomSampleInRandomOrder()
    {
        Fixture fx;
        const QSet<qint64> all = fillCodes(fx, 150);
        QSet<qint64> seen, firsts;
        int ascending = 0;
        for (int start = 0; start < 50; ++start) {
            const QList<qint64> ids = firstList(fx.dm());
            QCOMPARE(ids.size(), 100);
            const QSet<qint64> distinct(ids.cbegin(), ids.cend());
            QCOMPARE(distinct.size(), 100);
            QVERIFY(all.contains(distinct));
            seen.unite(distinct);
            firsts << ids.first();
            if (std::is_sorted(ids.cbegin(), ids.cend()))
                ++ascending;
        }
        // A code left out of one draw in three is left out of all 50 with odds of 3^-50.
        QCOMPARE(seen, all);
        QVERIFY(firsts.size() > 10);
        QCOMPARE(ascending, 0);
    }

    // Fewer than 100 codes: all of them, shuffled.
    void firstListOfASmallDatabaseHoldsEveryCode()
    {
        Fixture fx;
        const QSet<qint64> all = fillCodes(fx, 5);
        QSet<qint64> firsts;
        for (int start = 0; start < 60; ++start) {
            const QList<qint64> ids = firstList(fx.dm());
            QCOMPARE(QSet<qint64>(ids.cbegin(), ids.cend()), all);
            QCOMPARE(ids.size(), 5);
            firsts << ids.first();
        }
        QCOMPARE(firsts, all);
    }
};

KELVARION_TEST_MAIN(TestListFill)
#include "test_listfill.moc"
