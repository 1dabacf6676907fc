/*
 * Drives the real main window offscreen or on a desktop and checks its start sequence, page
 * switching, status bar, stored position, close question and error handling. A typical test fills
 * a Fixture database, adjusts settings or config.ini, and only then constructs MainWindow, because
 * the constructor already reads them and builds the start page. Controls are then found by object
 * name and worked with simulated clicks and keys. Message boxes go through Dialogs, which takes
 * answers queued beforehand and records what was shown; takeMessages hands over that record and
 * empties it, so a closing isEmpty check covers what came since the last call. The free helpers
 * look up widgets and pages, write config.ini and check style sheet selectors, and the slots
 * ending in _data supply the rows for the slot of the same name.
 */
#include "app/mainwindow.h"
#include "codelist/codelistview.h"
#include "codelist/copymenu.h"
#include "codelist/recordcommands.h"
#include "data/apppaths.h"
#include "data/errors.h"
#include "editor/recordeditor.h"
#include "fixture.h"
#include "info/aboutpage.h"
#include "info/pictureviewer.h"
#include "info/updatereminder.h"
#include "smalldisk.h"
#include "testmain.h"
#include "ui/application.h"
#include "ui/dialogs.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QDir>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Worked out afresh on each call, because tests move the base directory with AppPaths::setBaseDir
// and the path has to follow.
QString configPath()
{
    return AppPaths::filePath(QStringLiteral("config.ini"));
}

// Call it before constructing MainWindow, which reads the position while it is built. A failed
// QVERIFY in here marks the test as failed but returns from this helper only, so the calling test
// runs on.
void writeConfig(const QByteArray& content)
{
    QFile file(configPath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The bytes reach the disk when `file` is destroyed on return, so the caller can open a window
    // straight afterwards.
    file.write(content);
}

// Searches the whole tree below the window, so a control on the current page is found as well as
// one on the toolbar. The type must match too: a widget with the right name but another class
// gives null. Many callers use the result unchecked, and the warning then names the control that
// was wanted.
template <class T> T* child(QWidget& window, const char* name)
{
    T* widget = window.findChild<T*>(QLatin1String(name));
    if (!widget)
        qWarning("no control %s", name);
    return widget;
}

// Null while the scroll area holds no page, which is the state startStepFails expects after a
// broken start.
QWidget* pageOf(MainWindow& window)
{
    return child<QScrollArea>(window, "ScrollBox1")->widget();
}

QString pane2(MainWindow& window)
{
    return child<QLabel>(window, "RzStatusPane2")->text();
}

// The pages living in the content area; there is never more than one.
int pageCount(MainWindow& window)
{
    // Direct children only, because a page's own controls would otherwise be counted too. A
    // replaced page that was merely hidden but left in the viewport still counts, so a result of 1
    // also shows that nothing stale was left behind.
    QWidget* viewport = child<QScrollArea>(window, "ScrollBox1")->viewport();
    return viewport->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size();
}

// The names a style sheet selects by ("#tlbrMain"), outside its comments and declarations.
QStringList selectedNames(QString sheet)
{
    // The lazy `.*?` stops at the first end mark, so two comments do not swallow the rules between
    // them, and the option lets a comment run over several lines.
    static const QRegularExpression comment(
        QStringLiteral(R"(/\*.*?\*/)"), QRegularExpression::DotMatchesEverythingOption);
    // The negated class matches line breaks by itself, so a block spread over several lines is
    // removed without any option.
    static const QRegularExpression declarations(QStringLiteral(R"(\{[^}]*\})"));
    static const QRegularExpression name(QStringLiteral("#([A-Za-z_][A-Za-z0-9_-]*)"));
    sheet.remove(comment).remove(declarations);
    QStringList names;
    for (const QRegularExpressionMatch& match : name.globalMatch(sheet))
        names << match.captured(1);
    return names;
}

// "owner: #name" for each selector of a style sheet in these windows that names no widget the
// sheet reaches (its own widget and the widgets inside; the application's sheet reaches all).
// `checked` counts the selectors looked at.
QStringList straySelectors(const QList<QWidget*>& windows, int& checked)
{
    QStringList faults;
    // Looks at one sheet: each name it selects by is counted, then searched for among the widgets
    // in `reach`. A name used in two selectors is counted twice and, if stray, reported twice.
    const auto check = [&](const QString& owner, const QString& sheet, const QList<QWidget*>& reach) {
        for (const QString& name : selectedNames(sheet)) {
            ++checked;
            if (std::none_of(reach.cbegin(), reach.cend(), [&](const QWidget* w) { return w->objectName() == name; }))
                faults << owner + QStringLiteral(": #") + name;
        }
    };
    // Holds the windows and everything inside them. A window whose parent is another listed window
    // gets in twice, so `checked` can count its sheet twice; compare it as a lower bound on real
    // windows.
    QList<QWidget*> all;
    for (QWidget* window : windows)
        all << window << window->findChildren<QWidget*>();
    check(QStringLiteral("application"), qApp->styleSheet(), all);
    for (QWidget* widget : std::as_const(all)) {
        // Widgets without a sheet of their own are passed over. For the others the reach is
        // narrower than `all`: a name that exists elsewhere in the window is still stray if it
        // lies outside the widget that carries the sheet.
        if (!widget->styleSheet().isEmpty())
            check(widget->objectName(), widget->styleSheet(),
                QList<QWidget*> { widget } + widget->findChildren<QWidget*>());
    }
    return faults;
}

// The same four texts are expected both as tooltips of the toolbar buttons and in the second
// status pane once the page is open.
const QString SearchHint = QStringLiteral("通过 关键字 查询代码意义");
const QString ClassifyHint = QStringLiteral("根据 分类 查询代码意义");
const QString SettingHint = QStringLiteral("软件设置选项");
const QString AboutHint = QStringLiteral("程序及数据库版本等信息");

} // namespace

// Each row of each test builds its own database and window. The Fixture is declared before the
// window where both are used, so the window is destroyed first, while the database it was given
// still exists.
class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    // A fixture database open; settings and rows can still be changed afterwards.
    static void openFixture(Fixture& fx)
    {
        // The database is made and filled before it is opened, and a MainWindow may be constructed
        // on fx.dm() only after this.
        fx.create();
        fx.populateSample();
        fx.open();
    }

