#include "codelist/codedetailspanel.h"
#include "codelist/codelistview.h"
#include "data/codedatabase.h"
#include "data/errors.h"
#include "fixture.h"
#include "lookup/meaningsearch.h"
#include "lookup/querypage.h"
#include "testmain.h"

#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QSet>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QUuid>
#include <chrono>
#include <limits>
#include <thread>

namespace {

// The page on a fixture database, shown and active so that focus behaves as for a user.
// Brands, bearing types, code categories and sources for fixtures of hand-made codes.
struct Kinds
{
    explicit Kinds(Fixture& fx)
        : skf(fx.brand(QStringLiteral("SKF")))
        , fag(fx.brand(QStringLiteral("FAG")))
        , ball(fx.productType(QStringLiteral("深沟球轴承")))
        , roller(fx.productType(QStringLiteral("圆柱滚子轴承")))
        , seal(fx.suffixType(QStringLiteral("密封")))
        , clearance(fx.suffixType(QStringLiteral("游隙")))
        , other(fx.suffixType(QStringLiteral("其他")))
        , book(fx.origin(QStringLiteral("综合型录")))
        , sheet(fx.origin(QStringLiteral("技术资料")))
    {
    }
    int skf, fag, ball, roller, seal, clearance, other, book, sheet;
};

struct Page
{
    explicit Page(Fixture& fx)
    {
        fx.open();
        page = std::make_unique<QueryPage>(fx.dm());
        page->resize(609, 508);
        page->show();
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        list = page->findChild<CodeListView*>(QStringLiteral("VSTSuffixList"));
        key = page->findChild<QLineEdit*>(QStringLiteral("edtSearchKey"));
        brand = page->findChild<QComboBox*>(QStringLiteral("cbbBrand"));
        search = page->findChild<QToolButton*>(QStringLiteral("btnSearch"));
        fuzzy = page->findChild<QRadioButton*>(QStringLiteral("rbFuzzy"));
        exact = page->findChild<QRadioButton*>(QStringLiteral("rbExact"));
        labels = page->findChild<QWidget*>(QStringLiteral("pnlLeft"));
        fields = page->findChild<QWidget*>(QStringLiteral("pnlRight"));
        QVERIFY(list && key && brand && search && fuzzy && exact && labels && fields);
    }

    QStringList column(int c) const
    {
        QStringList texts;
        for (int r = 0; r < list->rowCount(); ++r)
            texts << list->model()->index(r, c).data().toString();
        return texts;
    }
    QList<int> ids() const
    {
        QList<int> result;
        for (int r = 0; r < list->rowCount(); ++r)
            result << list->node(r).idSuffix;
        return result;
    }
    bool detailsShown() const { return !labels->isHidden() && !fields->isHidden(); }
    void run(const QString& text)
    {
        key->setText(text);
        QTest::mouseClick(search, Qt::LeftButton);
    }
    void clickHeader(int c)
    {
        QHeaderView* h = list->header();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(c) + 8, 10));
    }

    std::unique_ptr<QueryPage> page;
    CodeListView* list = nullptr;
    QLineEdit* key = nullptr;
    QComboBox* brand = nullptr;
    QToolButton* search = nullptr;
    QRadioButton* fuzzy = nullptr;
    QRadioButton* exact = nullptr;
    QWidget* labels = nullptr;
    QWidget* fields = nullptr;
};

} // namespace

class TestQuery : public QObject
{
    Q_OBJECT

private slots:
    void init() { Dialogs::resetForTest(); }

