/*
 * Drives the classification page as a user would and reads the results back from its controls.
 * Each test makes a Fixture, lets Data fill its database and only then builds Page, which opens
 * that database and shows the widget; this order is required. On each of the three tabs a picked
 * brand fills the category box, and a picked category fills the code list and the details. The
 * tests follow these two steps through sorting, empty categories, changes of tab and a failing
 * query, and take any reported messages from Dialogs.
 */
#include "classify/classificationpage.h"
#include "codelist/codedetailspanel.h"
#include "codelist/codelistview.h"
#include "data/codedatabase.h"
#include "fixture.h"
#include "testmain.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTabWidget>
#include <QTextEdit>

namespace {

// Brands go in out of name order, categories out of name order and in mixed case, so that the
// database's order, the byte order and the locale's case-blind order all differ.
struct Data
{
    // The ids handed back by the fixture are kept, since the page's boxes carry ids and the tests
    // compare with them.
    explicit Data(Fixture& fx)
    {
        fx.create();
        nsk = fx.brand(QStringLiteral("NSK"));
        skf = fx.brand(QStringLiteral("SKF"));
        fag = fx.brand(QStringLiteral("FAG"));
        roller = fx.productType(QStringLiteral("c 圆柱滚子轴承"));
        ball = fx.productType(QStringLiteral("a 深沟球轴承"));
        thrust = fx.productType(QStringLiteral("B 推力球轴承"));
        // No code uses this type, so it may not appear for any brand: the category box offers what
        // the brand's codes use, not the whole table of types. The 0 would put it near the top if
        // it did.
        fx.productType(QStringLiteral("0 未使用的类型"));
        seal = fx.suffixType(QStringLiteral("密封"));
        clearance = fx.suffixType(QStringLiteral("Clearance 游隙"));
        design = fx.suffixType(QStringLiteral("design 内部设计"));
        skfCat = fx.origin(QStringLiteral("SKF 综合型录"));
        fagCat = fx.origin(QStringLiteral("FAG 型录"));
        web = fx.origin(QStringLiteral("Web 网页"));
        const QString s = QStringLiteral("后缀");
        // The arguments are code, explanation, brand, prefix or suffix, code category, bearing
        // type and source. SKF gets five codes, FAG one and NSK none, which gives a brand with an
        // empty category box.
        fx.code(QStringLiteral("C3"), QStringLiteral("径向游隙大于普通组。"), skf, s, clearance, ball, skfCat);
        fx.code(QStringLiteral("2Z"), QStringLiteral("两侧金属防尘盖。"), skf, s, seal, ball, skfCat);
        fx.code(QStringLiteral("2RS1"), QStringLiteral("两侧丁腈橡胶密封圈。"), skf, s, seal, ball, web);
        fx.code(QStringLiteral("E"), QStringLiteral("优化内部设计。"), skf, s, design, roller, skfCat);
        fx.code(QStringLiteral("W"), QStringLiteral("不锈钢。"), skf, QStringLiteral("前缀"), design, thrust, skfCat);
        fx.code(QStringLiteral("2RSR"), QStringLiteral("两侧接触式密封。"), fag, s, seal, ball, fagCat);
    }
    int nsk, skf, fag, roller, ball, thrust, seal, clearance, design, skfCat, fagCat, web;
};

struct Page
{
    explicit Page(Fixture& fx)
    {
        // Opening comes after Data has written its rows, so the page starts on a filled database.
        fx.open();
        // The page works on the fixture's data object, so the Fixture must outlive it. The tests
        // declare the Fixture first, and it is destroyed last.
        page = std::make_unique<ClassificationPage>(fx.dm());
        page->resize(609, 508);
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        tabs = page->findChild<QTabWidget*>(QStringLiteral("RzPageControl1"));
        QVERIFY(tabs);
    }

