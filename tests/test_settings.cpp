/*
 * Tests the settings page, its four reference lists and the input box against a fixture database,
 * driving them through the widgets' own controls. Most tests build a Host, which fills the
 * database, opens it and puts the page in a window. They then show a tab, which makes the page
 * read its data, and compare the widgets with what SQL reads back. Modal boxes and messages go
 * through the Dialogs hooks, so an answer must be set up before the command that needs it; the
 * messages are taken afterwards. The last two tests call the input box directly, without a page or
 * database.
 */
#include "data/codedatabase.h"
#include "fixture.h"
#include "settings/settingspage.h"
#include "settings/referencelistview.h"
#include "testmain.h"
#include "ui/inputquery.h"

#include <QCheckBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

namespace {

// Parallel to BoxNames: the key at index k belongs to the check box at index k. Tests use one
// index for both, so a new flag has to go into both arrays at the same position.
const QStringList FlagKeys { "PROMPT_BEFORE_EXIT", "OPEN_QUERY_FORM_FIRST", "PROMPT_UPDATE_DATABASE" };
const char* const BoxNames[] = { "chkPromptBeforeExit", "chkOpenQueryFormFirst", "chkDatabaseUpdate" };
// The title expected on both the warnings and the delete question.
const QString Caption = QStringLiteral("程序提示");
// The expected text is compared whole, so the carriage return before the bracketed name is part of
// the check.
const QString InUse = QStringLiteral("该记录已被其他数据表引用，不能删除！\r[ %1 ]");
// The list's own subject, then the row's name.
const QString DeleteQuestion = QStringLiteral("您确定要删除这条%1记录吗？\r[ %2 ]");

// Reference entries and codes. Brands in the database's order: FAG, NSK, SKF, Timken, nachi; in
// the user's locale nachi comes right after FAG. NSK has 1,234 codes; nachi and Timken none.
struct Ids
{
    // Ids as the fixture gave them on insertion, not in display order. Tests use them to build SQL
    // and to find a brand in a list ordered by id.
    int skf, fag, nsk, nachi, timken, ball, roller, seal, clearance, skfCat, fagCat;
};

// Must run before the page first reads the lists. The insertion order matters too:
// brandsInDatabase() lists brands by id, so it gives SKF, FAG, NSK, nachi, Timken, while the page
// shows FAG first.
Ids populate(Fixture& fx)
{
    Ids id {};
    id.skf = fx.brand(QStringLiteral("SKF"));
    id.fag = fx.brand(QStringLiteral("FAG"));
    id.nsk = fx.brand(QStringLiteral("NSK"));
    id.nachi = fx.brand(QStringLiteral("nachi"));
    id.timken = fx.brand(QStringLiteral("Timken"));
    id.ball = fx.productType(QStringLiteral("深沟球轴承"));
    id.roller = fx.productType(QStringLiteral("圆柱滚子轴承"));
    id.seal = fx.suffixType(QStringLiteral("密封与防尘"));
    id.clearance = fx.suffixType(QStringLiteral("游隙"));
    id.skfCat = fx.origin(QStringLiteral("SKF 综合型录"));
    id.fagCat = fx.origin(QStringLiteral("FAG 型录"));
    const QString suffix = QStringLiteral("后缀");
    // Three codes for SKF. C3 is used again for FAG below, so one code text may stand under two
    // brands and has to be counted for each of them.
    for (const char* code : { "2Z", "2RS1", "C3" })
        fx.code(QLatin1String(code), QStringLiteral("说明"), id.skf, suffix, id.seal, id.ball, id.skfCat);
    for (const char* code : { "C3", "2RSR" })
        fx.code(QLatin1String(code), QStringLiteral("说明"), id.fag, suffix, id.clearance, id.roller, id.fagCat);
    // One recursive statement makes N1 to N1234 instead of 1,234 separate inserts. They share the
    // category and bearing type of the SKF codes, so those two entries count 3 + 1234 = 1237.
    // Their source is 0, which belongs to no entry, so the SKF source still counts 3.
    fx.exec(QStringLiteral("INSERT INTO t_suffixs (suffix_code, id_brand, position, id_suffix_type, id_product_type, "
                           "id_suffix_origin) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                           "1234) SELECT 'N' || i, %1, '后缀', %2, %3, 0 FROM n;")
                .arg(id.nsk)
                .arg(id.seal)
                .arg(id.ball));
    return id;
}

// Answers the input boxes in turn, through the dialog's own controls: a text is typed and OK
// clicked, no text clicks Cancel. Records what each box showed.
struct InputAnswers
{
    // Taken from the front, one for each box that opens. When the list runs out the box is
    // cancelled, so a command that asks again and again still comes to an end.
    QList<std::optional<QString>> answers;
    // These grow over the whole test and are not cleared between commands, so a later check sees
    // the boxes of earlier commands as well.
    QStringList captions, prompts, shownValues;

    // The handler keeps a pointer to this object, so the object has to outlive every command that
    // may open a box. Answers can be replaced later without installing again.
    void install()
    {
        Dialogs::setModalHandler([this](QDialog* dialog) {
            captions << dialog->windowTitle();
            // The controls are found by object name and used without a null check, so renaming one
            // in the dialog breaks these tests.
            prompts << dialog->findChild<QLabel*>(QStringLiteral("lblPrompt"))->text();
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("edtValue"));
            // Read before the answer is typed, so this is the value the box opened with.
            shownValues << edit->text();
            const std::optional<QString> answer = answers.isEmpty() ? std::nullopt : answers.takeFirst();
            if (answer)
                edit->setText(*answer);
            // Clicking the button runs the dialog's own accept or reject path, and that is what
            // sets the result returned below.
            dialog->findChild<QPushButton*>(answer ? QStringLiteral("btnOK") : QStringLiteral("btnCancel"))->click();
            return dialog->result();
        });
    }
};

// The settings page on a small fixture database, in a window the size of the main window's
// content area.
struct Host
{
    // Pass false for a database without the reference entries and codes; id then stays all zero.
    explicit Host(bool populated = true)
    {
        fx.create();
        if (populated)
            id = populate(fx);
        // The data is written first and the database opened afterwards, so the page gets a data
        // manager that is ready when it is constructed.
        fx.open();
        page = new SettingsPage(fx.dm());
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        // Adding the page to the window's layout makes the window its parent, so the window
        // deletes it and the raw pointer needs no delete.
        layout->addWidget(page);
        window.resize(609, 508);
    }