private slots:
    // QtTest calls this before each data row, not just once per test function, so no row starts
    // with answers or messages left by the one before.
    void init()
    {
        Dialogs::resetForTest();
        qApp->setQuitOnLastWindowClosed(false); // closing a main window must not end the run
    }

    void startPage_data()
    {
        // The setting is stored as text: "-1" switches it on and "0" switches it off, as with the
        // other yes/no settings in these tests.
        QTest::addColumn<QString>("queryFirst");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("hint");
        QTest::newRow("query page first") << QStringLiteral("-1") << QStringLiteral("frmSuffixQuery") << SearchHint;
        QTest::newRow("about page first") << QStringLiteral("0") << QStringLiteral("frmAbout") << AboutHint;
    }

    void startPage()
    {
        QFETCH(QString, queryFirst);
        QFETCH(QString, page);
        QFETCH(QString, hint);
        Fixture fx;
        openFixture(fx);
        // Must come before the window is constructed, because the start page is chosen in the
        // constructor. The checks below need no show().
        fx.setSetting(QStringLiteral("OPEN_QUERY_FORM_FIRST"), queryFirst);
        MainWindow window(fx.dm());
        QVERIFY(Dialogs::takeMessages().isEmpty());
        QVERIFY(pageOf(window));
        QCOMPARE(pageOf(window)->objectName(), page);
        // One page exists right after the start; the page that was not chosen is not built in
        // reserve.
        QCOMPARE(pageCount(window), 1);
        QCOMPARE(pane2(window), hint);
        QCOMPARE(window.windowTitle(), QStringLiteral("Kelvarion - Tarnwick 进口轴承前后缀代码意义查询软件 - 公共版"));
        QCOMPARE(child<QLabel>(window, "RzStatusPane1")->text(), QString::fromUtf8(MainWindow::RightsNotice));
    }

    void toolbarAndStatusBar()
    {
        Fixture fx;
        openFixture(fx);
        MainWindow window(fx.dm());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // No config.ini was written, so the window comes up at its default size, which is also its
        // minimum.
        QCOMPARE(window.size(), QSize(609, 618));
        QCOMPARE(window.minimumSize(), QSize(609, 618)); // the smallest; the user may enlarge it
        // Guards against a fixed-size window: the maximum must leave room to grow in both
        // directions.
        QVERIFY(window.maximumSize().width() > 609 && window.maximumSize().height() > 618);
        QVERIFY(window.windowFlags() & Qt::WindowMaximizeButtonHint);
        QVERIFY(window.windowFlags() & Qt::WindowMinimizeButtonHint);
        QCOMPARE(window.font().pixelSize(), 13);
        QCOMPARE(window.font().family(), QStringLiteral("宋体"));
        QCOMPARE(child<QWidget>(window, "tlbrMain")->height(), 85);

        struct Button
        {
            const char* name;
            QString caption;
            QString hint;
            QKeySequence key;
            int width;
        };
        // Expected state per button, in the order they stand from left to right. The position
        // check in the loop relies on this order.
        const Button buttons[] = {
            { "btnSearch", QStringLiteral("查询（&F）"), SearchHint, QKeySequence(QStringLiteral("Alt+F")), 74 },
            { "btnClassify", QStringLiteral("分类（&C）"), ClassifyHint, QKeySequence(QStringLiteral("Alt+C")), 83 },
            { "btnSetting", QStringLiteral("设置（&S）"), SettingHint, QKeySequence(QStringLiteral("Alt+S")), 83 },
            { "btnAbout", QStringLiteral("关于（&A）"), AboutHint, QKeySequence(QStringLiteral("Alt+A")), 83 },
        };
        // Starting at 0 makes the first button keep a margin too, since its x must be greater than
        // this.
        int lastRight = 0;
        for (const Button& expected : buttons) {
            auto* button = child<QToolButton>(window, expected.name);
            QVERIFY(button);
            QCOMPARE(button->text(), expected.caption);
            QCOMPARE(button->toolTip(), expected.hint);
            QCOMPARE(button->shortcut(), expected.key);
            // The height is the same for all four; the width differs for the first button.
            QCOMPARE(button->size(), QSize(expected.width, 58));
            QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
            QVERIFY(!button->icon().isNull());
            QVERIFY2(button->x() > lastRight, expected.name); // left to right, a separator between
            lastRight = button->geometry().right();
        }
        auto* logo = child<QLabel>(window, "Image1");
        QCOMPARE(logo->size(), QSize(186, 75));
        QVERIFY(!logo->pixmap().isNull());
        QVERIFY(!logo->toolTip().isEmpty());
        QVERIFY(logo->x() > lastRight);
        // QRect::right() is x + width - 1, so a logo flush with the toolbar's edge ends at the
        // toolbar's width minus 1: at 608 for a toolbar 609 wide.
        QCOMPARE(logo->geometry().right(), child<QWidget>(window, "tlbrMain")->width() - 1);

        QCOMPARE(child<QStatusBar>(window, "RzStatusBar1")->height(), 25);
        auto* pane1 = child<QLabel>(window, "RzStatusPane1");
        auto* pane2 = child<QLabel>(window, "RzStatusPane2");
        auto* pane3 = child<QLabel>(window, "RzStatusPane3");
        // The two fixed panes take 220 + 245 = 465 pixels, so at the smallest window width of 609
        // no more than 144 are left for the third one. That is why its text is measured below.
        QCOMPARE(pane1->width(), 220);
        QCOMPARE(pane2->width(), 245);
        QVERIFY(pane1->x() < pane2->x() && pane2->x() < pane3->x());
        QCOMPARE(pane1->font().pixelSize(), 11);
        QCOMPARE(pane3->font().pixelSize(), 15);
        QVERIFY(!pane3->text().isEmpty());
        // The contact line must fit in what the window leaves it.
        QVERIFY(pane3->fontMetrics().horizontalAdvance(pane3->text()) <= pane3->width());
        // Checked besides the text width, because a pane can be wide enough for its text and still
        // run out past the window's edge.
        QVERIFY(pane3->geometry().right() < window.width());
    }

    // A page's own button keeps it with its state; any other button replaces it, but the query
    // page is only set aside, and its button brings it back as it was.
    void pageKeptOrReplaced()
    {
        Fixture fx;
        openFixture(fx);
        // Starts on the about page, so that the first step can press the button of the page
        // already on display and the query page does not exist yet.
        fx.setSetting(QStringLiteral("OPEN_QUERY_FORM_FIRST"), QStringLiteral("0"));
        MainWindow window(fx.dm());
        window.show();

        // Kept means the same widget stays, Replaced means a newly built page, and Returned means
        // the query page that was set aside earlier comes back as the same object.
        enum Outcome { Kept, Replaced, Returned };
        struct Step
        {
            const char* button;
            const char* page;
            Outcome outcome;
            QString hint;
        };
        // The first btnSearch is Replaced, not Returned, because no query page has been built
        // before it. Later ones, after the about and the settings page, must bring that first one
        // back. Reordering the steps changes which outcome is right.
        const Step steps[] = {
            { "btnAbout", "frmAbout", Kept, AboutHint },
            { "btnClassify", "frmClassify", Replaced, ClassifyHint },
            { "btnClassify", "frmClassify", Kept, ClassifyHint },
            { "btnSetting", "frmSettings", Replaced, SettingHint },
            { "btnSearch", "frmSuffixQuery", Replaced, SearchHint },
            { "btnSearch", "frmSuffixQuery", Kept, SearchHint },
            { "btnAbout", "frmAbout", Replaced, AboutHint },
            { "btnSearch", "frmSuffixQuery", Returned, SearchHint },
            { "btnClassify", "frmClassify", Replaced, ClassifyHint },
            { "btnSetting", "frmSettings", Replaced, SettingHint },
            { "btnSearch", "frmSuffixQuery", Returned, SearchHint },
        };
        // The query page last set aside. A QPointer turns null if the page is deleted meanwhile,
        // which the Returned branch would notice.
        QPointer<QWidget> aside;
        for (const Step& step : steps) {
            // A QPointer, because the click may delete this page; a plain pointer could not tell a
            // deleted page from a hidden one.
            QPointer<QWidget> before = pageOf(window);
            // A dynamic property serves as a mark on this very object. It survives hiding and
            // showing, while a newly built page does not have it.
            before->setProperty("userState", QStringLiteral("typed"));
            // Has to be worked out before the click, after which `before` may no longer exist.
            const bool leavingQuery = before->objectName() == QLatin1String("frmSuffixQuery");
            QTest::mouseClick(child<QToolButton>(window, step.button), Qt::LeftButton);
            QWidget* after = pageOf(window);
            QVERIFY2(after, step.button);
            QCOMPARE(after->objectName(), QLatin1String(step.page));
            QCOMPARE(pageCount(window), 1);
            QCOMPARE(pane2(window), step.hint);
            if (step.outcome == Kept) {
                QCOMPARE(after, before.data());
                QCOMPARE(after->property("userState").toString(), QStringLiteral("typed"));
            } else if (step.outcome == Returned) {
                QVERIFY(aside);
                QCOMPARE(after, aside.data());
                // The mark was put on when the page was last left, so finding it shows the state
                // came through being set aside.
                QCOMPARE(after->property("userState").toString(), QStringLiteral("typed"));
            } else {
                QVERIFY(!after->property("userState").isValid());
            }
            if (step.outcome != Kept) {
                // Only the query page outlives its replacement. Any other page has to be gone by
                // the time the click returns, since no events are processed between the click and
                // this check.
                if (leavingQuery) {
                    QVERIFY2(!before.isNull() && !before->isVisible(), step.button); // set aside, hidden
                    aside = before;
                } else {
                    QVERIFY2(before.isNull(), step.button); // destroyed, not just hidden
                }
            }
            QVERIFY(after->isVisible());
            // The page fills the content area, also when it was set aside and brought back.
            QCOMPARE(after->size(), child<QScrollArea>(window, "ScrollBox1")->viewport()->size());
        }
        QVERIFY(Dialogs::takeMessages().isEmpty());
    }

    // Whatever the user did on the query page is there when they come back to it from any page.
    void queryPageKeepsItsState_data()
    {
        // `mode` and `away` are object names: the radio button to check and the toolbar button
        // that leaves the page. The rows cover each of the three ways to leave and each of the
        // three search modes.
        QTest::addColumn<QString>("away");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("brandName");
        QTest::addColumn<QString>("typed");
        QTest::newRow("classification, fuzzy") << "btnClassify" << "rbFuzzy" << "SKF" << "2";
        QTest::newRow("settings, exact") << "btnSetting" << "rbExact" << "全部品牌" << "C3";
        QTest::newRow("about, reverse") << "btnAbout" << "rbReverse" << "SKF" << "6205-2RS1";
        QTest::newRow("about, by meaning") << "btnAbout" << "rbFuzzy" << "全部品牌" << "密封";
    }

    void queryPageKeepsItsState()
    {
        QFETCH(QString, away);
        QFETCH(QString, mode);
        QFETCH(QString, brandName);
        QFETCH(QString, typed);
        Fixture fx;
        openFixture(fx);
        MainWindow window(fx.dm());
        // Larger than the default, so the splitter has room for a 300 pixel upper part and a lower
        // one.
        window.resize(700, 760);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Kept as a plain pointer through the page change; that works because the query page is
        // set aside rather than destroyed, and comparing it later proves the same object came
        // back.
        QWidget* page = pageOf(window);
        auto* brand = page->findChild<QComboBox*>(QStringLiteral("cbbBrand"));
        auto* key = page->findChild<QLineEdit*>(QStringLiteral("edtSearchKey"));
        auto* list = page->findChild<CodeListView*>(QStringLiteral("VSTSuffixList"));
        auto* splitter = page->findChild<QSplitter*>(QStringLiteral("RzSplitter1"));
        QVERIFY(brand && key && list && splitter);
        // A name not in the box gives index -1 and clears the choice; the comparison of
        // currentText further down would then fail.
        brand->setCurrentIndex(brand->findText(brandName));
        page->findChild<QRadioButton*>(mode)->setChecked(true);
        key->setText(typed);
        QTest::keyClick(key, Qt::Key_Return);
        // A search by meaning is listed once the index, built in the background, is there.
        QTRY_VERIFY_WITH_TIMEOUT(list->rowCount() >= 2, 300000);
        // Row 1 rather than row 0, so that a list rebuilt with its first row focused would not
        // pass for one that was kept. The wait for at least two rows makes this index valid.
        list->selectRow(1);
        list->focusRow(1);
        // The two parts plus the handle add up to the splitter's height, so it has no surplus or
        // shortage to share out.
        splitter->setSizes({ 300, splitter->height() - 300 - splitter->handleWidth() });
        // Read back instead of assuming 300, since the minimum sizes of the parts may shift what
        // was asked for.
        const QList<int> sizes = splitter->sizes();
        QStringList codes;
        for (int r = 0; r < list->rowCount(); ++r)
            codes << list->row(r).code;
        // Taken before leaving, because the pane shows the other page's hint afterwards. The check
        // near the end confirms that this was the search's count line.
        const QString status = pane2(window);

        QTest::mouseClick(child<QToolButton>(window, away.toLatin1().constData()), Qt::LeftButton);
        // Makes sure the page really was left; otherwise everything below would hold trivially.
        QVERIFY(pageOf(window) != page);
        QTest::mouseClick(child<QToolButton>(window, "btnSearch"), Qt::LeftButton);
        QCOMPARE(pageOf(window), page);
        QCOMPARE(brand->currentText(), brandName);
        QVERIFY(page->findChild<QRadioButton*>(mode)->isChecked());
        QCOMPARE(key->text(), typed);
        QStringList now;
        for (int r = 0; r < list->rowCount(); ++r)
            now << list->row(r).code;
        QCOMPARE(now, codes);
        QCOMPARE(list->focusedRow(), 1);
        // Selection and focus are separate in a view, so both are compared: one selected row, and
        // it is row 1.
        QCOMPARE(list->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(list->selectionModel()->selectedRows().first().row(), 1);
        QCOMPARE(splitter->sizes(), sizes);
        QVERIFY(status.startsWith(QStringLiteral("找到 ")));
        QVERIFY(Dialogs::takeMessages().isEmpty());
    }

    // The status bar tells what the list holds after every move that changes it, and asks for a
    // key when there is none.
    void statusFollowsTheList_data()
    {
        // A row without a status text expects the count line, built from the number of rows the
        // list really has. The blank keys contain spaces and a tab, which must be treated like no
        // key at all.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("removeOne");
        QTest::addColumn<QString>("status");
        QTest::newRow("search") << "rbFuzzy" << "2" << false << "";
        QTest::newRow("search, then a delete") << "rbFuzzy" << "2" << true << "";
        QTest::newRow("decode") << "rbReverse" << "6205-2RS1" << false << "";
        QTest::newRow("decode, then a delete") << "rbReverse" << "6205-2RS1" << true << "";
        QTest::newRow("empty key") << "rbFuzzy" << "" << false << "请输入查询关键字";
        QTest::newRow("blank key") << "rbExact" << "  \t " << false << "请输入查询关键字";
        QTest::newRow("blank key, reverse") << "rbReverse" << "   " << false << "请输入查询关键字";
    }

    void statusFollowsTheList()
    {
        QFETCH(QString, mode);
        QFETCH(QString, key);
        QFETCH(bool, removeOne);
        QFETCH(QString, status);
        Fixture fx;
        openFixture(fx);
        MainWindow window(fx.dm());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWidget* page = pageOf(window);
        auto* field = page->findChild<QLineEdit*>(QStringLiteral("edtSearchKey"));
        auto* list = page->findChild<CodeListView*>(QStringLiteral("VSTSuffixList"));
        // A result first, whose count must not stay on screen.
        field->setText(QStringLiteral("Z"));
        QTest::keyClick(field, Qt::Key_Return);
        // Confirms a count is on display before the mode and the key change, so that an unchanged
        // pane would show up in the last checks.
        QCOMPARE(pane2(window), QStringLiteral("找到 %1 个代码").arg(list->rowCount()));
        // Changing the mode comes before the new key is entered, so that Return runs the search in
        // the mode under test.
        page->findChild<QRadioButton*>(mode)->setChecked(true);
        field->setText(key);
        QTest::keyClick(field, Qt::Key_Return);
        if (removeOne) {
            QVERIFY(list->rowCount() >= 2);
            // The record commands work on the focused row. The last row is used, and the list
            // keeps at least one other.
            list->focusRow(list->rowCount() - 1);
            // The answer has to be queued before the command runs, because the question is asked
            // and answered inside deleteRecord.
            Dialogs::queueAnswer(QMessageBox::Ok);
            RecordCommands::deleteRecord(list);
            // Exactly the one question was shown. Taking it here also leaves the record empty for
            // the check at the end.
            QCOMPARE(Dialogs::takeMessages().size(), 1);
        }
        if (status.isEmpty()) {
            // The expected number is read after the last move, so following a delete the pane must
            // already have the lower count.
            QCOMPARE(pane2(window), QStringLiteral("找到 %1 个代码").arg(list->rowCount()));
        } else {
            QCOMPARE(pane2(window), status);
            // Without a key, the same request stands in the list itself as well as in the status
            // bar.
            QCOMPARE(list->emptyText(), status);
        }
        QVERIFY(Dialogs::takeMessages().isEmpty());
    }

    // The status pane keeps its width; a line too long for it, such as where an export went,
    // keeps its start and its end with the middle cut, and shows whole as the tooltip.
    void longStatusLineIsCutInTheMiddle()
    {
        Fixture fx;
        openFixture(fx);
        MainWindow window(fx.dm());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* page = qobject_cast<QueryPage*>(pageOf(window));
        QVERIFY(page);
        const QString text = QStringLiteral("已导出 12 个代码到 ")
            + QDir::toNativeSeparators(QStringLiteral("/home/buyer/文档/询价/2026/十二月/客户甲/轴承代码查询结果_20261218_6205-2RS.xlsx"));
        // Emitting the page's signal directly takes the place of a real export, so no file is
        // written and the text can be as long as the test needs.
        emit page->statusMessage(text);
        auto* pane = child<QLabel>(window, "RzStatusPane2");
        QCOMPARE(pane->width(), 245);
        // Measured against contentsRect, which leaves out the label's margins; fitting the full
        // 245 pixels would not be enough.
        QVERIFY2(pane->fontMetrics().horizontalAdvance(pane->text()) <= pane->contentsRect().width(), qPrintable(pane->text()));
        QVERIFY2(pane->text().startsWith(QStringLiteral("已导出 12 个")), qPrintable(pane->text()));
        QVERIFY2(pane->text().endsWith(QStringLiteral(".xlsx")), qPrintable(pane->text()));
        // The tooltip is compared with the full original, since the shown text has lost its
        // middle.
        QCOMPARE(pane->toolTip(), text);
        // A short line shows as it is.
        emit page->statusMessage(QStringLiteral("已导出 3 个代码到 a.csv"));
        QCOMPARE(pane->text(), QStringLiteral("已导出 3 个代码到 a.csv"));
    }

    // A larger window gives the code list its share of the added height, not the explanation alone.
    void codeListGrowsWithTheWindow_data()
    {
        // Starting from 609 x 618, the rows add 282 and 232 pixels of height. The second one also
        // changes the width.
        QTest::addColumn<QSize>("size");
        QTest::newRow("taller") << QSize(609, 900);
        QTest::newRow("large") << QSize(1300, 850);
    }

    void codeListGrowsWithTheWindow()
    {
        QFETCH(QSize, size);
        Fixture fx;
        openFixture(fx);
        MainWindow window(fx.dm());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* splitter = pageOf(window)->findChild<QSplitter*>(QStringLiteral("RzSplitter1"));
        const QList<int> before = splitter->sizes();
        window.resize(size);
        // A window manager may apply a resize later, so the size is polled; the events processed
        // next let the layout hand the new height to the splitter.
        QTRY_COMPARE(window.size(), size);
        QApplication::processEvents();
        const QList<int> after = splitter->sizes();
        // The growth of both parts together, measured inside the splitter, since other widgets on
        // the page may take some of the window's added height.
        const int added = (after[0] - before[0]) + (after[1] - before[1]);
        // Without this lower bound the next check would prove nothing: if neither part grew, 0 >=
        // 0 / 3 would pass.
        QVERIFY2(added > 100, qPrintable(QString::number(added)));
        // The upper part, the list, must get at least a third. Of 282 added pixels that would be
        // 94.
        QVERIFY2(after[0] - before[0] >= added / 3,
            qPrintable(QStringLiteral("list %1 -> %2 of %3 added").arg(before[0]).arg(after[0]).arg(added)));
        // The lower part may stay as it is but must not pay for the list's growth.
        QVERIFY(after[1] >= before[1]);
    }

    // The splitter, the brand and "反向" of the query page come back at the next start, whatever
    // the brand is called; the first list is the remembered brand's.
    void queryPlaceRemembered_data()
    {
        QTest::addColumn<QString>("brand");
        QTest::addColumn<bool>("reverse");
        QTest::newRow("plain") << "SKF" << false;
        QTest::newRow("plain, decoding") << "SKF" << true;
        QTest::newRow("all brands") << "全部品牌" << false;
        QTest::newRow("all brands, decoding") << "全部品牌" << true;
        // The name is full of characters that mean something in an INI file: a semicolon, an
        // equals sign, quotes, brackets, a percent escape and a backslash. It has to come back
        // character for character.
        QTest::newRow("syntax of the file in the name") << "A;B=\"C\" [D] %20 \\E" << true;
    }

    void queryPlaceRemembered()
    {
        QFETCH(QString, brand);
        QFETCH(bool, reverse);
        Fixture fx;
        openFixture(fx);
        // Brands beyond the sample's are added before the first window is built, so that its brand
        // box already lists them. Quotes are doubled as SQL requires inside a string literal.
        if (brand != QStringLiteral("全部品牌") && brand != QStringLiteral("SKF"))
            fx.dm().connection().execute(QStringLiteral("INSERT INTO t_brands (brand) VALUES ('%1')")
                                             .arg(QString(brand).replace(u'\'', QStringLiteral("''"))));
        QList<int> sizes;
        {
            // The block ends the first window's life before the second one starts, as between two
            // runs of the program.
            MainWindow window(fx.dm());
            window.resize(700, 760);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            auto* box = pageOf(window)->findChild<QComboBox*>(QStringLiteral("cbbBrand"));
            box->setCurrentIndex(box->findText(brand));
            QCOMPARE(box->currentText(), brand);
            auto* splitter = pageOf(window)->findChild<QSplitter*>(QStringLiteral("RzSplitter1"));
            // 320 differs from the position the splitter takes by itself only if the layout does
            // not happen to choose it; what is compared later is the size read back below.
            splitter->setSizes({ 320, splitter->height() - 320 - splitter->handleWidth() });
            pageOf(window)->findChild<QRadioButton*>(QStringLiteral("rbReverse"))->setChecked(reverse);
            QApplication::processEvents(); // the tab "反向" brings is laid out
            // Read after the extra tab has been laid out, because that can move the splitter.
            // These are the sizes the next start must restore.
            sizes = splitter->sizes();
            // Left on another page: what is remembered is the query page's all the same.
            QTest::mouseClick(child<QToolButton>(window, "btnAbout"), Qt::LeftButton);
            // Closing is what writes config.ini; destroying the window at the end of the block is
            // not relied on for it.
            window.close();
        }
        QVERIFY(QFile(configPath()).exists());
        MainWindow window(fx.dm());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* box = pageOf(window)->findChild<QComboBox*>(QStringLiteral("cbbBrand"));
        QCOMPARE(box->currentText(), brand);
        QCOMPARE(pageOf(window)->findChild<QSplitter*>(QStringLiteral("RzSplitter1"))->sizes(), sizes);
        QCOMPARE(pageOf(window)->findChild<QRadioButton*>(QStringLiteral("rbReverse"))->isChecked(), reverse);
        auto* pages = pageOf(window)->findChild<QTabWidget*>(QStringLiteral("RzPageControl1"));
        // With decoding on there is a second tab, so the count shows that the restored choice was
        // really applied and not merely checked on the button.
        QCOMPARE(pages->count(), reverse ? 2 : 1);
        auto* list = pageOf(window)->findChild<CodeListView*>(QStringLiteral("VSTSuffixList"));
        // Collects the distinct brands of the first list. One remembered brand must give a set of
        // one, all brands must give several, and the newly added brand has no codes, hence no
        // rows.
        QSet<QString> brands;
        for (int r = 0; r < list->rowCount(); ++r)
            brands << list->row(r).brand;
        if (brand == QStringLiteral("SKF"))
            QCOMPARE(brands, QSet<QString> { brand });
        else if (brand == QStringLiteral("全部品牌"))
            QVERIFY(brands.size() > 1);
        else
            QCOMPARE(list->rowCount(), 0); // a brand without codes
        QVERIFY(Dialogs::takeMessages().isEmpty());
    }

    void acceleratorsSwitchPages()
    {
        Fixture fx;
        openFixture(fx);
        MainWindow window(fx.dm());
        window.show();
        // Window shortcuts fire only in the active window, so the test waits for activation before
        // sending keys.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // An accelerator presses the button the way a click does, after its press is shown.
        QTest::keyClick(&window, Qt::Key_C, Qt::AltModifier);
        // Polled, because the page changes a moment after the key returns. The next key is sent
        // only once this page is there.
        QTRY_COMPARE(pageOf(window)->objectName(), QStringLiteral("frmClassify"));
        QTest::keyClick(&window, Qt::Key_A, Qt::AltModifier);
        QTRY_COMPARE(pageOf(window)->objectName(), QStringLiteral("frmAbout"));
        QCOMPARE(pane2(window), AboutHint);
    }

    // What config.ini asks for: absurd values fall back to the defaults before placing.
    void position_data()
    {
        // Each coordinate falls back on its own: 200 for Left and 150 for TOP. The expected
        // rectangles are written left first, while the file texts start with TOP.
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QRect>("asked");
        const QSize defaultSize(609, 618);
        QTest::newRow("no config.ini") << QByteArray() << QRect(QPoint(200, 150), defaultSize);
        QTest::newRow("stored") << QByteArray("[MAIN_FORM_POSITION]\nTOP=321\nLeft=45\n") << QRect(45, 321, 609, 618);
        QTest::newRow("stored size") << QByteArray("[MAIN_FORM_POSITION]\nTOP=10\nLeft=20\nWidth=700\nHeight=650\n")
                                     << QRect(20, 10, 700, 650);
        // The size is taken as a pair: a width of 100 is too small, and the valid height of 650 is
        // dropped with it, giving 609 x 618.
        QTest::newRow("size below the smallest")
            << QByteArray("[MAIN_FORM_POSITION]\nTOP=10\nLeft=20\nWidth=100\nHeight=650\n") << QRect(20, 10, 609, 618);
        QTest::newRow("absurd size") << QByteArray("[MAIN_FORM_POSITION]\nTOP=10\nLeft=20\nWidth=99999999\nHeight=-5\n")
                                     << QRect(20, 10, 609, 618);
        QTest::newRow("negative") << QByteArray("[MAIN_FORM_POSITION]\nTOP=-20\nLeft=-640\n")
                                  << QRect(-640, -20, 609, 618);
        // The number does not fit an int, so TOP becomes 150, while the readable Left of 5 stays.
        QTest::newRow("huge") << QByteArray("[MAIN_FORM_POSITION]\nTOP=99999999999\nLeft=5\n")
                              << QRect(5, 150, 609, 618);
        // Clamped before the size is added: no signed overflow.
        QTest::newRow("int's largest") << QByteArray("[MAIN_FORM_POSITION]\nTOP=2147483647\nLeft=2147483647\n")
                                       << QRect(1000000, 1000000, 609, 618);
        QTest::newRow("int's smallest") << QByteArray("[MAIN_FORM_POSITION]\nTOP=-2147483648\nLeft=-2147483648\n")
                                        << QRect(-1000000, -1000000, 609, 618);
        // "12px" counts as unreadable as a whole; its leading digits are not used.
        QTest::newRow("garbage") << QByteArray("[MAIN_FORM_POSITION]\nTOP=abc\nLeft=12px\n")
                                 << QRect(200, 150, 609, 618);
        QTest::newRow("not whole") << QByteArray("[MAIN_FORM_POSITION]\nTOP=1.5\nLeft=\n") << QRect(200, 150, 609, 618);
        QTest::newRow("only TOP") << QByteArray("[MAIN_FORM_POSITION]\nTOP=7\n") << QRect(200, 7, 609, 618);
        QTest::newRow("other section") << QByteArray("[POSITION]\nTOP=7\nLeft=9\n") << QRect(200, 150, 609, 618);
        QTest::newRow("binary junk") << QByteArray("\x01\x02\xff[[[=\n\n") << QRect(200, 150, 609, 618);
    }

    void position()
    {
        QFETCH(QByteArray, config);
        QFETCH(QRect, asked);
        Fixture fx;
        openFixture(fx);
        // An empty row writes no file at all, which is how the first start without config.ini is
        // tested.
        if (!config.isEmpty())
            writeConfig(config);
        MainWindow window(fx.dm());
        // The outcome depends on the screens of the machine running the test, so the expectation
        // is computed from them. The placing rule itself is checked with fixed rectangles in
        // placeOnScreen.
        QList<QRect> available;
        for (const QScreen* screen : QGuiApplication::screens())
            available << screen->availableGeometry();
        // Placing works on the window with its frame, while size() is without it. The allowance is
        // therefore added before placing and taken off again for the comparison.
        const QSize frame(MainWindow::FrameAllowanceWidth, MainWindow::FrameAllowanceHeight);
        const QRect placed = MainWindow::placeOnScreen(QRect(asked.topLeft(), asked.size() + frame), available);
        QCOMPARE(window.pos(), placed.topLeft());
        // A small screen can shrink the rectangle below the smallest window size; the window
        // itself then still keeps 609 x 618.
        QCOMPARE(window.size(), (placed.size() - frame).expandedTo(QSize(609, 618)));
        QVERIFY(Dialogs::takeMessages().isEmpty());
    }

    // Screens as a user may have them; the window with its frame is 625 x 658.
    void placeOnScreen_data()
    {
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<QRect>("wanted");
        QTest::addColumn<QRect>("placed");
        // The screens are available areas given as left, top, width and height; `small` is only 2
        // pixels higher than the framed window.
        const QRect large(0, 0, 1600, 960);
        const QRect small(0, 0, 1024, 660);
        QTest::newRow("fully visible stays")
            << QList<QRect> { large } << QRect(200, 150, 625, 658) << QRect(200, 150, 625, 658);
        // The window would end at 150 + 658 = 808 on a screen 660 high, so it moves up to 660 -
        // 658 = 2. Its left edge fits and is not touched.
        QTest::newRow("bottom cut off moves up")
            << QList<QRect> { small } << QRect(200, 150, 625, 658) << QRect(200, 2, 625, 658);
        // It overlaps no screen, so it is brought to the nearest corner of the one there is, at
        // full size.
        QTest::newRow("left of every screen")
            << QList<QRect> { large } << QRect(-640, -20, 625, 658) << QRect(0, 0, 625, 658);
        // The lower right corner is the limit: 1600 - 625 = 975 and 960 - 658 = 302.
        QTest::newRow("far away") << QList<QRect> { large } << QRect(90000, 90000, 625, 658)
                                  << QRect(975, 302, 625, 658);
        QTest::newRow("on the second screen stays") << QList<QRect> { large, QRect(1600, 0, 1280, 1000) }
                                                    << QRect(1700, 100, 625, 658) << QRect(1700, 100, 625, 658);
        // From x = 1500 the window has 100 pixels on the first screen and 525 on the second. The
        // second wins, and the window moves right to its left edge at 1600.
        QTest::newRow("across two screens goes to the larger share")
            << QList<QRect> { large, QRect(1600, 0, 1280, 1000) } << QRect(1500, 100, 625, 658)
            << QRect(1600, 100, 625, 658);
        // Too large in both directions, so the size is cut to the screen's 1024 x 660 before the
        // position is settled.
        QTest::newRow("larger than the screen shrinks")
            << QList<QRect> { small } << QRect(0, 0, 1200, 900) << QRect(0, 0, 1024, 660);
        // With an empty list there is nothing to fit into, and the rectangle comes back unchanged.
        QTest::newRow("no screen known") << QList<QRect> {} << QRect(-5, -5, 625, 658) << QRect(-5, -5, 625, 658);
    }

    void placeOnScreen()
    {
        QFETCH(QList<QRect>, screens);
        QFETCH(QRect, wanted);
        QFETCH(QRect, placed);
        QCOMPARE(MainWindow::placeOnScreen(wanted, screens), placed);
    }

    void positionAndSizeRoundTrip()
    {
        Fixture fx;
        openFixture(fx);
        QPoint at;
        {
            MainWindow window(fx.dm());
            window.show();
            // Neither building nor showing the window writes config.ini; the file appears when the
            // window closes.
            QVERIFY(!QFile::exists(configPath()));
            // Above the 609 x 618 minimum in both directions, so the size is not raised again when
            // it is read back.
            window.resize(640, 630);
            // Asked from the window after showing it, since a window manager may have put it
            // somewhere else than the constructor did.
            at = window.pos();
            QVERIFY(window.close());
            QSettings ini(configPath(), QSettings::IniFormat);
            QCOMPARE(ini.value(QStringLiteral("MAIN_FORM_POSITION/TOP")).toInt(), at.y());
            QCOMPARE(ini.value(QStringLiteral("MAIN_FORM_POSITION/Left")).toInt(), at.x());
            QCOMPARE(ini.value(QStringLiteral("MAIN_FORM_POSITION/Width")).toInt(), 640);
            QCOMPARE(ini.value(QStringLiteral("MAIN_FORM_POSITION/Height")).toInt(), 630);
        }
        // Placed as any stored value is: kept where it fits on the screen, moved in where not.
        QList<QRect> available;
        for (const QScreen* screen : QGuiApplication::screens())
            available << screen->availableGeometry();
        const QSize frame(MainWindow::FrameAllowanceWidth, MainWindow::FrameAllowanceHeight);
        // Built after the block above has destroyed the first window, so what it knows of the old
        // place comes from the file.
        MainWindow reopened(fx.dm());
        QCOMPARE(
            reopened.pos(), MainWindow::placeOnScreen(QRect(at, QSize(640, 630) + frame), available).topLeft());
        QCOMPARE(reopened.width(), 640);
    }

    void closeQuestion_data()
    {
        // `asked` is the number of boxes expected. With the setting at "0" the window closes
        // without one.
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<int>("answer"); // queued answer, NoButton for Enter (the default)
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("asked");
        QTest::newRow("no question") << QStringLiteral("0") << int(QMessageBox::NoButton) << true << 0;
        QTest::newRow("OK") << QStringLiteral("-1") << int(QMessageBox::Ok) << true << 1;
        QTest::newRow("Cancel") << QStringLiteral("-1") << int(QMessageBox::Cancel) << false << 1;
        QTest::newRow("Enter keeps running") << QStringLiteral("-1") << int(QMessageBox::NoButton) << false << 1;
    }

    // The program's message boxes are wide enough for the title bar to show their caption whole
    // beside its icon and close button, and their texts fit.
    void messageBoxesShowTheirWholeCaption()
    {
        Fixture fx;
        openFixture(fx);
        // With the question switched on, a cancelled close supplies the first real message box to
        // measure.
        fx.setSetting(QStringLiteral("PROMPT_BEFORE_EXIT"), QStringLiteral("-1"));
        QList<Dialogs::MessageRequest> requests;
        {
            MainWindow window(fx.dm());
            window.show();
            Dialogs::queueAnswer(QMessageBox::Cancel);
            // The close must be refused here, otherwise the queued Cancel was not used by the
            // question.
            QVERIFY(!window.close());
            requests += Dialogs::takeMessages();
        }
        Application::showUnknownError();
        Application::showError(AppError(QStringLiteral("无法打开数据库")));
        requests += Dialogs::takeMessages();
        // The exit question and the two errors. The next entry is made up by hand and is not among
        // the recorded ones.
        QCOMPARE(requests.size(), 3);
        // A caption far longer than its text.
        requests << Dialogs::MessageRequest { QMessageBox::Information,
            QStringLiteral("轴承代码速查：一个比正文长得多的标题"), QStringLiteral("好"), QMessageBox::Ok };

        // The font Qt registers for a title bar drawn by Qt itself, made bold to measure the
        // caption at its wider form.
        QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
        titleFont.setBold(true);
        for (const Dialogs::MessageRequest& request : std::as_const(requests)) {
            // The recorded requests never became real widgets during the test, so each box is
            // built here from its request. The unique_ptr deletes it at the end of the round, as
            // it has no parent.
            const std::unique_ptr<QMessageBox> box(Dialogs::createMessageBox(nullptr, request));
            box->show();
            QVERIFY(QTest::qWaitForWindowExposed(box.get()));
            // Caption width plus 100 pixels for what shares the title bar with it, so the bound
            // grows with the caption and not with the message text.
            const int needed = QFontMetrics(titleFont).horizontalAdvance(request.caption) + 100;
            QVERIFY2(box->width() >= needed,
                qPrintable(QStringLiteral("\"%1\": %2 < %3").arg(request.caption).arg(box->width()).arg(needed)));
            // The box also contains labels without text, such as the one for the icon, and these
            // are left out.
            for (QLabel* label : box->findChildren<QLabel*>()) {
                if (!label->text().isEmpty())
                    QVERIFY2(label->width() >= label->minimumSizeHint().width(), qPrintable(label->text()));
            }
        }
    }

    void closeQuestion()
    {
        QFETCH(QString, prompt);
        QFETCH(int, answer);
        QFETCH(bool, closes);
        QFETCH(int, asked);
        Fixture fx;
        openFixture(fx);
        fx.setSetting(QStringLiteral("PROMPT_BEFORE_EXIT"), prompt);
        MainWindow window(fx.dm());
        window.show();
        // A known place that differs from the default, so that the stored Left can be told from a
        // default of 200.
        window.move(333, 222);
        // With nothing queued the question gets its default button, which stands for the user
        // pressing Enter.
        if (answer != QMessageBox::NoButton)
            Dialogs::queueAnswer(QMessageBox::StandardButton(answer));
        QCOMPARE(window.close(), closes);
        QCOMPARE(window.isVisible(), !closes);
        const auto messages = Dialogs::takeMessages();
        QCOMPARE(messages.size(), asked);
        // The list is indexed only when a question was expected; the size check above has then
        // made sure there is exactly one entry.
        if (asked) {
            QCOMPARE(messages[0].text, QStringLiteral("确认退出程序吗?"));
            QCOMPARE(messages[0].caption, QStringLiteral("程序提示"));
            QCOMPARE(messages[0].icon, QMessageBox::Question);
            QCOMPARE(messages[0].buttons, QMessageBox::Ok | QMessageBox::Cancel);
            // This default is why Enter keeps the program running in the last data row.
            QCOMPARE(messages[0].defaultButton, QMessageBox::Cancel);
        }
        // The position is written only when the window really closes.
        QCOMPARE(QFile::exists(configPath()), closes);
        // Values read from an INI file come back as strings, so the comparison is with "333" and
        // not with the number.
        if (closes)
            QCOMPARE(QSettings(configPath(), QSettings::IniFormat).value(QStringLiteral("MAIN_FORM_POSITION/Left")),
                QVariant(QStringLiteral("333")));
    }

    // An unreadable setting must not trap the user: the error is shown and the window closes.
    void closeWithUnreadableSetting()
    {
        Fixture fx;
        openFixture(fx);
        // The text is neither of the two values the setting normally holds, so it cannot be read
        // as yes or no.
        fx.setSetting(QStringLiteral("PROMPT_BEFORE_EXIT"), QStringLiteral("maybe"));
        MainWindow window(fx.dm());
        window.show();
        QVERIFY(window.close());
        const auto messages = Dialogs::takeMessages();
        // One message for starting and closing together, so the bad value is reported once and
        // does not disturb the start.
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].icon, QMessageBox::Critical);
        QVERIFY(messages[0].text.contains(QStringLiteral("maybe")));
        QVERIFY(QFile::exists(configPath()));
    }

    // A disk that cannot take config.ini: the user is told, the window still closes and the old
    // position stays whole.
    void closeOnFullDisk()
    {
        // Needs a small file system of its own that can be filled up; where none can be mounted
        // the test is skipped with the reason.
        SmallDisk disk(64);
        if (!disk.isMounted())
            QSKIP(qPrintable(disk.reason()));
        Fixture fx;
        openFixture(fx);
        // Built while the base directory is still the fixture's. Only the save at closing meets
        // the full disk.
        MainWindow window(fx.dm());
        window.show();
        // An exact byte sequence, line ends included, so that the last comparison notices any
        // rewriting.
        const QByteArray old("[MAIN_FORM_POSITION]\r\nTOP=1\r\nLeft=2\r\n");
        {
            // The inner block closes the file, so the old content is on the disk before the
            // remaining space is used up.
            QFile file(disk.filePath(QStringLiteral("config.ini")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(old);
        }
        disk.fill();
        AppPaths::setBaseDir(disk.path());
        QVERIFY(window.close());
        const auto messages = Dialogs::takeMessages();
        QCOMPARE(messages.size(), 1);
        // Only the start of the text is compared, since the file concerned follows after the
        // colon.
        QVERIFY2(messages[0].text.startsWith(QStringLiteral("磁盘空间不足，文件未保存：")), qPrintable(messages[0].text));
        QFile file(disk.filePath(QStringLiteral("config.ini")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A save that emptied the file before writing would leave it cut or empty here. Keep the
        // order in which the old file is given up only once the new one is complete.
        QCOMPARE(file.readAll(), old);
    }

    void reminder_data()
    {
        // The limit is 180 days and counts in both directions: 179 days before or after the
        // release shows nothing, 180 does. A release date in the future thus also triggers the
        // reminder.
        QTest::addColumn<QString>("flag");
        QTest::addColumn<int>("daysFromToday");
        QTest::addColumn<bool>("shown");
        QTest::newRow("179 days old") << QStringLiteral("-1") << -179 << false;
        QTest::newRow("180 days old") << QStringLiteral("-1") << -180 << true;
        QTest::newRow("two years old") << QStringLiteral("-1") << -730 << true;
        QTest::newRow("179 days ahead") << QStringLiteral("-1") << 179 << false;
        QTest::newRow("180 days ahead") << QStringLiteral("-1") << 180 << true;
        QTest::newRow("released today") << QStringLiteral("-1") << 0 << false;
        QTest::newRow("flag off") << QStringLiteral("0") << -400 << false;
    }

    void reminder()
    {
        QFETCH(QString, flag);
        QFETCH(int, daysFromToday);
        QFETCH(bool, shown);
        Fixture fx;
        openFixture(fx);
        fx.setSetting(QStringLiteral("PROMPT_UPDATE_DATABASE"), flag);
        // The date is written without leading zeros, for example 2024/3/7, and is reckoned from
        // today so that the rows do not age.
        fx.exec(QStringLiteral("UPDATE t_version SET release_date='%1';")
                    .arg(QDate::currentDate().addDays(daysFromToday).toString(QStringLiteral("yyyy/M/d"))));
        // The last two start at the value that fails the checks below, so they pass only if the
        // handler really ran and found otherwise.
        bool sawReminder = false;
        bool mainVisible = true;
        bool pageBefore = true;
        // Has to be set before the window is constructed, because the reminder opens inside the
        // constructor. It takes the place of the dialog's own event loop and looks at the program
        // at that moment. It holds the locals by reference, so it may run only while this function
        // does.
        Dialogs::setModalHandler([&](QDialog* dialog) {
            sawReminder = qobject_cast<UpdateReminder*>(dialog) != nullptr;
            mainVisible = false;
            // Looks for a visible main window among the top-level windows; the one being
            // constructed is expected to be there but not yet shown.
            for (QWidget* widget : QApplication::topLevelWidgets())
                mainVisible = mainVisible || (qobject_cast<MainWindow*>(widget) && widget->isVisible());
            pageBefore = false;
            // Searches all widgets, not just those of a window, so a start page built early is
            // found even if it has no place in a window yet.
            for (QWidget* widget : QApplication::allWidgets())
                pageBefore = pageBefore || widget->objectName() == QLatin1String("frmSuffixQuery");
            // Presses the reminder's button as the user would, which closes the dialog; its result
            // is then handed back the way exec() would.
            dialog->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
            return dialog->result();
        });
        MainWindow window(fx.dm());
        QCOMPARE(Dialogs::takeModalCount(), shown ? 1 : 0);
        QCOMPARE(sawReminder, shown);
        if (shown) {
            QVERIFY(!mainVisible);
            QVERIFY(!pageBefore); // before the start page is made
        }
        // The start goes on normally after the reminder.
        QVERIFY(Dialogs::takeMessages().isEmpty());
        QCOMPARE(pageOf(window)->objectName(), QStringLiteral("frmSuffixQuery"));
        // A reminder that was merely hidden would still be listed among the top-level widgets.
        for (QWidget* widget : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<UpdateReminder*>(widget)); // freed once closed
    }

    void startStepFails_data()
    {
        // Each row breaks one start step with plain SQL: the reminder's flag, the version row it
        // compares with, or the flag that chooses the start page.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("inMessage");
        QTest::newRow("update flag no Boolean")
            << QStringLiteral("UPDATE t_settings SET value='maybe' WHERE settings='PROMPT_UPDATE_DATABASE';")
            << QStringLiteral("maybe");
        // February has no 30th day, so the text looks like a date but cannot be read as one. The
        // flag is switched on as well, because the date matters only then.
        QTest::newRow("release date unreadable")
            << QStringLiteral("UPDATE t_settings SET value='-1' WHERE settings='PROMPT_UPDATE_DATABASE';"
                              "UPDATE t_version SET release_date='2023-02-30';")
            << QStringLiteral("2023-02-30");
        QTest::newRow("no version row") << QStringLiteral(
            "UPDATE t_settings SET value='-1' WHERE settings='PROMPT_UPDATE_DATABASE';"
            "DELETE FROM t_version;") << QString();
        QTest::newRow("start page flag missing")
            << QStringLiteral("DELETE FROM t_settings WHERE settings='OPEN_QUERY_FORM_FIRST';") << QString();
    }

    // The error is shown, the later start steps are skipped, and the window still opens and works.
    void startStepFails()
    {
        QFETCH(QString, sql);
        QFETCH(QString, inMessage);
        Fixture fx;
        openFixture(fx);
        // The database is damaged after it was opened but before the window exists, so the fault
        // is met during the start and not while opening.
        fx.exec(sql);
        writeConfig("[MAIN_FORM_POSITION]\nTOP=11\nLeft=22\n");
        MainWindow window(fx.dm());
        const auto messages = Dialogs::takeMessages();
        // One message only: a step after the failed one that still ran could fail too and report
        // again.
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].icon, QMessageBox::Critical);
        QCOMPARE(messages[0].caption, QStringLiteral("Kelvarion"));
        QVERIFY(messages[0].text.contains(inMessage));
        QCOMPARE(Dialogs::takeModalCount(), 0);

        // The position comes from the file written above, which shows that placing the window
        // precedes the steps that fail here.
        QCOMPARE(window.pos(), QPoint(22, 11)); // steps before the failure ran
        QVERIFY(!pageOf(window));
        // This pane is filled after the start page step, so it is empty in all rows, including the
        // one where only the start page flag is missing.
        QVERIFY(child<QLabel>(window, "RzStatusPane1")->text().isEmpty());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The toolbar must work without a page to replace, since the failed start left the content
        // area empty.
        QTest::mouseClick(child<QToolButton>(window, "btnAbout"), Qt::LeftButton);
        QCOMPARE(pageOf(window)->objectName(), QStringLiteral("frmAbout"));
        QCOMPARE(pane2(window), AboutHint);
    }

    // A page that cannot be built is reported once and the page on display stays, whole.
    void pageThatCannotBeBuiltLeavesTheOldOne()
    {
        Fixture fx;
        openFixture(fx);
        fx.setSetting(QStringLiteral("OPEN_QUERY_FORM_FIRST"), QStringLiteral("0"));
        MainWindow window(fx.dm());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(pageOf(window)->objectName(), QStringLiteral("frmAbout"));
        // Turns null if the page is deleted, so the check below can tell a surviving page from a
        // dangling address.
        QPointer<QWidget> about = pageOf(window);
        // The brand list of the classification page can no longer be read.
        fx.exec(QStringLiteral("ALTER TABLE t_brands RENAME TO t_gone;"));
        QTest::mouseClick(child<QToolButton>(window, "btnClassify"), Qt::LeftButton);

        const auto messages = Dialogs::takeMessages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].icon, QMessageBox::Critical);
        QVERIFY(about);
        // The new page has to be built completely before the old one is given up; the other order
        // would leave an empty content area here.
        QCOMPARE(pageOf(window), about.data());
        QVERIFY(about->isVisible());
        QCOMPARE(pageCount(window), 1);
        // The hint changes together with the page, so after a failure it still belongs to the
        // about page.
        QCOMPARE(pane2(window), AboutHint);
    }

    // The query page whose first list fails still comes up, empty and ready to search.
    void queryPageWithAFailingFirstList()
    {
        Fixture fx;
        openFixture(fx);
        fx.setSetting(QStringLiteral("OPEN_QUERY_FORM_FIRST"), QStringLiteral("0"));
        MainWindow window(fx.dm());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The same broken table as in the test above, but the query page is expected to open all
        // the same, because its lists are filled as a separate matter from building it.
        fx.exec(QStringLiteral("ALTER TABLE t_brands RENAME TO t_gone;"));
        QTest::mouseClick(child<QToolButton>(window, "btnSearch"), Qt::LeftButton);

        // One box for the list; the brand list of the page cannot be read either.
        const auto messages = Dialogs::takeMessages();
        // The exact number is left open, as the list and the brand box may each report the
        // failure.
        QVERIFY(!messages.isEmpty());
        QCOMPARE(messages[0].icon, QMessageBox::Critical);
        QCOMPARE(pageOf(window)->objectName(), QStringLiteral("frmSuffixQuery"));
        QCOMPARE(pageCount(window), 1);
        QCOMPARE(pane2(window), SearchHint);
        auto* list = pageOf(window)->findChild<QAbstractItemView*>(QStringLiteral("VSTSuffixList"));
        QVERIFY(list);
        // A failed query must leave no rows behind, not even partly read ones.
        QCOMPARE(list->model()->rowCount(), 0);

        // Once the table is back the page searches as ever.
        fx.exec(QStringLiteral("ALTER TABLE t_gone RENAME TO t_brands;"));
        auto* key = pageOf(window)->findChild<QLineEdit*>(QStringLiteral("edtSearchKey"));
        key->setText(QStringLiteral("2RS"));
        QTest::keyClick(key, Qt::Key_Return);
        QCOMPARE(list->model()->rowCount(), 2);
        QVERIFY(Dialogs::takeMessages().isEmpty());
        // The status bar counts what was found; an empty result says so in the list.
        QCOMPARE(pane2(window), QStringLiteral("找到 2 个代码"));
        // Looked up by its base class above; the cast is valid because the widget of this name is
        // a CodeListView, as other tests find it by that type.
        auto* codes = static_cast<CodeListView*>(list);
        // The text for an empty list is absent while there are rows, and names the searched key
        // once a search finds nothing.
        QCOMPARE(codes->emptyText(), QString());
        key->setText(QStringLiteral("QQQ"));
        QTest::keyClick(key, Qt::Key_Return);
        QCOMPARE(pane2(window), QStringLiteral("找到 0 个代码"));
        QCOMPARE(codes->emptyText(), QStringLiteral("未找到与“QQQ”匹配的代码"));
    }

    // A style sheet that selects by "#name" styles nothing once the name changes, and nothing
    // says so: each such selector must name a widget its sheet reaches. One row per window or
    // page, opened the way the user opens it; "selectors" is how many at least are there.
    void styleSheetsSelectExistingWidgets_data()
    {
        // `clicks` lists the buttons to press in order. An empty list stands for the dialogs,
        // which the test constructs itself.
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<int>("selectors");
        // The toolbar's sheet and the status bar's: #tlbrMain, #RzStatusBar1 and its items.
        QTest::newRow("query page") << QStringList { "btnSearch" } << 3;
        QTest::newRow("classification page") << QStringList { "btnClassify" } << 3;
        QTest::newRow("settings page") << QStringList { "btnSetting" } << 3;
        QTest::newRow("about page") << QStringList { "btnAbout" } << 3;
        QTest::newRow("help window") << QStringList { "btnHelp" } << 3;
        QTest::newRow("batch window") << QStringList { "btnSearch", "btnBatch" } << 3;
        QTest::newRow("dialogs") << QStringList() << 3;
    }

    void styleSheetsSelectExistingWidgets()
    {
        QFETCH(QStringList, clicks);
        QFETCH(int, selectors);
        Fixture fx;
        openFixture(fx);
        MainWindow window(fx.dm());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (const QString& name : clicks) {
            // Looked up one at a time, since a button such as btnBatch can belong to a page that
            // the click before it brought up.
            auto* button = window.findChild<QToolButton*>(name);
            QVERIFY2(button, qPrintable(name));
            QTest::mouseClick(button, Qt::LeftButton);
        }
        // The dialogs a page opens modally, shown here side by side.
        std::unique_ptr<QWidget> editor, viewer, reminder;
        // Shown with show() and not run modally, which would block here. The pointers live outside
        // this block because the dialogs must still exist when the selectors are checked.
        if (clicks.isEmpty()) {
            editor = std::make_unique<RecordEditor>(fx.dm());
            viewer = std::make_unique<PictureViewer>();
            reminder = std::make_unique<UpdateReminder>();
            for (QWidget* dialog : { editor.get(), viewer.get(), reminder.get() })
                dialog->show();
        }
        QApplication::processEvents();
        int checked = 0;
        // All top-level windows are looked at, so a help or batch window opened by the clicks is
        // covered without being named.
        const QStringList faults = straySelectors(QApplication::topLevelWidgets(), checked);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
        // If no sheet were set at all there would be no faults either; the minimum makes sure
        // selectors were really looked at.
        QVERIFY2(checked >= selectors, qPrintable(QString::number(checked)));
        QVERIFY(Dialogs::takeMessages().isEmpty());
    }

    // The check itself: a colour in a declaration or a name in a comment is no selector, a
    // selector after a type name is one, and a name that is not there is reported.
    void straySelectorIsReported()
    {
        QWidget window;
        window.setObjectName(QStringLiteral("frmTest"));
        // The sheet is set on the bar, so its reach is the bar and whatever is inside it, not the
        // window around it.
        auto* bar = new QWidget(&window);
        bar->setObjectName(QStringLiteral("tlbrMain"));
        bar->setStyleSheet(
            QStringLiteral("#m_tlbrMain { background: #fdfdfd; } /* #Gone */ QWidget#tlbrMain:hover {}"));
        int checked = 0;
        // After the comment and the declarations are removed, m_tlbrMain and tlbrMain remain. The
        // bar itself bears the second name, so only the first is reported, under the name of the
        // sheet's owner.
        QCOMPARE(straySelectors({ &window }, checked), QStringList { QStringLiteral("tlbrMain: #m_tlbrMain") });
        // Two selectors: the colour #fdfdfd and the commented #Gone are not counted, and the
        // application's own sheet must add none.
        QCOMPARE(checked, 2);
    }

    // KV_MAINWINDOW_SCREENSHOT=<folder> with KV_MAINWINDOW_DATA=<folder holding a built database,
    // such as build/bin> saves the main window as docs/ shows it: screenshot-copy-menu.png, the
    // query page on "2RS" with the copy commands open on the third row.
    void screenshots()
    {
        const QString out = qEnvironmentVariable("KV_MAINWINDOW_SCREENSHOT");
        const QString data = qEnvironmentVariable("KV_MAINWINDOW_DATA");
        // Both variables are needed, so an ordinary test run skips this slot and writes no
        // picture.
        if (out.isEmpty() || data.isEmpty())
            QSKIP("KV_MAINWINDOW_SCREENSHOT and KV_MAINWINDOW_DATA not set");
        QTemporaryDir config; // the window's place is not written beside the data
        AppPaths::setBaseDir(config.path());
        // Opens the given data folder directly instead of a fixture, since the picture is to show
        // real content.
        CodeDatabase dm(data);
        MainWindow window(dm);
        window.move(0, 0);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* key = child<QLineEdit>(window, "edtSearchKey");
        QVERIFY(key);
        key->setText(QStringLiteral("2RS"));
        QTest::keyClick(key, Qt::Key_Return);
        auto* list = child<CodeListView>(window, "VSTSuffixList");
        QVERIFY(list && list->rowCount() > 3);
        // The first press on a list takes the record commands' menu away; the copy commands come.
        const QPoint at = list->visualRect(list->model()->index(2, 1)).center() + QPoint(20, 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        // A simulated press does not bring up a context menu by itself, so the signal is emitted
        // at the same point of the viewport.
        emit list->customContextMenuRequested(at);
        // Searched for only now, as a child of the list; both its existence and its being open are
        // checked before it is grabbed.
        auto* menu = list->findChild<CodeListCopyMenu*>();
        QVERIFY(menu && menu->isVisible());
        QTest::qWait(50);
        // grab() renders the window's own widgets. The menu is a separate top-level window and
        // would be missing, so it is drawn on top.
        QPixmap shot = window.grab();
        {
            // The block ends the painter before the pixmap is used again; saving it while a
            // painter is active on it must be avoided.
            QPainter painter(&shot);
            // A top-level widget's pos() is in screen coordinates and has to be mapped into the
            // window's to land where the user sees the menu.
            painter.drawPixmap(window.mapFromGlobal(menu->pos()), menu->grab());
        }
        menu->hide();
        AppPaths::setBaseDir(QString());
        QVERIFY(shot.save(out + QStringLiteral("/screenshot-copy-menu.png")));
    }

    // Every caption of the window and of each page shows whole in the fonts set-up installs.
    void labelsShowTheirWholeText()
    {
        Fixture fx;
        openFixture(fx);
        MainWindow window(fx.dm());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        int checked = 0;
        for (const char* button : { "btnSearch", "btnClassify", "btnSetting", "btnAbout" }) {
            QTest::mouseClick(child<QToolButton>(window, button), Qt::LeftButton);
            QApplication::processEvents();
            // Fetched again after each click, because a page change creates and destroys labels.
            // The status bar's labels come up on each page and are measured each time.
            for (QLabel* label : window.findChildren<QLabel*>()) {
                const QString text = label->text();
                // Leaves out labels whose width cannot be judged by one plain line: hidden or
                // empty ones, wrapped or multi-line texts, and rich text, whose tags would be
                // measured as if they were shown.
                if (!label->isVisibleTo(&window) || text.isEmpty() || label->wordWrap() || text.contains(u'\n')
                    || label->textFormat() == Qt::RichText || Qt::mightBeRichText(text))
                    continue;
                // The ampersand marks the accelerator key and is not drawn as a character, so it
                // must not add to the width.
                const int needed = label->fontMetrics().horizontalAdvance(QString(text).remove(u'&'));
                QVERIFY2(label->contentsRect().width() >= needed,
                    qPrintable(QStringLiteral("%1 on %2: \"%3\" needs %4, has %5")
                                   .arg(label->objectName(), QLatin1String(button), text)
                                   .arg(needed)
                                   .arg(label->contentsRect().width())));
                ++checked;
            }
        }
        QVERIFY2(checked > 20, qPrintable(QString::number(checked))); // the pages' captions were really looked at
        const auto messages = Dialogs::takeMessages();
        QVERIFY2(messages.isEmpty(),
            qPrintable(messages.isEmpty() ? QString()
                                          : messages.first().caption + QStringLiteral(": ") + messages.first().text));
    }
};

// The moc output is included at the end because the Q_OBJECT class is defined in this source file
// and not in a header; without it the class's meta-object would be undefined when linking.
KELVARION_TEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