    // The controls of tab k (0, 1, 2) by their names.
    struct Tab
    {
        QComboBox* brand;
        QComboBox* category;
        CodeListView* list;
        QWidget* labels;
        QTextEdit* explanation;
        QLineEdit* code;
    };
    Tab tab(int k) const
    {
        // One row per tab, in the order of the fields of Tab, which the initialiser below depends
        // on. These are the object names set in the page; renaming a control there means changing
        // it here.
        static const char* const names[3][6] = {
            { "cbbBrand", "cbbProductType", "VST_BearingType", "pnlLeft", "redtBearingType", "edtSuffixCode" },
            { "cbbBrand2", "cbbSuffixType", "VST_CodeType", "pnlLeft2", "redtCodeType", "edtSuffixCode2" },
            { "cbbBrand3", "cbbOrigin", "VST_CodeOrigin", "pnlLeft3", "redtCodeOrigin", "edtSuffixCode3" },
        };
        const auto* n = names[k];
        // findChild gives null when the name or the widget type does not match; in debug builds
        // the assertion below stops there instead of at a later use.
        Tab t { page->findChild<QComboBox*>(QLatin1String(n[0])), page->findChild<QComboBox*>(QLatin1String(n[1])),
            page->findChild<CodeListView*>(QLatin1String(n[2])), page->findChild<QWidget*>(QLatin1String(n[3])),
            page->findChild<QTextEdit*>(QLatin1String(n[4])), page->findChild<QLineEdit*>(QLatin1String(n[5])) };
        Q_ASSERT(t.brand && t.category && t.list && t.labels && t.explanation && t.code);
        return t;
    }

    // As a user picks: the item becomes current, then the list reports the pick.
    static void pick(QComboBox* box, const QString& text)
    {
        // The text must match exactly, and an absent item gives -1, which fails the test with the
        // text that was looked for.
        const int index = box->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        box->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt keeps for choices by the user, so the
        // signal is sent by hand. It comes second so that a slot reading the current item finds
        // the new one.
        emit box->activated(index);
    }
    // The brand has to be picked before the category, because that pick fills the category box.
    void show(int k, const QString& brand, const QString& category)
    {
        tabs->setCurrentIndex(k);
        pick(tab(k).brand, brand);
        pick(tab(k).category, category);
    }

    static QStringList items(const QComboBox* box)
    {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    }
    // Rows are read through the model from the top, so the result shows the order after sorting as
    // well.
    static QStringList column(const CodeListView* list, int c)
    {
        QStringList texts;
        for (int r = 0; r < list->rowCount(); ++r)
            texts << list->model()->index(r, c).data().toString();
        return texts;
    }

    std::unique_ptr<ClassificationPage> page;
    // The tab widget is a child of the page and is destroyed with it, so this pointer owns
    // nothing.
    QTabWidget* tabs = nullptr;
};

// The type shared by three SKF codes, C3, 2Z and 2RS1; FAG's 2RSR has it too.
const QString SkfBall = QStringLiteral("a 深沟球轴承");

} // namespace