    void startsWithAHundredCodesAndTheBrands()
    {
        Fixture fx;
        fx.create();
        fx.populateSample();
        for (int k = 0; k < 95; ++k)
            fx.code(QStringLiteral("X%1").arg(k), QStringLiteral("说明"), 1, QStringLiteral("后缀"), 1, 1, 1);
        Page p(fx);

        QCOMPARE(p.list->rowCount(), 100);
        QCOMPARE(p.column(0).first(), QStringLiteral(" 1"));
        QCOMPARE(p.column(0).last(), QStringLiteral(" 100"));
        const QList<int> ids = p.ids();
        QCOMPARE(QSet<int>(ids.begin(), ids.end()).size(), 100);
        QCOMPARE(p.list->focusedRow(), 0);
        QVERIFY(p.detailsShown());
        QVERIFY(p.page->findChild<QLineEdit*>(QStringLiteral("edtSuffixCode"))
                    ->text()
                    .startsWith(p.list->node(0).code));

        QStringList items;
        for (int k = 0; k < p.brand->count(); ++k)
            items << p.brand->itemText(k);
        QCOMPARE(items, QStringList({ "全部品牌", "FAG", "NSK", "SKF" }));
        QVERIFY(!p.brand->itemData(0).isValid());
        QCOMPARE(p.brand->itemData(1).toInt(), 2);
        QCOMPARE(p.brand->currentIndex(), 0);

        QVERIFY(p.fuzzy->isChecked());
        // The third mode decodes whole designations.
        QVERIFY(!p.page->findChild<QRadioButton*>(QStringLiteral("rbReverse"))->isHidden());
        QCOMPARE(QApplication::focusWidget(), p.key);
        QCOMPARE(p.key->palette().color(QPalette::Base), QColor(Qt::yellow));
        // The brand list shows when it has the keyboard focus: a frame in the highlight colour.
        auto* mark = p.brand->findChild<QWidget*>(QStringLiteral("focusMark"));
        QVERIFY(mark && mark->isHidden());
        p.brand->setFocus();
        QVERIFY(p.key->palette().color(QPalette::Base) != QColor(Qt::yellow));
        QVERIFY(mark->isVisible());
        const QImage brandShot = p.brand->grab().toImage();
        QCOMPARE(brandShot.pixelColor(brandShot.width() / 2, 1), p.brand->palette().color(QPalette::Highlight));
        p.key->setFocus();
        QVERIFY(mark->isHidden());
        p.brand->setFocus();
        auto* tabs = p.page->findChild<QTabWidget*>(QStringLiteral("RzPageControl1"));
        QCOMPARE(tabs->count(), 1);
        QCOMPARE(tabs->tabText(0), QStringLiteral("代码查询"));
    }

    void emptyDatabaseShowsAnEmptyList()
    {
        Fixture fx;
        fx.create();
        Page p(fx);
        QCOMPARE(p.list->rowCount(), 0);
        QCOMPARE(p.brand->count(), 1);
        QVERIFY(p.detailsShown());
        QCOMPARE(p.page->findChild<QLineEdit*>(QStringLiteral("edtSuffixCode"))->text(), QString());
    }

