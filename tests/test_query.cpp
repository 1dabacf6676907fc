/*
 * Drives the query page through its own widgets on a database made anew for each test, and reads
 * back the list, the details, the messages and the focus. A test creates a Fixture, fills it if it
 * needs records, and then makes a Page, which opens the database and shows the window. Page::run
 * types a key and clicks the search button; runByMeaning also waits for the searched signal, since
 * such a search may finish after the click has returned. Dialogs collects the messages and hands
 * dialogs to a handler; its state is shared, so init resets it first.
 */
#include "codelist/codedetailspanel.h"
#include "codelist/codelistview.h"
#include "data/codedatabase.h"
#include "data/errors.h"
#include "fixture.h"
#include "editor/recordeditor.h"
#include "lookup/querypage.h"
#include "search/meaningindex.h"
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

namespace {

// The page on a fixture database, shown and active so that focus behaves as for a user.
struct Page
{
    // The fixture has to be created, and filled where records matter, before this runs: it opens
    // the database, and the page lists what is there at once. The Fixture must also outlive the
    // Page, which works on what dm() returns; the tests declare it first, so it is destroyed last.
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

    // Reads the text as displayed, in the present order of the list, so the effect of a header
    // sort shows as well. The tests use column 0 for the running number, 1 for the code and 2 for
    // the brand.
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
            result << list->row(r).idSuffix;
        return result;
    }
    // isHidden() tells whether the panel itself was hidden, whatever the state of its parents;
    // isVisible() would also be false while the page is not on show.
    bool detailsShown() const { return !labels->isHidden() && !fields->isHidden(); }
    // Replaces the key and leaves brand and mode as they are. A search by code is listed when this
    // returns; one by meaning may not be, and then needs runByMeaning.
    void run(const QString& text)
    {
        key->setText(text);
        QTest::mouseClick(search, Qt::LeftButton);
    }
    // A search by meaning is listed once the index is built; the event loop runs meanwhile.
    void runByMeaning(const QString& text)
    {
        // The spy must exist before the click, or a search that is listed within the click would
        // be missed.
        QSignalSpy listed(page.get(), &QueryPage::searched);
        run(text);
        // With the index ready the signal has already come, and wait() would look for a second one
        // until it timed out. The limit is 300000 ms, five minutes.
        if (listed.isEmpty())
            QVERIFY(listed.wait(300000));
        QCOMPARE(listed.size(), 1);
    }
    // sectionViewportPosition() gives the left edge of the section with scrolling counted in; 8
    // pixels further right keeps the click clear of the border, where a press would start a
    // resize.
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

// Qt Test runs the private slots as tests. One whose name ends in _data supplies rows for the test
// of the same name, which then runs once for each row, with init() before it and a fixture of its
// own.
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
        // The sample has at least six codes of its own (2Z, ZZ, 2RS1, 2RSR and C3 twice), so with
        // these 95 the table holds more than 100 and the start list has to be cut.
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
                    .startsWith(p.list->row(0).code));

        QStringList items;
        for (int k = 0; k < p.brand->count(); ++k)
            items << p.brand->itemText(k);
        // The brands stand in order of name after the entry for all of them. FAG is at index 1
        // with id 2, so an index is not an id; the id is in the item data, which the first entry
        // lacks.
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
        // A visible mark need not be painted as it should, so the picture is checked too: the
        // pixel at half width, in the second row from the top, lies on the frame.
        const QImage brandShot = p.brand->grab().toImage();
        QCOMPARE(brandShot.pixelColor(brandShot.width() / 2, 1), p.brand->palette().color(QPalette::Highlight));
        p.key->setFocus();
        QVERIFY(mark->isHidden());
        p.brand->setFocus();
        auto* tabs = p.page->findChild<QTabWidget*>(QStringLiteral("RzPageControl1"));
        QCOMPARE(tabs->count(), 1);
        QCOMPARE(tabs->tabText(0), QStringLiteral("代码查询"));
    }

    // At the start an empty list still keeps the details panels, with an empty code field, whereas
    // a search that finds nothing hides them. The brand list keeps its entry for all brands.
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

    // The key field, the brand list and the mode buttons make the search; the list shows what it
    // found (code and brand here) numbered, with the first row selected and its details below,
    // or nothing and no details.
    void search_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("brandName");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("fuzzy, every brand") << "c3" << "rbFuzzy" << "全部品牌" << QStringList { "C3 SKF", "C3 FAG" };
        QTest::newRow("exact") << "2z" << "rbExact" << "全部品牌" << QStringList { "2Z SKF" };
        QTest::newRow("one brand") << "2" << "rbFuzzy" << "FAG" << QStringList { "2RSR FAG" };
        // Blanks at the ends go and full-width characters count as their plain forms, so this key
        // is C3; of the two C3 codes the brand leaves one.
        QTest::newRow("as typed, full width") << " Ｃ３ " << "rbExact" << "SKF" << QStringList { "C3 SKF" };
        // The exact mode wants the whole code: 2r is the start of 2RS1 and 2RSR but not a code
        // itself.
        QTest::newRow("nothing found") << "2r" << "rbExact" << "全部品牌" << QStringList {};
    }

    void search()
    {
        QFETCH(QString, key);
        QFETCH(QString, mode);
        QFETCH(QString, brandName);
        QFETCH(QStringList, rows);
        Fixture fx;
        fx.create();
        fx.populateSample();
        Page p(fx);
        p.brand->setCurrentIndex(p.brand->findText(brandName));
        p.page->findChild<QRadioButton*>(mode)->setChecked(true);
        // Made after brand and mode are set, so that the count below covers the click on the
        // button alone.
        QSignalSpy searched(p.page.get(), &QueryPage::searched);
        p.run(key);

        QStringList shown;
        for (int r = 0; r < p.list->rowCount(); ++r)
            shown << p.column(1).at(r) + u' ' + p.column(2).at(r);
        QCOMPARE(shown, rows);
        QCOMPARE(searched.size(), 1);
        QCOMPARE(searched.first().first().toInt(), rows.size());
        QVERIFY(Dialogs::takeMessages().isEmpty());
        QCOMPARE(p.detailsShown(), !rows.isEmpty());
        if (rows.isEmpty())
            return;
        QCOMPARE(p.column(0).first(), QStringLiteral(" 1"));
        QCOMPARE(p.list->focusedRow(), 0);
        QCOMPARE(p.list->selectionModel()->selectedRows().size(), 1);
    }

    // A key in Chinese lists what the meaning index finds, of the brand chosen, and marks the
    // words where they stand in the explanation; a search by code afterwards marks nothing.
    void searchByMeaning()
    {
        Fixture fx;
        fx.create();
        fx.populateSample();
        Page p(fx);
        p.run(QStringLiteral("2Z")); // an earlier search leaves nothing behind
        p.brand->setCurrentIndex(p.brand->findText(QStringLiteral("NSK")));
        p.runByMeaning(QStringLiteral("防尘盖"));
        QCOMPARE(p.column(1), (QStringList { "ZZ" }));
        QVERIFY(p.detailsShown());
        auto* explanation = p.page->findChild<QTextEdit*>(QStringLiteral("redtMain"));
        QTextCursor cursor(explanation->document());
        // charFormat() describes the character before the cursor, so the cursor goes one past the
        // start of the word to read the format of its first character.
        cursor.setPosition(explanation->toPlainText().indexOf(QStringLiteral("防尘盖")) + 1);
        QVERIFY(cursor.charFormat().hasProperty(QTextFormat::BackgroundBrush));
        QVERIFY(cursor.charFormat().background().color() != QColor(Qt::transparent));

        p.brand->setCurrentIndex(0);
        p.runByMeaning(QStringLiteral("防尘盖"));
        QCOMPARE(p.column(1), (QStringList { "2Z", "ZZ" }));
        p.run(QStringLiteral("2Z"));
        QVERIFY(!QTextCursor(explanation->document()).charFormat().hasProperty(QTextFormat::BackgroundBrush));
        p.runByMeaning(QStringLiteral("陶瓷"));
        QCOMPARE(p.list->rowCount(), 0);
        QVERIFY(!p.detailsShown());
        QCOMPARE(p.list->emptyText(), QStringLiteral("未找到与“陶瓷”匹配的代码"));
        QVERIFY(Dialogs::takeMessages().isEmpty());
    }

    // A search by meaning asked while the index is built does not wait for it: the list says
    // how far the build is, the window stays in use, and the codes are listed when it is done.
    // A search asked meanwhile takes the place of the one that waits.
    void searchingBeforeTheIndexIsBuilt_data()
    {
        QTest::addColumn<QString>("then"); // typed while the index is built; empty: nothing
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("waits for the index") << "" << "rbFuzzy" << QStringList { "2Z", "ZZ" };
        QTest::newRow("a search by code meanwhile") << "c3" << "rbFuzzy" << QStringList { "C3", "C3" };
        QTest::newRow("another search by meaning") << "密封圈" << "rbFuzzy" << QStringList { "2RSR", "2RS1" };
        // The decoder lists the whole designation and then its parts: 6205-2RS1 gives itself, 6205
        // and 2RS1.
        QTest::newRow("a decoding meanwhile") << "6205-2RS1" << "rbReverse"
                                              << QStringList { "6205-2RS1", "6205", "2RS1" };
    }

    void searchingBeforeTheIndexIsBuilt()
    {
        QFETCH(QString, then);
        QFETCH(QString, mode);
        QFETCH(QStringList, codes);
        Fixture fx;
        fx.create();
        fx.populateSample();
        Page p(fx);
        MeaningIndex index(fx.dm().connection(), fx.dm().keys());
        p.page->setMeaningIndex(&index);
        QSignalSpy built(&index, &MeaningIndex::finished);
        QSignalSpy listed(p.page.get(), &QueryPage::searched);
        p.run(QStringLiteral("防尘盖"));
        // The click has returned while the build still runs, so the search did not block. Until a
        // result is listed, no searched signal may come.
        QVERIFY(index.isBuilding());
        QCOMPARE(p.list->rowCount(), 0);
        QVERIFY(p.list->emptyText().startsWith(QStringLiteral("正在建立说明索引，请稍候……")));
        QVERIFY(listed.isEmpty());
        // Asked while the first search waits. The single listing checked below must be this one:
        // after c3 the codes are C3 and C3, not 2Z and ZZ.
        if (!then.isEmpty()) {
            p.page->findChild<QRadioButton*>(mode)->setChecked(true);
            p.run(then);
        }
        QVERIFY(built.wait(300000));
        // finished() may reach the spy before the page has listed its codes, so the count is
        // polled. It is 1 even where two searches were asked.
        QTRY_COMPARE(listed.size(), 1);
        QCOMPARE(p.column(1), codes);
        QVERIFY(!p.list->emptyText().startsWith(QStringLiteral("正在建立说明索引")));
        // Nothing waits any more: a later build lists nothing of its own accord.
        fx.dm().setSetting(QStringLiteral("PROMPT_BEFORE_EXIT"), QStringLiteral("-1"));
        // The setting written above plays no part in the checks; it is a write to the database
        // before this second start(), after which the index must be building again.
        index.start();
        QVERIFY(index.isBuilding());
        QVERIFY(built.wait(300000));
        QCOMPARE(listed.size(), 1);
        QCOMPARE(p.column(1), codes);
        QVERIFY(Dialogs::takeMessages().isEmpty());
    }

    // A build that fails is reported once, and the list no longer says it is waiting.
    void aFailedIndexBuildIsReported()
    {
        Fixture fx;
        fx.create();
        fx.populateSample();
        Page p(fx);
        // The build reads this table, so it fails once the name is gone, and the message names it.
        fx.dm().connection().execute(QStringLiteral("ALTER TABLE t_suffix_origin RENAME TO t_suffix_origin_gone;"));
        MeaningIndex index(fx.dm().connection(), fx.dm().keys());
        p.page->setMeaningIndex(&index);
        QSignalSpy built(&index, &MeaningIndex::finished);
        p.run(QStringLiteral("防尘盖"));
        QVERIFY(built.wait(300000));
        const QList<Dialogs::MessageRequest> messages = Dialogs::takeMessages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().text.contains(QStringLiteral("t_suffix_origin")), qPrintable(messages.first().text));
        QCOMPARE(p.list->rowCount(), 0);
        QCOMPARE(p.list->emptyText(), QString());
    }

    // The index is built once; an explanation saved afterwards is found by its new words.
    void meaningSearchSeesLaterChanges()
    {
        Fixture fx;
        fx.create();
        fx.populateSample();
        Page p(fx);
        // This search gets the index built. The changes below go to the database directly, past
        // the page, and the next search has to take them in.
        p.runByMeaning(QStringLiteral("防尘盖"));
        QCOMPARE(p.column(1), (QStringList { "2Z", "ZZ" }));
        SqliteDatabase& db = fx.dm().connection();
        auto update = db.prepare(QStringLiteral("UPDATE t_suffixs SET descriptions = ? WHERE suffix_code = 'C3'"));
        // Explanations are stored in protected form, so the new text goes through protect() before
        // it is bound. Both C3 records get it.
        update.bindText(1, fx.protect(QStringLiteral("游隙大，适合带防尘盖的高速轴承。")));
        update.step();
        db.execute(QStringLiteral("DELETE FROM t_suffixs WHERE suffix_code = 'ZZ'"));
        p.runByMeaning(QStringLiteral("防尘盖"));
        QCOMPARE(p.column(1), (QStringList { "2Z", "C3", "C3" }));
        QCOMPARE(p.column(2), (QStringList { "SKF", "SKF", "FAG" }));
        QVERIFY(Dialogs::takeMessages().isEmpty());
    }

    // A save that finds the file held by another program fails and says so; the editor stays
    // open with what the user typed, and the same save goes through once the file is free.
    void aSaveRefusedByALockKeepsWhatWasTyped()
    {
        Fixture fx;
        fx.create();
        fx.populateSample();
        Page p(fx);
        p.run(QStringLiteral("c3"));
        // A second connection to the same file plays the other program, so its lock works against
        // the page's own connection.
        auto other = fx.dm().connection().sibling();
        other->open();
        bool checked = false;
        Dialogs::setModalHandler([&](QDialog* dialog) {
            auto* editor = qobject_cast<RecordEditor*>(dialog);
            if (!editor)
                return int(QDialog::Rejected);
            editor->edtSuffix()->setText(QStringLiteral("C3L"));
            editor->mmoSuffixDescription()->setPlainText(QStringLiteral("改过的说明。"));
            // The lock is taken after the editor has been filled, so it is the save that meets it
            // and not the reading of the record.
            other->execute(QStringLiteral("BEGIN EXCLUSIVE;"));
            editor->btnOK()->click();
            // QCOMPARE and QVERIFY leave the enclosing function with a plain return, which the
            // handler cannot do as it returns an int. A failed check in this lambda skips the
            // rest, the lock is still released below, and checked stays false.
            [&] {
                const QList<Dialogs::MessageRequest> messages = Dialogs::takeMessages();
                QCOMPARE(messages.size(), 1);
                QVERIFY2(messages.first().text.contains(QStringLiteral("正被其他程序锁定")), qPrintable(messages.first().text));
                QVERIFY(editor->isVisible());
                QCOMPARE(editor->edtSuffix()->text(), QStringLiteral("C3L"));
                QCOMPARE(editor->mmoSuffixDescription()->toPlainText(), QStringLiteral("改过的说明。"));
                checked = true;
            }();
            other->execute(QStringLiteral("COMMIT;"));
            editor->btnOK()->click();
            return editor->result();
        });
        p.page->editRecord();
        QVERIFY(checked);
        QVERIFY(Dialogs::takeMessages().isEmpty());
        QCOMPARE(p.column(1).first(), QStringLiteral("C3L"));
        p.exact->setChecked(true);
        // One row, although two records had the code C3 before: the other one has not been
        // renamed.
        p.run(QStringLiteral("C3L"));
        QCOMPARE(p.list->rowCount(), 1);
    }

    // A key that finds nothing and looks like a whole designation is offered to the decoder.
    void emptyResultOffersToDecode_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("offered");
        QTest::newRow("a designation") << "6205-2RSX" << true;
        QTest::newRow("a code") << "QQQ" << false;
    }

    void emptyResultOffersToDecode()
    {
        QFETCH(QString, key);
        QFETCH(bool, offered);
        Fixture fx;
        fx.create();
        fx.populateSample();
        Page p(fx);
        p.run(key);
        QCOMPARE(p.list->rowCount(), 0);
        QVERIFY(p.list->emptyText().startsWith(QStringLiteral("未找到与“%1”匹配的代码").arg(key)));
        // The offer is recognised by this word in the empty text; the first part of the text is
        // the same with or without it.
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
        // A search that runs drops the header sort. Sorting by brand first therefore exposes even
        // a search that would list the same records again.
        p.clickHeader(2);
        const QList<int> before = p.ids();
        p.run(key);
        QCOMPARE(p.ids(), before);
        QCOMPARE(p.list->sortColumn(), 2);
        QCOMPARE(p.list->header()->sortIndicatorSection(), 2);
        QVERIFY(p.detailsShown());
        QVERIFY(Dialogs::takeMessages().isEmpty());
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
        // A key press counts as the user's pick and emits activated(), which setCurrentIndex() in
        // the other tests does not.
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
        // The search button is not touched: the change of mode searches with the key in the field.
        // 2r is not a whole code, so the exact mode empties the list, and the fuzzy one brings
        // list and details back.
        QTest::mouseClick(p.exact, Qt::LeftButton);
        QCOMPARE(p.list->rowCount(), 0);
        QVERIFY(!p.detailsShown());
        QTest::mouseClick(p.fuzzy, Qt::LeftButton);
        QCOMPARE(p.column(1), QStringList({ "2RS1", "2RSR" }));
        QVERIFY(p.detailsShown());
    }

    // At the design width the search row is where it always was; a wider page gives the key
    // field the extra width (to a limit) and moves what stands right of it along.
    void keyFieldWidensWithThePage_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("keyWidth");
        QTest::newRow("design width") << 609 << 130;
        // The page is 709 - 609 = 100 pixels wider, and the key field takes them all: 130 + 100 =
        // 230.
        QTest::newRow("wider") << 709 << 230;
        // Without the limit this would be 130 + 991 = 1121.
        QTest::newRow("much wider") << 1600 << 400;
    }
    void keyFieldWidensWithThePage()
    {
        QFETCH(int, width);
        QFETCH(int, keyWidth);
        Fixture fx;
        fx.create();
        fx.populateSample();
        Page p(fx);
        p.page->resize(width, 508);
        QTRY_COMPARE(p.key->width(), keyWidth);
        QCOMPARE(p.key->geometry().topLeft(), QPoint(255, 15));
        // right() is the last pixel inside the field, 255 + 130 - 1 = 384 at the design width, so
        // the button starts at 385, flush with it. The three modes then follow at 455, 500 and
        // 545.
        QCOMPARE(p.search->x(), p.key->geometry().right() + 1);
        const auto* reverse = p.page->findChild<QRadioButton*>(QStringLiteral("rbReverse"));
        QCOMPARE(p.fuzzy->x(), p.search->x() + 70);
        QCOMPARE(p.exact->x(), p.fuzzy->x() + 45);
        QCOMPARE(reverse->x(), p.exact->x() + 45);
        QVERIFY(reverse->geometry().right() < p.page->findChild<QWidget*>(QStringLiteral("pnlTop"))->width());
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
        // Showing the page reads the brands again. With the table renamed while the page is
        // hidden, that reading fails, and the four old entries stay.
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

// Q_OBJECT stands in a .cpp file here, so the code that moc generates has to be included after the
// class, or the program does not link.
KELVARION_TEST_MAIN(TestQuery)
#include "test_query.moc"