class TestClassify : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and each data row, so messages left by one do not count in the next.
    void init() { Dialogs::resetForTest(); }

    void startsWithBrandsOnlyAndNothingPicked()
    {
        Fixture fx;
        Data d(fx);
        Page p(fx);
        QCOMPARE(p.tabs->count(), 3);
        QCOMPARE(p.tabs->currentIndex(), 0);
        const QStringList captions { "轴承类型", "代码分类", "代码来源" };
        for (int k = 0; k < 3; ++k) {
            QCOMPARE(p.tabs->tabText(k), captions.at(k));
            const Page::Tab t = p.tab(k);
            // The brands went in as NSK, SKF, FAG and must come out by name. NSK is offered
            // although it has no codes, unlike a category without codes.
            QCOMPARE(Page::items(t.brand), QStringList({ "FAG", "NSK", "SKF" }));
            // The first item must carry the id of FAG, which was stored third, so position and id
            // cannot be confused.
            QCOMPARE(t.brand->itemData(0).toInt(), d.fag);
            QCOMPARE(t.brand->currentIndex(), -1);
            QCOMPARE(t.category->count(), 0);
            QCOMPARE(t.list->rowCount(), 0);
            // isHidden tells whether the panel itself was hidden. isVisible would be false on the
            // two tabs at the back in any case and prove nothing.
            QVERIFY(t.labels->isHidden());
        }
    }

    void categoriesOfTheBrandInLocaleOrder_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QStringList>("categories");
        // Case-blind: "a" before "B" before "c", where the byte order would put "B" first.
        QTest::newRow("bearing types of SKF")
            << 0 << "SKF" << QStringList { "a 深沟球轴承", "B 推力球轴承", "c 圆柱滚子轴承" };
        QTest::newRow("bearing types of FAG") << 0 << "FAG" << QStringList { "a 深沟球轴承" };
        // 2Z and 2RS1 share one category, as E and W do, and each category is offered once.
        QTest::newRow("code categories of SKF")
            << 1 << "SKF" << QStringList { "Clearance 游隙", "design 内部设计", "密封" };
        // The FAG source is missing because no SKF code comes from it.
        QTest::newRow("sources of SKF") << 2 << "SKF" << QStringList { "SKF 综合型录", "Web 网页" };
        QTest::newRow("brand without codes") << 2 << "NSK" << QStringList {};
    }

    void categoriesOfTheBrandInLocaleOrder()
    {
        QFETCH(int, tab);
        QFETCH(QString, brand);
        QFETCH(QStringList, categories);
        Fixture fx;
        Data d(fx);
        Page p(fx);
        // The tab is not brought to the front; the pick must work on its own box whichever tab is
        // showing.
        const Page::Tab t = p.tab(tab);
        Page::pick(t.brand, brand);
        QCOMPARE(Page::items(t.category), categories);
        QCOMPARE(t.category->currentIndex(), -1);
        // Each item carries the id of the name it shows.
        for (int i = 0; i < t.category->count(); ++i) {
            const int id = t.category->itemData(i).toInt();
            // Each tab keeps ids of a different table, so the name is looked up with the function
            // for that table.
            const QString name = tab == 0 ? fx.dm().bearingTypeName(id)
                : tab == 1                ? fx.dm().categoryName(id)
                                          : fx.dm().sourceName(id);
            QCOMPARE(name, t.category->itemText(i));
        }
        // The other tabs are untouched.
        for (int other = 0; other < 3; ++other) {
            if (other != tab)
                QCOMPARE(p.tab(other).category->count(), 0);
        }
    }

    void codesOfOneCategoryInCodeOrder_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QStringList>("codes");
        // FAG's 2RSR has the same bearing type but must stay out, as the list is bound to the
        // picked brand too. 2RS1 stands before 2Z because R comes before Z.
        QTest::newRow("by bearing type") << 0 << SkfBall << QStringList { "2RS1", "2Z", "C3" };
        QTest::newRow("by code category") << 1 << "密封" << QStringList { "2RS1", "2Z" };
        // W is stored as a prefix, the others as suffixes; a source lists both kinds together.
        QTest::newRow("by source") << 2 << "SKF 综合型录" << QStringList { "2Z", "C3", "E", "W" };
    }

    void codesOfOneCategoryInCodeOrder()
    {
        QFETCH(int, tab);
        QFETCH(QString, category);
        QFETCH(QStringList, codes);
        Fixture fx;
        Data d(fx);
        Page p(fx);
        p.show(tab, QStringLiteral("SKF"), category);
        const Page::Tab t = p.tab(tab);
        QCOMPARE(Page::column(t.list, CodeListModel::ColCode), codes);
        // The row number is text with a blank in front, not a bare number.
        QCOMPARE(Page::column(t.list, CodeListModel::ColRowNo).first(), QStringLiteral(" 1"));
        // The first code gets the focus without a click, which is why the details below are
        // already filled.
        QCOMPARE(t.list->focusedRow(), 0);
        QVERIFY(!t.labels->isHidden());
        QVERIFY(t.code->text().startsWith(codes.first() + QStringLiteral(" (")));
        QVERIFY(!t.explanation->toPlainText().isEmpty());
        QVERIFY(Dialogs::takeMessages().isEmpty());
    }

    // Tab 1 leaves the last code's details on display after a brand pick; tabs 2 and 3 empty
    // the explanation but keep the other fields.
    void brandPickEmptiesTheListButNotTheDetails_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("category");
        QTest::addColumn<bool>("keepsExplanation");
        QTest::newRow("bearing type") << 0 << SkfBall << true;
        QTest::newRow("code category") << 1 << "密封" << false;
        QTest::newRow("source") << 2 << "SKF 综合型录" << false;
    }

    void brandPickEmptiesTheListButNotTheDetails()
    {
        QFETCH(int, tab);
        QFETCH(QString, category);
        QFETCH(bool, keepsExplanation);
        Fixture fx;
        Data d(fx);
        Page p(fx);
        p.show(tab, QStringLiteral("SKF"), category);
        const Page::Tab t = p.tab(tab);
        const QString code = t.code->text();
        const QString explanation = t.explanation->toPlainText();
        // If there were no explanation to begin with, keeping it and emptying it would look the
        // same below.
        QVERIFY(!explanation.isEmpty());

        Page::pick(t.brand, QStringLiteral("FAG"));
        // FAG has a code of its own, but the list stays empty until a category is picked.
        QCOMPARE(t.list->rowCount(), 0);
        QCOMPARE(t.code->text(), code);
        QVERIFY(!t.labels->isHidden());
        QCOMPARE(t.explanation->toPlainText(), keepsExplanation ? explanation : QString());
        QCOMPARE(t.category->currentIndex(), -1);
    }

    // A code without a bearing type offers an item with id 0 and no name; picking it finds
    // nothing, as no code is stored with the id 0.
    void nullCategoryGivesAnEmptyItemThatListsNothing_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("keepsDetails");
        QTest::newRow("bearing type") << 0 << "id_product_type" << true;
        QTest::newRow("code category") << 1 << "id_suffix_type" << false;
        QTest::newRow("source") << 2 << "id_suffix_origin" << false;
    }

    void nullCategoryGivesAnEmptyItemThatListsNothing()
    {
        QFETCH(int, tab);
        QFETCH(QString, column);
        QFETCH(bool, keepsDetails);
        Fixture fx;
        Data d(fx);
        // Changed before the page opens the database, so C3 has no category from the start.
        fx.exec(QStringLiteral("UPDATE t_suffixs SET %1 = NULL WHERE suffix_code = 'C3';").arg(column));
        Page p(fx);
        const Page::Tab t = p.tab(tab);
        Page::pick(t.brand, QStringLiteral("SKF"));
        // The empty name sorts before all others, so the item is the first; the real categories
        // begin at index 1.
        QCOMPARE(t.category->itemText(0), QString());
        QCOMPARE(t.category->itemData(0).toInt(), 0);

        // Show a code first, so there are details to keep or hide.
        Page::pick(t.category, t.category->itemText(1));
        QVERIFY(t.list->rowCount() > 0);
        const QString code = t.code->text();

        // The same two steps as in pick, but by position, since this item has no text to look for.
        t.category->setCurrentIndex(0);
        emit t.category->activated(0);
        QCOMPARE(t.list->rowCount(), 0);
        QCOMPARE(t.explanation->toPlainText(), QString());
        // The explanation is emptied on all three tabs, but only the first leaves the panel in
        // view. The code field keeps its text even where the panel around it is hidden.
        QCOMPARE(!t.labels->isHidden(), keepsDetails);
        QCOMPARE(t.code->text(), code);
    }

    // A category id with no row of names is offered without a name, and one with the id 0 takes
    // the name of 0 for the codes without a category too, as a lookup by id gives them.
    void categoryNamesFollowTheirIds_data() { nullCategoryGivesAnEmptyItemThatListsNothing_data(); }

    void categoryNamesFollowTheirIds()
    {
        // The rows come from the test above; its third column, keepsDetails, is not needed here.
        QFETCH(int, tab);
        QFETCH(QString, column);
        Fixture fx;
        Data d(fx);
        const QString table = column == QLatin1String("id_product_type") ? QStringLiteral("t_product_type")
            : column == QLatin1String("id_suffix_type")                  ? QStringLiteral("t_suffix_type")
                                                                         : QStringLiteral("t_suffix_origin");
        // The name column is called like the id column without its prefix: id_product_type gives
        // product_type.
        const QString name = QString(column).remove(QStringLiteral("id_"));
        // This makes two cases in one brand: C3 points to id 99, which has no row of names, and
        // 2RS1 has no category while the id 0 does have a name.
        fx.exec(QStringLiteral("UPDATE t_suffixs SET %1 = 99 WHERE suffix_code = 'C3';").arg(column));
        fx.exec(QStringLiteral("UPDATE t_suffixs SET %1 = NULL WHERE suffix_code = '2RS1';").arg(column));
        fx.exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (0, '未归类');").arg(table, column, name));
        Page p(fx);
        const Page::Tab t = p.tab(tab);
        Page::pick(t.brand, QStringLiteral("SKF"));
        QMap<int, QString> items;
        for (int k = 0; k < t.category->count(); ++k)
            items.insert(t.category->itemData(k).toInt(), t.category->itemText(k));
        // The default "missing" tells an item without a name from no item at all: if 99 were not
        // offered, the comparison would fail instead of passing on an empty text.
        QCOMPARE(items.value(99, QStringLiteral("missing")), QString());
        QCOMPARE(items.value(0), QStringLiteral("未归类"));
    }

    void tabsKeepTheirOwnState()
    {
        Fixture fx;
        Data d(fx);
        Page p(fx);
        // Both tabs get a full pick, with different brands, before the first is shown again; its
        // list and brand must be the same as before.
        p.show(0, QStringLiteral("SKF"), SkfBall);
        p.show(2, QStringLiteral("FAG"), QStringLiteral("FAG 型录"));
        p.tabs->setCurrentIndex(0);
        QCOMPARE(Page::column(p.tab(0).list, CodeListModel::ColCode), QStringList({ "2RS1", "2Z", "C3" }));
        QCOMPARE(p.tab(0).brand->currentText(), QStringLiteral("SKF"));
        QCOMPARE(Page::column(p.tab(2).list, CodeListModel::ColCode), QStringList({ "2RSR" }));
        // Tab 1 was not brought to the front here, so nothing has been listed on it.
        QCOMPARE(p.tab(1).list->rowCount(), 0);
    }

    // A tab shown for the first time takes the brand of the tab before it, its categories read as
    // if picked there; a tab with a brand of its own keeps it.
    void brandGoesAlongToAFreshTab_data()
    {
        QTest::addColumn<int>("ownTab"); // a tab given FAG first, -1 for none
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("picked"); // empty: nothing picked there
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("expected"); // empty: no brand
        QTest::newRow("types to categories") << -1 << 0 << "SKF" << 1 << "SKF";
        QTest::newRow("sources to types") << -1 << 2 << "FAG" << 0 << "FAG";
        QTest::newRow("nothing picked") << -1 << 0 << "" << 2 << "";
        // Tab 2 gets FAG first, then SKF is picked on tab 0. Back on tab 2 the brand must still be
        // FAG, not the SKF of the tab just left.
        QTest::newRow("tab with its own brand") << 2 << 0 << "SKF" << 2 << "FAG";
    }

    void brandGoesAlongToAFreshTab()
    {
        QFETCH(int, ownTab);
        QFETCH(int, from);
        QFETCH(QString, picked);
        QFETCH(int, to);
        QFETCH(QString, expected);
        Fixture fx;
        Data d(fx);
        Page p(fx);
        if (ownTab >= 0)
            p.show(ownTab, QStringLiteral("FAG"), QStringLiteral("FAG 型录"));
        p.tabs->setCurrentIndex(from);
        if (!picked.isEmpty())
            Page::pick(p.tab(from).brand, picked);
        p.tabs->setCurrentIndex(to);
        const Page::Tab t = p.tab(to);
        QCOMPARE(t.brand->currentText(), expected);
        if (expected.isEmpty()) {
            QCOMPARE(t.category->count(), 0);
            return;
        }
        // A tab with its own brand keeps its list as well, not only the text in the brand box.
        if (ownTab == to)
            QCOMPARE(Page::column(t.list, CodeListModel::ColCode), QStringList({ "2RSR" }));
        // The same categories as picking the brand on that tab gives.
        const QStringList carried = Page::items(t.category);
        QVERIFY(!carried.isEmpty());
        Page::pick(t.brand, expected);
        QCOMPARE(carried, Page::items(t.category));
        QVERIFY(Dialogs::takeMessages().isEmpty());
    }

    void newCategoryDropsTheSortGlyph()
    {
        Fixture fx;
        Data d(fx);
        Page p(fx);
        p.show(1, QStringLiteral("SKF"), QStringLiteral("密封"));
        const Page::Tab t = p.tab(1);
        t.list->headerClicked(CodeListModel::ColCode, Qt::LeftButton);
        // The second click turns the order round: 2RS1, 2Z becomes 2Z, 2RS1.
        t.list->headerClicked(CodeListModel::ColCode, Qt::LeftButton);
        QCOMPARE(Page::column(t.list, CodeListModel::ColCode), QStringList({ "2Z", "2RS1" }));
        QCOMPARE(t.list->header()->sortIndicatorSection(), int(CodeListModel::ColCode));

        Page::pick(t.category, QStringLiteral("design 内部设计"));
        // The new codes come in plain code order. Had the descending sort stayed in force, W would
        // stand before E.
        QCOMPARE(Page::column(t.list, CodeListModel::ColCode), QStringList({ "E", "W" }));
        QCOMPARE(t.list->sortColumn(), int(CodeListView::NoColumn));
        // Either value means that no column shows the glyph: a negative section, or one past the
        // last column.
        QVERIFY(t.list->header()->sortIndicatorSection() < 0
            || t.list->header()->sortIndicatorSection() >= CodeListModel::ColumnCount);
    }

    void databaseErrorIsReportedAndTheListRepaintsAgain()
    {
        Fixture fx;
        Data d(fx);
        Page p(fx);
        p.show(0, QStringLiteral("SKF"), SkfBall);
        // Renamed only after the page has loaded its brands and one list, so the next pick is the
        // first query to fail.
        fx.exec(QStringLiteral("ALTER TABLE t_suffixs RENAME TO t_gone;"));
        const Page::Tab t = p.tab(0);
        Page::pick(t.category, QStringLiteral("B 推力球轴承"));
        const auto messages = Dialogs::takeMessages();
        // One failed pick gives one message, not one for each step that could not go on.
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().icon, QMessageBox::Critical);
        // The message must name the missing table, so the database's own error text has to reach
        // the user.
        QVERIFY(messages.first().text.contains(QStringLiteral("t_suffixs")));
        // A list left with updates switched off by the failed load would no longer repaint, even
        // after a later pick succeeds.
        QVERIFY(t.list->updatesEnabled());
        // The categories of a brand come from the same table, so this pick fails as well.
        // takeMessages has already removed the first message, so a count of one means one new
        // report.
        Page::pick(t.brand, QStringLiteral("FAG"));
        QCOMPARE(Dialogs::takeMessages().size(), 1);
        QVERIFY(p.page->isVisible());
    }
};

KELVARION_TEST_MAIN(TestClassify)
#include "test_classify.moc"