    void search_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("exactMode");
        QTest::addColumn<QString>("brandName");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QStringList>("brands");
        const QString all = QStringLiteral("全部品牌");
        QTest::newRow("fuzzy ignores ASCII case")
            << "c3" << false << all << QStringList { "C3", "C3" } << QStringList { "SKF", "FAG" };
        QTest::newRow("fuzzy finds inside")
            << "rs" << false << all << QStringList { "2RS1", "2RSR" } << QStringList { "SKF", "FAG" };
        QTest::newRow("exact matches whole code")
            << "2z" << true << all << QStringList { "2Z" } << QStringList { "SKF" };
        QTest::newRow("exact is no prefix match") << "2r" << true << all << QStringList {} << QStringList {};
        // % and _ are characters like any other, not wildcards.
        QTest::newRow("underscore, fuzzy") << "2_S" << false << all << QStringList {} << QStringList {};
        QTest::newRow("underscore, exact") << "_" << true << all << QStringList {} << QStringList {};
        QTest::newRow("percent and a letter") << "%%z" << false << all << QStringList {} << QStringList {};
        QTest::newRow("percent, exact") << "%u" << true << all << QStringList {} << QStringList {};
        QTest::newRow("literal underscore") << "X_1" << false << all << QStringList { "X_1" } << QStringList { "NSK" };
        // What users type around a code: separators, full-width forms from a Chinese input method.
        QTest::newRow("leading dash") << "-2RS1" << false << all << QStringList { "2RS1" } << QStringList { "SKF" };
        QTest::newRow("leading slash") << "/C3" << false << all << QStringList { "C3", "C3" }
                                       << QStringList { "SKF", "FAG" };
        QTest::newRow("full width") << "Ｃ３" << true << all << QStringList { "C3", "C3" }
                                    << QStringList { "SKF", "FAG" };
        // Exact mode looks past a separator at the code's ends; fuzzy ranks the code itself first.
        QTest::newRow("exact without the dash")
            << "4t" << true << all << QStringList { "4T-" } << QStringList { "NSK" };
        QTest::newRow("exact without the dot") << "E2" << true << all << QStringList { "E2." } << QStringList { "SKF" };
        QTest::newRow("ranked: equal, begins, contains")
            << "k" << false << all << QStringList { "K", "KM", "2NKE" } << QStringList { "SKF", "SKF", "SKF" };
        QTest::newRow("trimmed blanks and controls")
            << " \t2Z\x01 " << true << all << QStringList { "2Z" } << QStringList { "SKF" };
        QTest::newRow("brand, fuzzy") << "2" << false << "FAG" << QStringList { "2RSR" } << QStringList { "FAG" };
        QTest::newRow("brand, exact") << "c3" << true << "SKF" << QStringList { "C3" } << QStringList { "SKF" };
        QTest::newRow("brand without match") << "E" << false << "NSK" << QStringList {} << QStringList {};
    }

    void search()
    {
        QFETCH(QString, key);
        QFETCH(bool, exactMode);
        QFETCH(QString, brandName);
        QFETCH(QStringList, codes);
        QFETCH(QStringList, brands);
        Fixture fx;
        fx.create();
        fx.populateSample();
        for (const char* code : { "2NKE", "K", "KM", "E2." })
            fx.code(QLatin1String(code), QStringLiteral("说明"), 1, QStringLiteral("后缀"), 1, 1, 1);
        fx.code(QStringLiteral("4T-"), QStringLiteral("说明"), 3, QStringLiteral("前缀"), 1, 1, 1);
        fx.code(QStringLiteral("X_1"), QStringLiteral("说明"), 3, QStringLiteral("后缀"), 1, 1, 1);
        Page p(fx);
        p.brand->setCurrentIndex(p.brand->findText(brandName));
        (exactMode ? p.exact : p.fuzzy)->setChecked(true);
        p.run(key);

        QCOMPARE(p.column(1), codes);
        QCOMPARE(p.column(2), brands);
        QVERIFY(Dialogs::takeMessages().isEmpty());
        if (codes.isEmpty()) {
            QVERIFY(!p.detailsShown());
            return;
        }
        QCOMPARE(p.column(0).first(), QStringLiteral(" 1"));
        QCOMPARE(p.list->focusedRow(), 0);
        QCOMPARE(p.list->selectionModel()->selectedRows().size(), 1);
        QVERIFY(p.detailsShown());
    }

    // A key in Chinese looks for the meaning: explanations and the names of category, bearing
    // type and source, in code order, with the brand filter as usual.
    void searchByMeaning_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("brandName");
        QTest::addColumn<QStringList>("codes");
        const QString all = QStringLiteral("全部品牌");
        QTest::newRow("words of explanations") << "防尘盖" << all << QStringList { "2Z", "ZZ" };
        QTest::newRow("with a brand") << "防尘盖"
                                      << "NSK" << QStringList { "ZZ" };
        QTest::newRow("bearing type name") << "圆柱" << all << QStringList { "E", "F-" };
        QTest::newRow("category name") << "密封与" << all << QStringList { "2RS1", "2RSR", "2Z", "DDU", "ZZ" };
        QTest::newRow("source name") << "FAG 滚动" << all << QStringList { "2RSR", "C3", "F-" };
        QTest::newRow("nothing means it") << "陶瓷" << all << QStringList {};
    }

    void searchByMeaning()
    {
        QFETCH(QString, key);
        QFETCH(QString, brandName);
        QFETCH(QStringList, codes);
        Fixture fx;
        fx.create();
        fx.populateSample();
        Page p(fx);
        p.brand->setCurrentIndex(p.brand->findText(brandName));
        p.run(QStringLiteral("2Z")); // an earlier search leaves nothing behind
        p.run(key);
        QCOMPARE(p.column(1), codes);
        QVERIFY(Dialogs::takeMessages().isEmpty());
        if (codes.isEmpty())
            return;
        // Where the words stand in the explanation, they are marked.
        auto* explanation = p.page->findChild<QTextEdit*>(QStringLiteral("redtMain"));
        const int at = explanation->toPlainText().indexOf(key);
        if (at >= 0) {
            QTextCursor cursor(explanation->document());
            cursor.setPosition(at + 1);
            QVERIFY(cursor.charFormat().background().color() != QColor(Qt::transparent));
            QVERIFY(cursor.charFormat().hasProperty(QTextFormat::BackgroundBrush));
        }
        // A search by code afterwards marks nothing.
        p.run(QStringLiteral("2Z"));
        QVERIFY(!QTextCursor(explanation->document()).charFormat().hasProperty(QTextFormat::BackgroundBrush));
    }

    // Codes found by meaning come best first: a category or bearing type named by the key, then
    // the explanations that use the key more often and earlier, then code order; a source named
    // by the key alone comes last.
    void meaningRanking_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("brandName");
        QTest::addColumn<QStringList>("codes");
        const QString all = QStringLiteral("全部品牌");
        QTest::newRow("a shield before a seal that mentions shields")
            << "防尘盖" << all << QStringList { "2Z", "Z", "A-RS" };
        QTest::newRow("one brand") << "防尘盖"
                                   << "FAG" << QStringList { "Z", "A-RS" };
        QTest::newRow("category name before explanation") << "游隙" << all << QStringList { "C3", "AC" };
        QTest::newRow("bearing type name first") << "圆柱" << all << QStringList { "NU", "AC" };
        QTest::newRow("equal use in code order") << "钢板" << all << QStringList { "2Z", "Z" };
        QTest::newRow("source name last") << "型录" << all << QStringList { "AC", "2Z", "A-RS", "C3", "NU", "Z" };
        QTest::newRow("letters in any case") << "rs密封" << all << QStringList { "A-RS" };
    }

    void meaningRanking()
    {
        QFETCH(QString, key);
        QFETCH(QString, brandName);
        QFETCH(QStringList, codes);
        Fixture fx;
        fx.create();
        const Kinds k(fx);
        const QString suffix = QStringLiteral("后缀");
        fx.code(QStringLiteral("A-RS"), QStringLiteral("一侧RS密封圈，摩擦大于防尘盖型。"), k.fag, suffix, k.seal, k.ball, k.book);
        fx.code(QStringLiteral("AC"), QStringLiteral("角接触设计，不同于圆柱滚子；游隙按型录选取。"), k.skf, suffix, k.other,
            k.ball, k.sheet);
        fx.code(QStringLiteral("C3"), QStringLiteral("大于普通组。"), k.skf, suffix, k.clearance, k.ball, k.book);
        fx.code(QStringLiteral("NU"), QStringLiteral("内圈无挡边，外圈两挡边。"), k.skf, QStringLiteral("前缀"), k.other,
            k.roller, k.book);
        fx.code(QStringLiteral("Z"), QStringLiteral("一侧钢板防尘盖。"), k.fag, suffix, k.seal, k.ball, k.book);
        fx.code(QStringLiteral("2Z"), QStringLiteral("两侧钢板防尘盖，防尘盖不碰内圈。"), k.skf, suffix, k.seal, k.ball, k.book);
        Page p(fx);
        p.brand->setCurrentIndex(p.brand->findText(brandName));
        p.run(key);
        QCOMPARE(p.column(1), codes);
        QVERIFY(Dialogs::takeMessages().isEmpty());
    }

    // The meaning index is built once; an explanation changed afterwards is found by its new words.
    void meaningSearchSeesLaterChanges()
    {
        Fixture fx;
        fx.create();
        fx.populateSample();
        Page p(fx);
        p.run(QStringLiteral("防尘盖"));
        QCOMPARE(p.column(1), (QStringList { "2Z", "ZZ" }));
        SqliteDatabase& db = fx.dm().connection();
        auto update = db.prepare(QStringLiteral("UPDATE t_suffixs SET descriptions = ? WHERE suffix_code = 'C3'"));
        update.bindText(1, fx.protect(QStringLiteral("游隙大，适合带防尘盖的高速轴承。")));
        update.step();
        auto remove = db.prepare(QStringLiteral("DELETE FROM t_suffixs WHERE suffix_code = 'ZZ'"));
        remove.step();
        p.run(QStringLiteral("防尘盖"));
        QCOMPARE(p.column(1), (QStringList { "2Z", "C3", "C3" }));
        QVERIFY(Dialogs::takeMessages().isEmpty());
    }

    // Saving while the index is read in the background neither fails nor waits for the whole
    // read: the index's readers give way to a writer, and the search that follows finds every code,
    // none twice, though each reader reads its half in more than one run.
    void savingWhileTheIndexBuilds()
    {
        Fixture fx;
        fx.create();
        const Kinds k(fx);
        fx.db().execute(QStringLiteral("BEGIN;"));
        const int codes = 9000;
        for (int c = 0; c < codes; ++c)
            fx.code(QStringLiteral("T%1").arg(c), QStringLiteral("耐高温，第 %1 号。").arg(c), k.fag,
                QStringLiteral("后缀"), k.other, k.ball, k.book);
        fx.db().execute(QStringLiteral("COMMIT;"));
        CodeDatabase& dm = fx.open();
        for (int round = 0; round < 8; ++round) {
            MeaningIndex index(dm);
            index.start();
            int writes = 0;
            try {
                // A write every few milliseconds, as a user could not; each waits for the readers.
                for (; writes < 2000 && !index.isReady(); ++writes) {
                    dm.setSetting(
                        QStringLiteral("PROMPT_BEFORE_EXIT"), writes % 2 ? QStringLiteral("-1") : QStringLiteral("0"));
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            } catch (const AppError& e) {
                QFAIL(qPrintable(QStringLiteral("write %1 of round %2: %3").arg(writes).arg(round).arg(e.message())));
            }
            const auto found = index.find(QStringLiteral("耐高温"), 0);
            QSet<qint64> ids;
            for (const MeaningIndex::Found& f : found)
                ids.insert(f.id);
            QCOMPARE(int(found.size()), codes);
            QCOMPARE(int(ids.size()), codes);
        }
    }

    // However the ids lie (the index reads them in two ranges), every code is found, in code order,
    // and each row found by meaning shows what the same row found by its code shows.
    void meaningSearchRowsAsByCode_data()
    {
        QTest::addColumn<QList<qint64>>("ids"); // of 2RS, E and HT, in that order; 0 leaves the code out
        const qint64 top = std::numeric_limits<qint64>::max();
        QTest::newRow("both ends of a wide range") << QList<qint64> { qint64(1) << 40, 2, 1 };
        QTest::newRow("neighbours") << QList<qint64> { 5, 4, 6 };
        QTest::newRow("a single code") << QList<qint64> { 0, 3, 0 };
        QTest::newRow("top of the range") << QList<qint64> { top, top - 1, top - 2 };
        QTest::newRow("below zero") << QList<qint64> { -7, 0, 9 };
    }

    void meaningSearchRowsAsByCode()
    {
        QFETCH(QList<qint64>, ids);
        Fixture fx;
        fx.create();
        const Kinds k(fx);
        const QString hot = QStringLiteral("耐高温，");
        const int made[] = {
            fx.code(QStringLiteral("2RS"), hot + QStringLiteral("密封圈。"), k.fag, QStringLiteral("后缀"), k.seal, k.ball, k.book),
            fx.code(QStringLiteral("E"), hot + QStringLiteral("加强型。"), k.fag, QStringLiteral("前缀"), k.other, k.roller, k.book),
            fx.code(QStringLiteral("HT"), hot + QStringLiteral("润滑脂。"), k.skf, QStringLiteral("后缀"), k.other, k.ball, k.book),
        };
        Page p(fx);
        SqliteDatabase& db = fx.dm().connection();
        // Out of the way first, so that no new id meets an old one.
        db.execute(QStringLiteral("UPDATE t_suffixs SET id_suffix = id_suffix + 1000000"));
        QStringList expected;
        for (int c = 0; c < 3; ++c) {
            auto move = db.prepare(ids[c] == 0
                    ? QStringLiteral("DELETE FROM t_suffixs WHERE id_suffix = ?3")
                    : QStringLiteral("UPDATE t_suffixs SET id_suffix = ?1, image_guid = ?2 WHERE id_suffix = ?3"));
            if (ids[c] != 0) {
                move.bindInt64(1, ids[c]);
                move.bindText(2, QUuid::createUuid().toString(QUuid::WithBraces).toUpper());
                expected << (QStringList { "2RS", "E", "HT" }).at(c);
            }
            move.bindInt64(3, made[c] + 1000000);
            move.step();
        }
        p.run(QStringLiteral("耐高温"));
        QCOMPARE(p.column(1), expected);
        std::vector<CodeListRow> byMeaning;
        for (int r = 0; r < p.list->rowCount(); ++r)
            byMeaning.push_back(p.list->node(r));
        p.exact->setChecked(true);
        for (const CodeListRow& found : byMeaning) {
            QVERIFY(ids.contains(found.idSuffix));
            QVERIFY(!found.imageGuid.isEmpty());
            p.run(found.code);
            QCOMPARE(p.list->rowCount(), 1);
            const CodeListRow& byCode = p.list->node(0);
            QCOMPARE(found.idSuffix, byCode.idSuffix);
            QCOMPARE(found.brand, byCode.brand);
            QCOMPARE(found.position, byCode.position);
            QCOMPARE(found.category, byCode.category);
            QCOMPARE(found.bearingType, byCode.bearingType);
            QCOMPARE(found.imageGuid, byCode.imageGuid);
        }
    }

    // A key that finds nothing and looks like a whole designation is offered to the decoder.
    void emptyResultOffersToDecode_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("offered");
        QTest::newRow("digits then letters") << "6205ZZC3" << true;
        QTest::newRow("separator inside") << "NU 210" << true;
        QTest::newRow("dash inside") << "6205-2RSX" << true;
        QTest::newRow("a code") << "QQQ" << false;
        QTest::newRow("letters then digits") << "QX7" << false;
    }

    void emptyResultOffersToDecode()
    {
        QFETCH(QString, key);
        QFETCH(bool, offered);
        QCOMPARE(QueryPage::looksLikeDesignation(key), offered);
        Fixture fx;
        fx.create();
        fx.populateSample();
        Page p(fx);
        p.run(key);
        QCOMPARE(p.list->rowCount(), 0);
        QVERIFY(p.list->emptyText().startsWith(QStringLiteral("未找到与“%1”匹配的代码").arg(key)));
        QCOMPARE(p.list->emptyText().contains(QStringLiteral("反向")), offered);
    }

    void ignoredKeysChangeNothing_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
        QTest::newRow("control characters") << "\t\r";
        QTest::newRow("one percent") << "%";
        QTest::newRow("separators only") << " -/. ";
        QTest::newRow("percents with blanks") << " %% ";
    }

    void ignoredKeysChangeNothing()
    {
        QFETCH(QString, key);
        Fixture fx;
        fx.create();
        fx.populateSample();
        Page p(fx);
        p.clickHeader(2);
        const QList<int> before = p.ids();
        p.run(key);
        QCOMPARE(p.ids(), before);
        QCOMPARE(p.list->sortColumn(), 2);
        QCOMPARE(p.list->header()->sortIndicatorSection(), 2);
        QVERIFY(p.detailsShown());
        QVERIFY(Dialogs::takeMessages().isEmpty());
    }

    void wildcardsOnly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("only");
        QTest::newRow("one") << "%" << true;
        QTest::newRow("several, blanks around") << " %%% " << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blank") << "  " << false;
        QTest::newRow("with a letter") << "%%a" << false;
        QTest::newRow("underscore") << "%_" << false;
    }

    void wildcardsOnly()
    {
        QFETCH(QString, text);
        QFETCH(bool, only);
        QCOMPARE(QueryPage::isOnlyWildcards(text), only);
    }

    void enterRunsTheSearch()
    {
        Fixture fx;
        fx.create();
        fx.populateSample();
        Page p(fx);
        QSignalSpy returnPressed(p.key, &QLineEdit::returnPressed);
        p.key->setText(QStringLiteral("zz"));
        QTest::keyClick(p.key, Qt::Key_Return);
        QCOMPARE(p.column(1), QStringList({ "ZZ" }));
        // The key goes on to the field as usual.
        QCOMPARE(returnPressed.count(), 1);

        p.key->setText(QStringLiteral("c3"));
        p.brand->setFocus();
        QTest::keyClick(p.brand, Qt::Key_Enter);
        QCOMPARE(p.column(1), QStringList({ "C3", "C3" }));
    }

    void pickingABrand()
    {
        Fixture fx;
        fx.create();
        fx.populateSample();
        Page p(fx);
        const QList<int> first = p.ids();

        // Without a key the pick only sends the user to the key field.
        p.brand->setFocus();
        QTest::keyClick(p.brand, Qt::Key_Down);
        QCOMPARE(p.brand->currentText(), QStringLiteral("FAG"));
        QCOMPARE(p.ids(), first);
        QCOMPARE(QApplication::focusWidget(), p.key);

        p.key->setText(QStringLiteral("z"));
        p.brand->setFocus();
        QTest::keyClick(p.brand, Qt::Key_Down);
        QCOMPARE(p.brand->currentText(), QStringLiteral("NSK"));
        QCOMPARE(p.column(1), QStringList({ "ZZ" }));
        // "全部品牌" with a key searches every brand.
        QTest::keyClick(p.brand, Qt::Key_Home);
        QCOMPARE(p.column(1), QStringList({ "ZZ", "2Z" })); // a code that begins with the key first
    }

    void switchingTheModeSearchesAtOnce()
    {
        Fixture fx;
        fx.create();
        fx.populateSample();
        Page p(fx);
        p.key->setText(QStringLiteral("2r"));
        QTest::mouseClick(p.exact, Qt::LeftButton);
        QCOMPARE(p.list->rowCount(), 0);
        QVERIFY(!p.detailsShown());
        QTest::mouseClick(p.fuzzy, Qt::LeftButton);
        QCOMPARE(p.column(1), QStringList({ "2RS1", "2RSR" }));
        QVERIFY(p.detailsShown());
    }

    void aNewSearchDropsTheHeaderSort()
    {
        Fixture fx;
        fx.create();
        fx.populateSample();
        Page p(fx);
        p.run(QStringLiteral("2"));
        p.clickHeader(1);
        p.clickHeader(1);
        QCOMPARE(p.column(1), QStringList({ "2Z", "2RSR", "2RS1" }));
        p.run(QStringLiteral("2"));
        QCOMPARE(p.list->sortColumn(), int(CodeListView::NoColumn));
        QCOMPARE(p.list->header()->sortIndicatorSection(), -1);
        QCOMPARE(p.column(1), QStringList({ "2RS1", "2RSR", "2Z" }));
    }

    void brandListSelectsAllBrandsEvenWhenReadingFails()
    {
        Fixture fx;
        fx.create();
        fx.populateSample();
        Page p(fx);
        p.brand->setCurrentIndex(2);
        p.page->hide();
        fx.dm().connection().execute(QStringLiteral("ALTER TABLE t_brands RENAME TO t_brands_gone;"));
        p.page->show();
        const QList<Dialogs::MessageRequest> messages = Dialogs::takeMessages();
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages.first().text.contains(QStringLiteral("t_brands")));
        QCOMPARE(p.brand->currentIndex(), 0);
        QCOMPARE(p.brand->count(), 4);
    }
};

KELVARION_TEST_MAIN(TestQuery)
#include "test_query.moc"