    // The page reads its flags when it becomes visible, so settings a test wants to see at first
    // sight must be stored before this call. A failed wait marks the test as failed but returns
    // only from this helper.
    void show()
    {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    // Looks up by object name and gives null when no such box exists.
    QCheckBox* box(int k) const { return page->findChild<QCheckBox*>(QLatin1String(BoxNames[k])); }
    ReferenceListView* list(const QString& name) const { return page->findChild<ReferenceListView*>(name); }
    // Shows the tab that holds the list and gives the list.
    ReferenceListView* showList(const QString& name)
    {
        ReferenceListView* l = list(name);
        // The change of tab is what loads the list. If the tab is already current nothing is shown
        // anew, so a test that wants a reload has to go to another tab first.
        page->pages()->setCurrentWidget(page->findChild<QWidget*>(l->config().sheetName));
        return l;
    }
    // The command buttons are hidden, where a simulated mouse click would not reach them. click()
    // works on a hidden button as long as it is enabled.
    void command(const QString& name) const { page->findChild<QToolButton*>(name)->click(); }

    // Reads past the page, straight from the table, so a test can tell what was written from what
    // the box shows.
    QString stored(const QString& key) const
    {
        auto stmt = fx.dm().connection().prepare(QStringLiteral("SELECT value FROM t_settings WHERE settings=?"));
        stmt.bindText(1, key);
        stmt.step();
        return stmt.columnText(0);
    }
    // In the order of FlagKeys, so the result compares directly with a list of three expected
    // values.
    QStringList storedFlags() const
    {
        QStringList values;
        for (const QString& key : FlagKeys)
            values << stored(key);
        return values;
    }
    // Gives the texts as displayed, from top to bottom: a count comes out as "1,234", not as a
    // number.
    QStringList column(const ReferenceListView* l, int c) const
    {
        QStringList texts;
        for (int r = 0; r < l->rowCount(); ++r)
            texts << l->model()->index(r, c).data().toString();
        return texts;
    }
    QStringList names(const ReferenceListView* l) const { return column(l, ReferenceListModel::ColName); }
    // Ordered by id, that is by insertion, and so independent of how the list is sorted. Inserted
    // brands are expected at the end.
    QStringList brandsInDatabase() const
    {
        QStringList names;
        auto stmt = fx.dm().connection().prepare(QStringLiteral("SELECT brand FROM t_brands ORDER BY id_brand"));
        while (stmt.step() == SqliteRowAvailable)
            names << stmt.columnText(0);
        return names;
    }
    void clickHeader(ReferenceListView* l, int c, Qt::MouseButton button = Qt::LeftButton) const
    {
        QHeaderView* h = l->header();
        // The point lies 8 pixels inside the section's left edge, clear of the border where a
        // press would start resizing. The position is taken from the header at call time, so it
        // also holds after a column has moved.
        QTest::mouseClick(h->viewport(), button, {}, QPoint(h->sectionViewportPosition(c) + 8, 10));
    }
    // In viewport coordinates, so the mouse events must go to the list's viewport and not to the
    // list itself.
    QPoint at(const ReferenceListView* l, int row, int c) const { return l->visualRect(l->model()->index(row, c)).center(); }

    // Declared before the window on purpose: members are destroyed in reverse order, so the window
    // and the page in it go first, while the data manager the page was given still exists.
    Fixture fx;
    Ids id {};
    QWidget window;
    SettingsPage* page = nullptr;
};

// The texts expected in the "NO." column, with the leading space that the list shows: " 1", " 2"
// and so on.
QStringList numbers(int count)
{
    QStringList texts;
    for (int k = 1; k <= count; ++k)
        texts << QStringLiteral(" %1").arg(k);
    return texts;
}

} // namespace

// Qt Test runs each slot on its own; a slot with a partner ending in _data runs once for each row
// added there. Every run that needs a database builds its own Host, so no test relies on what
// another one left behind.
class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and each data row. Messages and answers left over from a
    // failed test would otherwise count in the next one. The fixed locale makes the name order and
    // the comma in "1,234" independent of the machine.
    void init()
    {
        Dialogs::resetForTest();
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    }

    void pageFrame()
    {
        Host h;
        h.show();
        QTabWidget* tabs = h.page->pages();
        QStringList captions, sheets;
        for (int k = 0; k < tabs->count(); ++k) {
            captions << tabs->tabText(k);
            sheets << tabs->widget(k)->objectName();
        }
        // The order of the tabs matters beyond looks: other tests go to the flags with index 0 and
        // to the brands with index 1.
        QCOMPARE(captions, QStringList({ "通用设置", "品牌名称", "轴承类型", "代码分类", "代码来源" }));
        QCOMPARE(sheets, QStringList({ "TabSheet1", "TabSheet2", "TabSheet3", "TabSheet4", "TabSheet5" }));
        QCOMPARE(tabs->currentIndex(), 0);

        // The reference lists are read-only for the user: commands and their headings stay hidden.
        for (const char* prefix : { "btnBrand", "btnProductType", "btnSuffixType", "btnOrigin" }) {
            for (const char* command : { "New", "Edit", "Del" }) {
                const QString name = QLatin1String(prefix) + QLatin1String(command);
                auto* button = h.page->findChild<QToolButton*>(name);
                // isHidden() asks whether the button itself was hidden. isVisible() would prove
                // nothing here, because the widgets on a tab that is not current are invisible
                // anyway.
                QVERIFY2(button && button->isHidden(), qPrintable(name));
            }
        }
        for (const char* heading : { "Label19", "Label2", "Label3", "lbl1" }) {
            auto* label = h.page->findChild<QLabel*>(QLatin1String(heading));
            QVERIFY2(label && label->isHidden(), heading);
        }

        // Each tab has a picture of its own.
        for (int k = 1; k <= 5; ++k) {
            auto* picture = h.page->findChild<QLabel*>(QStringLiteral("Image%1").arg(k));
            QVERIFY(picture);
            QCOMPARE(picture->pixmap().size(), QSize(32, 32));
        }

        // The settings keys ride on the boxes without ever showing.
        for (int k = 0; k < 3; ++k) {
            // This ties the two parallel arrays together: box k must carry key k, or the later
            // tests would look at the wrong row.
            QCOMPARE(h.box(k)->property(SettingsPage::SettingsKey).toString(), FlagKeys[k]);
            QVERIFY(h.box(k)->toolTip().isEmpty());
            QVERIFY(!h.box(k)->text().contains(FlagKeys[k]));
        }
        // No text is cut off.
        for (QWidget* w : { static_cast<QWidget*>(h.box(0)), static_cast<QWidget*>(h.box(1)),
                 static_cast<QWidget*>(h.box(2)), static_cast<QWidget*>(h.page->ageHint()) }) {
            // A widget smaller than its size hint would clip its text, so the hint of the current
            // font is the lower limit, not a fixed number.
            QVERIFY2(w->width() >= w->sizeHint().width(), qPrintable(w->objectName()));
            QVERIFY2(w->height() >= w->sizeHint().height(), qPrintable(w->objectName()));
        }
        // The hint stands to the right of the third box, without overlapping it.
        QVERIFY(h.page->ageHint()->geometry().left() >= h.box(2)->geometry().right());

        for (const char* name : { "VSTBrand", "VSTProductType", "VSTSuffixType", "VSTOrigin" }) {
            ReferenceListView* l = h.list(QLatin1String(name));
            QVERIFY(l->isColumnHidden(ReferenceListModel::ColKey));
            // The three visible columns take 445 + 55 + 80 = 580 pixels, which fits in the 609 of
            // the window.
            QCOMPARE(l->columnWidth(ReferenceListModel::ColName), 445);
            QCOMPARE(l->columnWidth(ReferenceListModel::ColRowNo), 55);
            QCOMPARE(l->columnWidth(ReferenceListModel::ColCount), 80);
            // Nothing is read before the tab shows.
            QCOMPARE(l->rowCount(), 0);
        }
    }

    // The columns give the text stored before the page shows, the expected state of the boxes, and
    // the text stored once it has been shown.
    void flagsReadOnEveryShowAndWrittenBack_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QList<bool>>("ticked");
        QTest::addColumn<QStringList>("afterShow");
        // Values in the form the page itself writes, so showing them leaves the table as it was.
        QTest::newRow("on flags written back")
            << QStringList { "-1", "0", "-1" } << QList<bool> { true, false, true } << QStringList { "-1", "0", "-1" };
        // A true flag in another spelling becomes "-1"; a false one stays as stored.
        QTest::newRow("other spellings") << QStringList { "1", "FALSE", "True" } << QList<bool> { true, false, true }
                                         << QStringList { "-1", "FALSE", "-1" };
    }

    void flagsReadOnEveryShowAndWrittenBack()
    {
        QFETCH(QStringList, stored);
        QFETCH(QList<bool>, ticked);
        QFETCH(QStringList, afterShow);
        Host h;
        // Stored before show(), because the boxes take their state from the table at that moment.
        for (int k = 0; k < 3; ++k)
            h.fx.setSetting(FlagKeys[k], stored[k]);
        h.show();
        for (int k = 0; k < 3; ++k)
            QCOMPARE(h.box(k)->isChecked(), ticked[k]);
        QCOMPARE(h.storedFlags(), afterShow);

        // Away and back: the boxes show what is stored now, and a box already in that state
        // writes nothing.
        h.page->pages()->setCurrentIndex(1);
        h.fx.setSetting(FlagKeys[0], QStringLiteral("1"));
        h.fx.setSetting(FlagKeys[1], QStringLiteral("TRUE"));
        h.fx.setSetting(FlagKeys[2], QStringLiteral("0"));
        h.page->pages()->setCurrentIndex(0);
        QCOMPARE(h.box(0)->isChecked(), true);
        QCOMPARE(h.box(1)->isChecked(), true);
        QCOMPARE(h.box(2)->isChecked(), false);
        // Box 0 was ticked and stays so, hence "1" is left alone. Box 1 goes from unticked to
        // ticked and writes "-1" over "TRUE". Box 2 goes from ticked to unticked and writes "0".
        // The example is for the first data row, and the second one starts from the same box
        // states.
        QCOMPARE(h.storedFlags(), QStringList({ "1", "-1", "0" }));
        // Odd spellings of a flag are accepted silently.
        QVERIFY(Dialogs::takeMessages().isEmpty());
    }

    void clickStoresAtOnce()
    {
        Host h;
        h.show();
        for (int k = 0; k < 3; ++k) {
            // The start state comes from the fixture, so the test works from whatever it finds
            // rather than from a fixed value.
            const bool before = h.box(k)->isChecked();
            // Aimed at the left end, where the tick square is, at half the height of the box.
            QTest::mouseClick(h.box(k), Qt::LeftButton, {}, QPoint(6, h.box(k)->height() / 2));
            QCOMPARE(h.box(k)->isChecked(), !before);
            QCOMPARE(h.stored(FlagKeys[k]), before ? QStringLiteral("0") : QStringLiteral("-1"));
            // The second click takes the box back to its start state, so both directions are
            // covered whatever that state was.
            h.box(k)->click();
            QCOMPARE(h.stored(FlagKeys[k]), before ? QStringLiteral("-1") : QStringLiteral("0"));
        }
        // A key without a row changes nothing and reports nothing.
        h.fx.exec(QStringLiteral("DELETE FROM t_settings WHERE settings='PROMPT_BEFORE_EXIT'"));
        h.box(0)->click();
        auto rows = h.fx.dm().connection().prepare(QStringLiteral("SELECT COUNT(*) FROM t_settings"));
        rows.step();
        // Three flags less the deleted one. A count of 3 would mean the write had inserted the row
        // again instead of only updating it.
        QCOMPARE(rows.columnInt(0), 2);
        QVERIFY(Dialogs::takeMessages().isEmpty());
    }

    void failuresReachTheErrorBox()
    {
        Host h;
        // The middle flag cannot be read: the first box is set, the last one is not.
        h.fx.setSetting(FlagKeys[0], QStringLiteral("-1"));
        // "yes" is no flag value the page can read. It sits in the middle to show where reading
        // stops: what came before is applied, what comes after is not.
        h.fx.setSetting(FlagKeys[1], QStringLiteral("yes"));
        h.fx.setSetting(FlagKeys[2], QStringLiteral("-1"));
        h.show();
        QList<Dialogs::MessageRequest> messages = Dialogs::takeMessages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().icon, QMessageBox::Critical);
        QVERIFY(h.box(0)->isChecked());
        // Stored as "-1" but not ticked, as the read never got to it. The clicks below start from
        // this unticked state.
        QVERIFY(!h.box(2)->isChecked());

        // A write that fails: the box keeps its new state, the stored value does not change, and
        // the next write goes through.
        h.fx.exec(QStringLiteral("CREATE TRIGGER no_writes BEFORE UPDATE ON t_settings BEGIN SELECT RAISE(ABORT, "
                                 "'read-only'); END;"));
        h.box(2)->click();
        messages = Dialogs::takeMessages();
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages.first().text.contains(QStringLiteral("read-only")));
        QVERIFY(h.box(2)->isChecked());
        QCOMPARE(h.stored(FlagKeys[2]), QStringLiteral("-1"));
        h.fx.exec(QStringLiteral("DROP TRIGGER no_writes"));
        // The failed click left the box ticked, so this one unticks it and the value to write is
        // "0".
        h.box(2)->click();
        QCOMPARE(h.stored(FlagKeys[2]), QStringLiteral("0"));
    }

    // The rows expected straight after loading, before any header click. Upper case comes before
    // lower case here, so nachi is last; sorting by the header follows the locale instead.
    void listsLoadInTheirStatementOrder_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("counts");
        QTest::newRow("brands") << "VSTBrand" << QStringList { "FAG", "NSK", "SKF", "Timken", "nachi" }
                                << QStringList { "2", "1,234", "3", "0", "0" };
        // The balls have the 3 SKF and the 1,234 NSK codes, the rollers the 2 FAG codes.
        QTest::newRow("bearing types") << "VSTProductType" << QStringList { "圆柱滚子轴承", "深沟球轴承" }
                                       << QStringList { "2", "1,237" };
        QTest::newRow("code categories") << "VSTSuffixType" << QStringList { "密封与防尘", "游隙" }
                                         << QStringList { "1,237", "2" };
        // The NSK codes have source 0 and so appear under neither entry.
        QTest::newRow("code sources") << "VSTOrigin" << QStringList { "FAG 型录", "SKF 综合型录" }
                                      << QStringList { "2", "3" };
    }

    void listsLoadInTheirStatementOrder()
    {
        QFETCH(QString, list);
        QFETCH(QStringList, names);
        QFETCH(QStringList, counts);
        Host h;
        h.show();
        ReferenceListView* l = h.showList(list);
        QCOMPARE(h.names(l), names);
        QCOMPARE(h.column(l, ReferenceListModel::ColCount), counts);
        QCOMPARE(h.column(l, ReferenceListModel::ColRowNo), numbers(names.size()));
        // A loaded list that has rows starts with the first one both focused and selected, so the
        // commands have a target without a click.
        QCOMPARE(l->focusedRow(), 0);
        QCOMPARE(l->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(l->selectionModel()->selectedRows().first().row(), 0);
        QCOMPARE(
            l->model()->index(0, ReferenceListModel::ColKey).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 128, 0));
        QVERIFY(l->model()->index(0, ReferenceListModel::ColRowNo).data(Qt::FontRole).value<QFont>().bold());
    }

    void showingAgainReloads()
    {
        Host h;
        h.show();
        ReferenceListView* l = h.showList(QStringLiteral("VSTBrand"));
        // Two clicks give descending order, a state clearly different from the load order that has
        // to come back.
        h.clickHeader(l, ReferenceListModel::ColName);
        h.clickHeader(l, ReferenceListModel::ColName);
        QCOMPARE(h.names(l).first(), QStringLiteral("Timken"));
        h.fx.exec(QStringLiteral("INSERT INTO t_brands (brand) VALUES ('ZWZ')"));
        // Moves one code from SKF to Timken, so SKF should go from 3 to 2 and Timken from 0 to 1
        // after the reload.
        h.fx.exec(QStringLiteral("UPDATE t_suffixs SET id_brand=%1 WHERE suffix_code='2Z'").arg(h.id.timken));

        h.page->pages()->setCurrentIndex(0);
        h.showList(QStringLiteral("VSTBrand"));
        QCOMPARE(h.names(l), QStringList({ "FAG", "NSK", "SKF", "Timken", "ZWZ", "nachi" }));
        // The keys prove that each name came with its own id. ZWZ was inserted right after the
        // five fixture brands, so it has the id following Timken's.
        QCOMPARE(h.column(l, ReferenceListModel::ColKey),
            QStringList({ QString::number(h.id.fag), QString::number(h.id.nsk), QString::number(h.id.skf),
                QString::number(h.id.timken), QString::number(h.id.timken + 1), QString::number(h.id.nachi) }));
        QCOMPARE(h.column(l, ReferenceListModel::ColCount), QStringList({ "2", "1,234", "2", "1", "0", "0" }));
        // Reloading drops the user's sort as well as the arrow in the header; otherwise the arrow
        // would claim an order the rows do not have.
        QCOMPARE(l->sortColumn(), int(ReferenceListView::NoColumn));
        QCOMPARE(l->header()->sortIndicatorSection(), -1);
        QCOMPARE(l->focusedRow(), 0);
    }

    void loadFailureKeepsTheRowsReadBefore()
    {
        Host h;
        h.show();
        // No count can be read: the first row is in when the failure reaches the error box.
        h.fx.exec(QStringLiteral("ALTER TABLE t_suffixs RENAME TO t_codes"));
        ReferenceListView* l = h.showList(QStringLiteral("VSTBrand"));
        const QList<Dialogs::MessageRequest> messages = Dialogs::takeMessages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().icon, QMessageBox::Critical);
        QVERIFY(messages.first().text.contains(QStringLiteral("t_suffixs")));
        QCOMPARE(h.names(l), QStringList({ "FAG" }));
        // The bulk update has ended all the same.
        QVERIFY(l->updatesEnabled());
    }

    void emptyTableGivesAnEmptyList()
    {
        Host h(false);
        h.show();
        ReferenceListView* l = h.showList(QStringLiteral("VSTOrigin"));
        QCOMPARE(l->rowCount(), 0);
        // There is no row to focus, and -1 says so.
        QCOMPARE(l->focusedRow(), -1);
        // With no row, Edit and Delete do nothing at all.
        InputAnswers input;
        // Installed although no box is expected, so that one opened by mistake would be answered
        // and counted instead of holding up the test.
        input.install();
        h.command(QStringLiteral("btnOriginEdit"));
        h.command(QStringLiteral("btnOriginDel"));
        QCOMPARE(Dialogs::takeModalCount(), 0);
        QVERIFY(Dialogs::takeMessages().isEmpty());
    }

    // Each row gives the header columns to click in turn, then the expected names and the expected
    // sort arrow. A first click on a column sorts ascending, a second one on the same column
    // descending.
    void headerSortsAndRenumbers_data()
    {
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("indicator");
        QTest::addColumn<Qt::SortOrder>("order");
        const int name = ReferenceListModel::ColName, count = ReferenceListModel::ColCount;
        // Names by the user's locale, not by code point.
        QTest::newRow("name ascending") << QList<int> { name } << QStringList { "FAG", "nachi", "NSK", "SKF", "Timken" }
                                        << name << Qt::AscendingOrder;
        QTest::newRow("name descending") << QList<int> { name, name }
                                         << QStringList { "Timken", "SKF", "NSK", "nachi", "FAG" } << name
                                         << Qt::DescendingOrder;
        // Counts as numbers (1,234 after 3); nachi and Timken tie and keep the order they had.
        QTest::newRow("count ascending, stable")
            << QList<int> { name, count } << QStringList { "nachi", "Timken", "FAG", "SKF", "NSK" } << count
            << Qt::AscendingOrder;
        // Descending is not the ascending list read backwards: nachi stays before Timken, as the
        // name sort had left them.
        QTest::newRow("count descending, stable")
            << QList<int> { name, count, count } << QStringList { "NSK", "SKF", "FAG", "nachi", "Timken" } << count
            << Qt::DescendingOrder;
        // Without a name sort first, the tie keeps the load order, so Timken comes before nachi.
        QTest::newRow("from load order") << QList<int> { count }
                                         << QStringList { "Timken", "nachi", "FAG", "SKF", "NSK" } << count
                                         << Qt::AscendingOrder;
        // "NO." does not sort, nor does another button; the sort in force stays.
        QTest::newRow("NO. keeps the order")
            << QList<int> { name, ReferenceListModel::ColRowNo } << QStringList { "FAG", "nachi", "NSK", "SKF", "Timken" }
            << name << Qt::AscendingOrder;
    }

    void headerSortsAndRenumbers()
    {
        QFETCH(QList<int>, clicks);
        QFETCH(QStringList, names);
        QFETCH(int, indicator);
        QFETCH(Qt::SortOrder, order);
        Host h;
        h.show();
        ReferenceListView* l = h.showList(QStringLiteral("VSTBrand"));
        // Moves the focus off the first row and onto the count column, so the checks at the end
        // can tell a reset of the row from a focus that had not moved at all.
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, h.at(l, 3, ReferenceListModel::ColCount));
        QCOMPARE(l->focusedRow(), 3);
        for (const int c : clicks)
            h.clickHeader(l, c);
        // A right click on the name column must change nothing, so it is sent after the sorts and
        // before all the checks.
        h.clickHeader(l, ReferenceListModel::ColName, Qt::RightButton);

        QCOMPARE(h.names(l), names);
        // Numbers belong to positions and not to entries, so they run from 1 to 5 in any order.
        QCOMPARE(h.column(l, ReferenceListModel::ColRowNo), numbers(5));
        QCOMPARE(l->header()->sortIndicatorSection(), indicator);
        QCOMPARE(l->header()->sortIndicatorOrder(), order);
        // Sorting sends the focus to the first row but leaves it in the column where it was.
        QCOMPARE(l->currentIndex(), l->model()->index(0, ReferenceListModel::ColCount));
        QCOMPARE(l->selectionModel()->selectedRows().first().row(), 0);
        // The stripes follow the display order.
        QCOMPARE(l->model()->index(1, 2).data(Qt::BackgroundRole).value<QColor>(), QColor(238, 238, 255));
        QVERIFY(!l->model()->index(2, 2).data(Qt::BackgroundRole).isValid());
    }

    void noColumnTakesThePlaceOfNo()
    {
        Host h;
        h.show();
        ReferenceListView* l = h.showList(QStringLiteral("VSTBrand"));
        QHeaderView* header = l->header();
        // A drop at the first position is undone; elsewhere the move stands.
        header->moveSection(header->visualIndex(ReferenceListModel::ColCount), 0);
        QCOMPARE(header->logicalIndex(0), int(ReferenceListModel::ColRowNo));
        QCOMPARE(header->visualIndex(ReferenceListModel::ColCount), 3);
        // Position 2 held the name, which moves to 3. Position 1 is the hidden key, so the user
        // sees "NO.", count, name.
        header->moveSection(header->visualIndex(ReferenceListModel::ColCount), 2);
        QCOMPARE(header->logicalIndex(0), int(ReferenceListModel::ColRowNo));
        QCOMPARE(header->logicalIndex(2), int(ReferenceListModel::ColCount));
        QCOMPARE(header->logicalIndex(3), int(ReferenceListModel::ColName));
        // Header clicks go on working on the moved column.
        h.clickHeader(l, ReferenceListModel::ColCount);
        // One click sorts ascending by count, which puts the 1,234 codes of NSK last.
        QCOMPARE(h.names(l).last(), QStringLiteral("NSK"));
    }

    void focusNeverRestsOnNo()
    {
        Host h;
        h.show();
        ReferenceListView* l = h.showList(QStringLiteral("VSTBrand"));
        // The click lands on row 2 but in the "NO." column, and is ignored altogether: the focus
        // stays on row 0, where the load put it.
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, h.at(l, 2, ReferenceListModel::ColRowNo));
        QCOMPARE(l->currentIndex(), l->model()->index(0, ReferenceListModel::ColName));
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, h.at(l, 2, ReferenceListModel::ColCount));
        QCOMPARE(l->currentIndex(), l->model()->index(2, ReferenceListModel::ColCount));
        // Leftwards the focus passes the hidden key and stops before "NO.".
        QTest::keyClick(l, Qt::Key_Left);
        QCOMPARE(l->currentIndex(), l->model()->index(2, ReferenceListModel::ColName));
        QTest::keyClick(l, Qt::Key_Left);
        QCOMPARE(l->currentIndex(), l->model()->index(2, ReferenceListModel::ColName));
        QTest::keyClick(l, Qt::Key_Down);
        // Moving down keeps the column, so stopping at the left edge has not disturbed the
        // vertical movement.
        QCOMPARE(l->currentIndex(), l->model()->index(3, ReferenceListModel::ColName));
    }

    // One round of the three commands on each list: its own texts and its own table.
    void commandsOnEveryList_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("captions"); // new, edit
        QTest::addColumn<QStringList>("prompts"); // new, edit
        QTest::addColumn<QString>("subject"); // named by the delete question
        QTest::newRow("brands") << "VSTBrand"
                                << "t_brands" << QStringList { "新增轴承品牌名称", "编辑轴承品牌名称" }
                                << QStringList { "请输入新的轴承品牌名称 :", "请输入新的轴承品牌名称 :" } << "品牌名称";
        QTest::newRow("bearing types") << "VSTProductType"
                                       << "t_product_type" << QStringList { "新增轴承类型名称", "编辑轴承类型名称" }
                                       << QStringList { "请输入新的轴承类型名称 :", "请输入新的轴承类型名称 :" } << "轴承类型";
        // The edit prompt of this list differs from its prompt for a new entry, which is why the
        // two are given separately.
        QTest::newRow("code categories") << "VSTSuffixType"
                                         << "t_suffix_type" << QStringList { "新增辅助代码类型", "编辑辅助代码类型" }
                                         << QStringList { "请输入新的辅助代码类型 :", "请输入新的轴承辅助代码类型 :" } << "代码分类";
        QTest::newRow("code sources") << "VSTOrigin"
                                      << "t_suffix_origin" << QStringList { "新增代码来源", "编辑代码来源" }
                                      << QStringList { "请输入新的代码来源 :", "请输入新的代码来源 :" } << "代码来源";
    }

    void commandsOnEveryList()
    {
        QFETCH(QString, list);
        QFETCH(QString, table);
        QFETCH(QStringList, captions);
        QFETCH(QStringList, prompts);
        QFETCH(QString, subject);
        Host h;
        h.show();
        ReferenceListView* l = h.showList(list);
        const QString prefix = l->config().buttonPrefix;
        const int before = l->rowCount();
        // Works for all four tables because it goes by position: the first column is the id to
        // order by, the second the name.
        auto namesInTable = [&] {
            QStringList names;
            auto stmt = h.fx.dm().connection().prepare(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(table));
            while (stmt.step() == SqliteRowAvailable)
                names << stmt.columnText(1);
            return names;
        };
        const QStringList original = namesInTable();

        InputAnswers input;
        input.answers = { QStringLiteral("  新条目 ") };
        input.install();
        h.command(prefix + QStringLiteral("New"));
        // The blanks around the typed name are cut off before it is stored.
        QCOMPARE(namesInTable(), original + QStringList { "新条目" });
        QCOMPARE(l->rowCount(), before + 1);
        // The list is still in load order, so the new row is at the end and its index equals the
        // old row count.
        const ReferenceListRow added = l->node(before);
        QCOMPARE(added.name, QStringLiteral("新条目"));
        QCOMPARE(added.codeCount, 0);
        // The row must carry the id from the insert, as the edit and delete that follow find their
        // record by it.
        QVERIFY(added.id > 0);

        // Adding a row does not move the focus, so without this the edit would rename the first
        // entry.
        l->focusRow(before);
        input.answers = { QStringLiteral("改名") };
        h.command(prefix + QStringLiteral("Edit"));
        QCOMPARE(namesInTable(), original + QStringList { "改名" });
        QCOMPARE(l->node(before).name, QStringLiteral("改名"));
        QCOMPARE(input.shownValues.last(), QStringLiteral("新条目"));

        // Queued before the command, since the question is asked and answered within the click.
        Dialogs::queueAnswer(QMessageBox::Ok);
        h.command(prefix + QStringLiteral("Del"));
        QCOMPARE(namesInTable(), original);
        QCOMPARE(l->rowCount(), before);

        // One box for the new entry and one for the edit, in that order; deleting opens no input
        // box.
        QCOMPARE(input.captions, captions);
        QCOMPARE(input.prompts, prompts);
        const QList<Dialogs::MessageRequest> messages = Dialogs::takeMessages();
        // Adding and editing succeed without a word, so the delete question is the only message.
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().text, DeleteQuestion.arg(subject, QStringLiteral("改名")));
    }

    void newRefusesBlankAndDuplicateNames()
    {
        Host h;
        h.show();
        ReferenceListView* l = h.showList(QStringLiteral("VSTBrand"));
        const QStringList original = h.brandsInDatabase();

        // A blank name is refused and the box comes back empty; Cancel then ends the command.
        InputAnswers input;
        input.answers = { QStringLiteral(" \t "), std::nullopt };
        input.install();
        h.command(QStringLiteral("btnBrandNew"));
        // Two boxes opened, both empty: the refused blanks are not offered again.
        QCOMPARE(input.shownValues, QStringList({ "", "" }));
        QList<Dialogs::MessageRequest> messages = Dialogs::takeMessages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().icon, QMessageBox::Warning);
        QCOMPARE(messages.first().caption, Caption);
        QCOMPARE(messages.first().text, QStringLiteral("轴承品牌名称不能为空值！"));
        QCOMPARE(h.brandsInDatabase(), original);
        QCOMPARE(l->rowCount(), 5);

        // An existing name: the insert is rolled back, the row goes again, the message says why.
        input.answers = { QStringLiteral("SKF") };
        h.command(QStringLiteral("btnBrandNew"));
        messages = Dialogs::takeMessages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().icon, QMessageBox::Warning);
        QCOMPARE(messages.first().text, QStringLiteral("新增轴承品牌名称出错！\r出错原因可能是该品牌名称已经存在。"));
        // The row added for the new name must be gone from the list as well as from the table, or
        // the list would show SKF twice.
        QCOMPARE(h.names(l), QStringList({ "FAG", "NSK", "SKF", "Timken", "nachi" }));
        QCOMPARE(h.brandsInDatabase(), original);

        // Nothing was left open: the next insert is committed and seen by a fresh connection.
        input.answers = { QStringLiteral("ZWZ") };
        h.command(QStringLiteral("btnBrandNew"));
        // Closing drops whatever was not committed, so ZWZ is found below only if its insert was
        // really finished.
        h.fx.close();
        h.fx.open();
        QCOMPARE(h.brandsInDatabase(), original + QStringList { "ZWZ" });
    }

    void newRowTakesItsPlaceByItsEmptyValues()
    {
        Host h;
        h.show();
        ReferenceListView* l = h.showList(QStringLiteral("VSTBrand"));
        h.clickHeader(l, ReferenceListModel::ColName);
        InputAnswers input;
        input.answers = { QStringLiteral("ZWZ") };
        input.install();
        h.command(QStringLiteral("btnBrandNew"));
        // Placed while its name was still empty, so first; neither focused nor selected.
        QCOMPARE(h.names(l), QStringList({ "ZWZ", "FAG", "nachi", "NSK", "SKF", "Timken" }));
        QCOMPARE(h.column(l, ReferenceListModel::ColRowNo), numbers(6));
        // FAG had the focus in row 0 and was pushed down to row 1. The focus follows the entry,
        // not the position.
        QCOMPARE(l->focusedRow(), 1);
        QCOMPARE(l->selectionModel()->selectedRows().first().row(), 1);
        QCOMPARE(h.column(l, ReferenceListModel::ColCount).first(), QStringLiteral("0"));
    }

    void editRefusesBlankAndDuplicateNames()
    {
        Host h;
        h.show();
        ReferenceListView* l = h.showList(QStringLiteral("VSTBrand"));
        l->focusRow(3); // Timken
        const QStringList original = h.brandsInDatabase();

        // A blank name is refused and asked again, starting from the old name.
        InputAnswers input;
        input.answers = { QStringLiteral("   "), QStringLiteral("  TIMKEN ") };
        input.install();
        h.command(QStringLiteral("btnBrandEdit"));
        // The second box starts from the stored name and not from the blanks just typed.
        QCOMPARE(input.shownValues, QStringList({ "Timken", "Timken" }));
        QList<Dialogs::MessageRequest> messages = Dialogs::takeMessages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().text, QStringLiteral("轴承品牌名称不能为空值！"));
        // Ids start at 1 and have no gaps here, so the list ordered by id holds a brand at its id
        // minus 1.
        QCOMPARE(h.brandsInDatabase().at(h.id.timken - 1), QStringLiteral("TIMKEN"));
        // Renamed in place: not re-sorted, not renumbered.
        QCOMPARE(h.names(l), QStringList({ "FAG", "NSK", "SKF", "TIMKEN", "nachi" }));

        // An existing name is rolled back; the row keeps its name.
        input.answers = { QStringLiteral("FAG") };
        h.command(QStringLiteral("btnBrandEdit"));
        messages = Dialogs::takeMessages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().icon, QMessageBox::Warning);
        QCOMPARE(messages.first().text, QStringLiteral("更新轴承品牌名称出错！\r出错的原因可能是品牌名称已经存在。"));
        QCOMPARE(l->node(3).name, QStringLiteral("TIMKEN"));
        QCOMPARE(h.brandsInDatabase().at(h.id.timken - 1), QStringLiteral("TIMKEN"));

        // Cancel changes nothing.
        input.answers = { std::nullopt };
        // The queued answer without a text clicks Cancel, which ends the command without a
        // warning.
        h.command(QStringLiteral("btnBrandEdit"));
        QCOMPARE(l->node(3).name, QStringLiteral("TIMKEN"));
        QVERIFY(Dialogs::takeMessages().isEmpty());
        QCOMPARE(h.brandsInDatabase().size(), original.size());
    }

    // The three rows cover the moments at which an entry may turn out to be in use. Row numbers
    // are those of the load order, from 0 for FAG to 4 for nachi.
    void deleteRefusesEntriesInUse_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("codeAdded"); // when a code took up the entry
        QTest::newRow("counted at load") << 2 << QString(); // SKF, 3 codes
        QTest::newRow("in use since the load") << 3 << "before the command"; // Timken, 0 codes at load
        QTest::newRow("in use while the question was open") << 4 << "during the question"; // nachi
    }

    void deleteRefusesEntriesInUse()
    {
        QFETCH(int, row);
        QFETCH(QString, codeAdded);
        Host h;
        h.show();
        ReferenceListView* l = h.showList(QStringLiteral("VSTBrand"));
        // Kept for comparing later with the warning and the table, both of which name the brand.
        const QString name = l->node(row).name;
        const auto addCode = [&] {
            h.fx.code(QStringLiteral("J"), QStringLiteral("说明"), int(l->node(row).id), QStringLiteral("后缀"),
                h.id.seal, h.id.ball, h.id.skfCat);
        };
        if (codeAdded == QLatin1String("before the command"))
            addCode();
        // While the warning waits, another program can still save.
        bool savedMeanwhile = false;
        // The hook runs while a message is up, which makes it possible to change the database
        // between the question and the delete.
        Dialogs::setMessageHook([&](const Dialogs::MessageRequest& request) {
            if (request.icon == QMessageBox::Question && codeAdded == QLatin1String("during the question"))
                addCode();
            if (request.icon == QMessageBox::Warning) {
                // BEGIN IMMEDIATE asks for the write lock at once. It can have it only if the
                // command has ended its own transaction before showing the warning.
                h.fx.exec(QStringLiteral("BEGIN IMMEDIATE; COMMIT;"));
                savedMeanwhile = true;
            }
        });
        l->focusRow(row);
        // Agreeing to the question must not be enough: the entry has to be checked again after the
        // answer.
        Dialogs::queueAnswer(QMessageBox::Ok);
        h.command(QStringLiteral("btnBrandDel"));
        const QList<Dialogs::MessageRequest> messages = Dialogs::takeMessages();
        // An entry found in use beforehand gives only the warning. Only the code added during the
        // question lets both messages appear, first the question and then the warning.
        QCOMPARE(messages.size(), codeAdded == QLatin1String("during the question") ? 2 : 1);
        QCOMPARE(messages.last().icon, QMessageBox::Warning);
        QCOMPARE(messages.last().caption, Caption);
        QCOMPARE(messages.last().text, InUse.arg(name));
        QVERIFY(h.brandsInDatabase().contains(name));
        QCOMPARE(l->rowCount(), 5);
        // The refusal also refreshes the count on the row: Timken and nachi go from 0 to 1, SKF
        // keeps its 3.
        QCOMPARE(l->node(row).codeCount, codeAdded.isEmpty() ? 3 : 1);
        QVERIFY(savedMeanwhile);
    }

    // Ids beyond 32 bits are counted and deleted as they are, not cut to a smaller entry's id.
    void idsAbove32Bits()
    {
        Host h;
        // The low 32 bits are exactly Timken's id. A cut id would find 0 codes and let the delete
        // pass, so the three codes added below make the difference visible.
        const qint64 big = (Q_INT64_C(1) << 32) + h.id.timken; // cut to 32 bits: Timken, used by none
        h.fx.exec(QStringLiteral("INSERT INTO t_brands (id_brand, brand) VALUES (%1, 'ZZ big');").arg(big));
        for (int k = 0; k < 3; ++k)
            h.fx.exec(QStringLiteral("INSERT INTO t_suffixs (suffix_code, id_brand, position, id_suffix_type, "
                                     "id_product_type, id_suffix_origin) VALUES ('B%1', %2, '后缀', %3, %4, %5);")
                          .arg(k)
                          .arg(big)
                          .arg(h.id.seal)
                          .arg(h.id.ball)
                          .arg(h.id.skfCat));
        h.show();
        ReferenceListView* l = h.showList(QStringLiteral("VSTBrand"));
        loadReferenceList(l);
        // Looked up by name, so the test does not depend on where the load puts the new brand.
        const int row = int(h.names(l).indexOf(QStringLiteral("ZZ big")));
        QVERIFY(row >= 0);
        QCOMPARE(l->node(row).id, big);
        QCOMPARE(l->node(row).codeCount, 3);
        l->focusRow(row);
        Dialogs::queueAnswer(QMessageBox::Ok);
        h.command(QStringLiteral("btnBrandDel"));
        const QList<Dialogs::MessageRequest> messages = Dialogs::takeMessages();
        QCOMPARE(messages.size(), 1);
        // A single warning and no question: the three codes were found under the full id.
        QCOMPARE(messages.first().text, InUse.arg(QStringLiteral("ZZ big")));
        QVERIFY(h.brandsInDatabase().contains(QStringLiteral("ZZ big")));
    }

    void deleteAsksWithCancelAsDefault()
    {
        Host h;
        h.show();
        ReferenceListView* l = h.showList(QStringLiteral("VSTBrand"));
        l->focusRow(4); // nachi
        // No answer has been queued, so the question must leave everything as it was.
        h.command(QStringLiteral("btnBrandDel"));
        QList<Dialogs::MessageRequest> messages = Dialogs::takeMessages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().icon, QMessageBox::Question);
        QCOMPARE(messages.first().caption, Caption);
        QCOMPARE(messages.first().text, DeleteQuestion.arg(QStringLiteral("品牌名称"), QStringLiteral("nachi")));
        QCOMPARE(messages.first().buttons, QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(messages.first().defaultButton, QMessageBox::Cancel);
        QCOMPARE(l->rowCount(), 5);
        QVERIFY(h.brandsInDatabase().contains(QStringLiteral("nachi")));

        // A row added since the load can go at once; the rest are numbered without a gap.
        InputAnswers input;
        input.answers = { QStringLiteral("ZWZ") };
        input.install();
        h.command(QStringLiteral("btnBrandNew"));
        // The list is unsorted, so ZWZ was added behind the five rows and has index 5.
        l->focusRow(5);
        Dialogs::queueAnswer(QMessageBox::Ok);
        h.command(QStringLiteral("btnBrandDel"));
        // Row 3 is Timken. Taking a row out of the middle is what would leave a gap in the
        // numbers.
        l->focusRow(3);
        Dialogs::queueAnswer(QMessageBox::Ok);
        h.command(QStringLiteral("btnBrandDel"));
        QCOMPARE(h.names(l), QStringList({ "FAG", "NSK", "SKF", "nachi" }));
        QCOMPARE(h.column(l, ReferenceListModel::ColRowNo), numbers(4));
        QCOMPARE(h.brandsInDatabase(), QStringList({ "SKF", "FAG", "NSK", "nachi" }));
    }

    // Each way of closing the box, with the expected return value and the text the caller is left
    // with. An empty text confirmed with OK counts as an answer, not as a cancel.
    void inputBoxAnswers_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("value");
        QTest::newRow("OK") << "ok" << true << "typed";
        QTest::newRow("OK, empty") << "ok-empty" << true << "";
        QTest::newRow("Enter") << "enter" << true << "typed";
        QTest::newRow("Cancel") << "cancel" << false << "start";
        QTest::newRow("Esc") << "esc" << false << "start";
        QTest::newRow("close box") << "close" << false << "start";
    }

    void inputBoxAnswers()
    {
        QFETCH(QString, how);
        QFETCH(bool, result);
        QFETCH(QString, value);
        QString shown;
        bool allSelected = false;
        Dialogs::setModalHandler([&](QDialog* dialog) {
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("edtValue"));
            shown = edit->text();
            // The old text must be selected on opening, so that typing replaces it. Otherwise
            // "typed" would be added to "start" instead.
            allSelected = edit->selectedText() == shown;
            QTest::keyClicks(edit, QStringLiteral("typed"));
            if (how == QLatin1String("ok-empty"))
                edit->clear();
            // Covers both "ok" and "ok-empty"; the second has had its text cleared just before.
            if (how.startsWith(QLatin1String("ok")))
                dialog->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
            else if (how == QLatin1String("enter"))
                QTest::keyClick(edit, Qt::Key_Return);
            else if (how == QLatin1String("cancel"))
                dialog->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
            else if (how == QLatin1String("esc"))
                QTest::keyClick(edit, Qt::Key_Escape);
            else
                dialog->close();
            return dialog->result();
        });
        QString text = QStringLiteral("start");
        QCOMPARE(inputQuery(QStringLiteral("标题"), QStringLiteral("提示 :"), text), result);
        // After Cancel, Esc or the close box the caller's variable still holds "start", although
        // "typed" stood in the field.
        QCOMPARE(text, value);
        QCOMPARE(shown, QStringLiteral("start"));
        QVERIFY(allSelected);
        QCOMPARE(Dialogs::takeModalCount(), 1);
    }

    void inputBoxLayout()
    {
        const QString longPrompt = QStringLiteral("请输入新的名称。这段提示很长，长到一行放不下，"
                                                  "所以它会折成几行，而输入框和按钮随之下移。");
        // The dialog exists only while the box is open, so the handler copies its measures out and
        // the checks run afterwards.
        int width = 0, height = 0, editTop = 0, editMax = 0, editWidth = 0;
        QRect prompt, ok, cancel;
        QPoint ave;
        QString typed;
        Dialogs::setModalHandler([&](QDialog* dialog) {
            ave = averageCharSize(QFontMetrics(dialog->font()));
            width = dialog->width();
            height = dialog->height();
            prompt = dialog->findChild<QLabel*>(QStringLiteral("lblPrompt"))->geometry();
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("edtValue"));
            editTop = edit->y();
            editWidth = edit->width();
            editMax = edit->maxLength();
            // More than the field may hold, to see that typing is stopped at the limit and not
            // merely that a limit is set.
            QTest::keyClicks(edit, QString(300, QLatin1Char('x')));
            typed = edit->text();
            ok = dialog->findChild<QPushButton*>(QStringLiteral("btnOK"))->geometry();
            cancel = dialog->findChild<QPushButton*>(QStringLiteral("btnCancel"))->geometry();
            // Ends the box without clicking anything, which inputQuery must report as false.
            return int(QDialog::Rejected);
        });
        QString text;
        QVERIFY(!inputQuery(QStringLiteral("标题"), longPrompt, text));
        QVERIFY(ave.x() > 0 && ave.y() > 0);
        // Turns dialog units into pixels: a quarter of the average character width across, an
        // eighth of its height down. With an average width of 7, the 180 units become 180 * 7 / 4
        // = 315 pixels.
        auto scale = [](int n, int u, int d) { return qRound(double(n) * u / d); };
        QCOMPARE(width, scale(180, ave.x(), 4));
        QCOMPARE(prompt.topLeft(), QPoint(scale(8, ave.x(), 4), scale(8, ave.y(), 8)));
        // The long prompt wraps within its limit and grows downwards.
        QVERIFY(prompt.width() <= scale(164, ave.x(), 4));
        // At least two text lines high, which proves that the prompt really wrapped.
        QVERIFY(prompt.height() >= 2 * QFontMetrics(QApplication::font()).height());
        // QRect::bottom() is the last row inside the rectangle, so + 1 gives the edge below it.
        // The field then follows at a distance of 5 pixels, wherever the wrapped prompt ends.
        QCOMPARE(editTop, prompt.bottom() + 1 + 5);
        QCOMPARE(editWidth, scale(164, ave.x(), 4));
        QCOMPARE(editMax, 255);
        QCOMPARE(typed.size(), 255);
        QCOMPARE(ok.size(), QSize(scale(50, ave.x(), 4), scale(14, ave.y(), 8)));
        // The two buttons are centred: 38 units, 50 for OK, 4 between, 50 for Cancel from 92 to
        // 142, and 38 again up to 180.
        QCOMPARE(ok.left(), scale(38, ave.x(), 4));
        QCOMPARE(cancel.left(), scale(92, ave.x(), 4));
        QCOMPARE(cancel.top(), ok.top());
        // The height follows from the lowest control plus 13 pixels, so the dialog grows with the
        // prompt.
        QCOMPARE(height, cancel.bottom() + 1 + 13);
    }
};

// The class with Q_OBJECT is defined in a source file and not in a header, so the generated moc
// code has to be included at the end, after the class is complete.
KELVARION_TEST_MAIN(TestSettings)
#include "test_settings.moc"
