/*
 * Exercises the code list and its details panel through a real window, using simulated mouse,
 * keyboard and context menu events, and compares the outcome with a small seven-row database. Most
 * tests build a Host, which creates the database, wires the list to the panel, shows the window
 * and fills the list. Input then goes to the list's viewport or header, and the checks read the
 * model, the selection, the panel's fields and sometimes the database itself. Before each test,
 * init() resets the recorded dialogs and the default locale, because both are shared by the whole
 * process.
 */
#include "codelist/codedetailspanel.h"
#include "codelist/codelistview.h"
#include "data/codedatabase.h"
#include "data/errors.h"
#include "data/protectedtext.h"
#include "fixture.h"
#include "settings/referencelistview.h"
#include "testmain.h"
#include "ui/smallicons.h"
#include "underwine.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// These are the values stored in the position column. They are compared as plain text, so any
// other string counts as neither of the two.
const QString Prefix = QStringLiteral("前缀");
const QString Suffix = QStringLiteral("后缀");
const QString PictureGuid = QStringLiteral("0F6E2C7A-3B1D-4E55-9A10-2D4C8B7E6F01");
const QString LostGuid = QStringLiteral("9C1B5D3E-7A2F-4B60-8E44-1F0A2B3C4D5E");

// Seven codes in id order. SKF appears twice (ids 2 and 3) so a sort by brand has equal keys.
void populate(Fixture& fx)
{
    const int skf = fx.brand(QStringLiteral("SKF"));
    const int fag = fx.brand(QStringLiteral("FAG"));
    const int nsk = fx.brand(QStringLiteral("NSK"));
    const int ball = fx.productType(QStringLiteral("深沟球轴承"));
    const int roller = fx.productType(QStringLiteral("圆柱滚子轴承"));
    const int seal = fx.suffixType(QStringLiteral("密封与防尘"));
    const int clearance = fx.suffixType(QStringLiteral("游隙"));
    const int skfCat = fx.origin(QStringLiteral("SKF 综合型录"));
    const int fagCat = fx.origin(QStringLiteral("FAG 型录"));
    fx.code(QStringLiteral("C3"), QStringLiteral("径向游隙大于普通组。"), fag, Suffix, clearance, ball, fagCat);
    fx.code(QStringLiteral("2Z"), QStringLiteral("两侧带金属防尘盖。"), skf, Suffix, seal, ball, skfCat, LostGuid);
    fx.code(QStringLiteral("W"), QStringLiteral("不锈钢轴承。"), skf, Prefix, seal, roller, skfCat, PictureGuid);
    // This position is neither prefix nor suffix, which shows how the list and the panel colour a
    // value outside the two known ones.
    fx.code(QStringLiteral("b"), QStringLiteral("小写代码。"), nsk, QStringLiteral("未知"), clearance, roller, fagCat);
    // The four ids 99, 98, 97 and 96 match no reference row, so names must come out empty while
    // the code and its explanation still show.
    fx.code(QStringLiteral("B"), QStringLiteral("大写代码。"), 99, Suffix, 98, 97, 96);
    // This row goes in through rawCode() because its description must stay unencrypted. Only brand
    // and position are set, so the panel is expected to show no origin, product type or code type
    // for it.
    DatabaseBuilder::CodeRow plain;
    plain.code = QStringLiteral("a");
    plain.descriptions = QStringLiteral("这不是密文");
    plain.brand = nsk;
    plain.position = Suffix;
    fx.rawCode(plain);
    fx.code(QStringLiteral("A"), QStringLiteral("大写 A。"), fag, Prefix, seal, ball, fagCat);
}

// Ordering by id makes a freshly filled list predictable: row r holds the code with id r + 1, so
// row 0 is C3 with id 1. Tests rely on this when they use fixed row numbers.
const QString AllRowsSql = QStringLiteral("SELECT id_suffix, suffix_code, id_brand, position, id_suffix_type, "
                                          "id_product_type, image_guid FROM t_suffixs ORDER BY id_suffix");

// A list with its details panel, the way a page puts them together, filled from the fixture.
struct Host
{
    // Pass filled = false to look at the widgets before any row has been shown, or to work on the
    // database alone.
    explicit Host(const CodeListConfig& config = CodeListConfig::queryPage(), bool filled = true)
    {
        fx.create();
        populate(fx);
        fx.open();
        list = new CodeListView(fx.dm(), config, &window);
        details = new CodeDetailsPanel(fx.dm(), config, &window);
        // The panel is attached before the first fill, so that the focus the fill puts on the
        // first row already reaches it.
        list->setDetails(details);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(list);
        layout->addWidget(details);
        // The window must be on screen and laid out before input is simulated, because click
        // positions are taken from the cells' visual rectangles. The height leaves a blank strip
        // below the seven rows, which some tests click.
        window.resize(700, 500);
        window.show();
        // By default a failed QVERIFY records the failure and returns from this constructor only.
        // The list then stays unfilled, and the calling test goes on with it.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (filled)
            fill();
    }

    // Replaces all rows with the result of the query. The statement needs the seven columns of
    // AllRowsSql in the same order, as the failing query in a later test also keeps them.
    void fill(const QString& sql = AllRowsSql)
    {
        // The scope covers both the clearing and the reading, and ends when this method is left,
        // also by an exception from fillRows(). Being declared first, it is destroyed after the
        // statement.
        CodeListView::UpdateScope update(list);
        list->clear();
        auto stmt = fx.dm().connection().prepare(sql);
        fillRows(list, stmt);
    }

    // Reads the display text of one column from top to bottom in the current display order, so it
    // shows the effect of a sort.
    QStringList column(int c) const
    {
        QStringList texts;
        for (int r = 0; r < list->rowCount(); ++r)
            texts << list->model()->index(r, c).data().toString();
        return texts;
    }

    QModelIndex cell(int row, int c) const { return list->model()->index(row, c); }
    // Gives the centre of a cell in viewport coordinates, which is why the tests send their mouse
    // events to list->viewport() and not to the list.
    QPoint at(int row, int c) const { return list->visualRect(cell(row, c)).center(); }
    void clickHeader(int c, Qt::MouseButton button = Qt::LeftButton)
    {
        // The click lands 8 pixels inside the section's left edge, away from its right border,
        // where a header would start a resize instead of a click.
        QHeaderView* h = list->header();
        QTest::mouseClick(h->viewport(), button, {}, QPoint(h->sectionViewportPosition(c) + 8, 10));
    }
    // Returns -1 both when no row is selected and when several are, so a comparison with a row
    // number also proves that the selection is a single row.
    int selectedRow() const
    {
        const QModelIndexList rows = list->selectionModel()->selectedRows();
        return rows.size() == 1 ? rows.first().row() : -1;
    }

    // Members are destroyed in reverse order. The window goes first and deletes the list and the
    // panel, which are its children, while the database they refer to is still alive. Keep the
    // fixture declared before the window.
    Fixture fx;
    QWidget window;
    CodeListView* list = nullptr;
    CodeDetailsPanel* details = nullptr;
};

// Asks the database directly instead of the list's copy of the record, so a test can tell whether
// a change was really stored.
QString storedGuid(CodeDatabase& db, qint64 idSuffix)
{
    auto stmt = db.connection().prepare(QStringLiteral("SELECT image_guid FROM t_suffixs WHERE id_suffix = ?"));
    stmt.bindInt(1, idSuffix);
    stmt.step();
    return stmt.columnText(0);
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills the table for
// the slot of the same name, which then runs once per table row.
class TestListView : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test and every table row. Dialog requests left by one test would otherwise
    // be counted in the next, and the expected sort orders hold only for a Chinese locale.
    void init()
    {
        Dialogs::resetForTest();
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    }

    void fillNumbersRowsAndFocusesTheFirst()
    {
        Host h;

        // The expected numbers carry a leading space, which is part of the display text.
        QCOMPARE(h.column(0), QStringList({ " 1", " 2", " 3", " 4", " 5", " 6", " 7" }));
        QCOMPARE(h.column(1), QStringList({ "C3", "2Z", "W", "b", "B", "a", "A" }));
        // The record holds names, not ids: the fill has already turned the brand, category and
        // bearing type ids into text.
        QCOMPARE(h.list->row(0).brand, QStringLiteral("FAG"));
        QCOMPARE(h.list->row(0).category, QStringLiteral("游隙"));
        QCOMPARE(h.list->row(0).bearingType, QStringLiteral("深沟球轴承"));
        QCOMPARE(h.list->row(1).imageGuid, LostGuid);
        // Identifiers without a reference row give empty names.
        QCOMPARE(h.column(2).at(4), QString());
        QCOMPARE(h.column(4).at(4), QString());
        QCOMPARE(h.column(5).at(4), QString());
        // The attachment column never shows text; a picture identifier appears there only as an
        // icon.
        QCOMPARE(h.column(6), QStringList(7, QString()));

        // A fill puts the focus in column 1 of the first row, since column 0 cannot hold it.
        QCOMPARE(h.list->currentIndex(), h.cell(0, 1));
        QCOMPARE(h.selectedRow(), 0);
        QCOMPARE(h.details->edtSuffixCode()->text(), QStringLiteral("C3 (后缀)"));
        QVERIFY(!h.details->pnlLeft()->isHidden());
        QVERIFY(!h.details->pnlRight()->isHidden());
    }

    void emptyFillLeavesNothingSelected()
    {
        // The constructor has already filled the list and put C3 into the panel, so the second,
        // empty fill has something to clear.
        Host h;
        // The panel is hidden by hand because a focus event would show it again. If it is still
        // hidden after the fill, no such event came.
        h.details->setPanelsVisible(false);
        h.fill(AllRowsSql + QStringLiteral(" LIMIT 0"));
        QCOMPARE(h.list->rowCount(), 0);
        QCOMPARE(h.list->focusedRow(), -1);
        QVERIFY(h.list->selectionModel()->selectedRows().isEmpty());
        // Clearing is no focus event: the panel stays as it was left, fields included.
        QVERIFY(h.details->pnlLeft()->isHidden());
        QCOMPARE(h.details->edtSuffixCode()->text(), QStringLiteral("C3 (后缀)"));
    }

    void failingFillKeepsTheRowsReadBefore()
    {
        // The list starts with seven rows. The failing fill clears them first, so the two rows
        // left at the end come from the new query and not from the old content.
        Host h;
        // abs() of the smallest integer overflows: the third row's step fails.
        const QString sql
            = QStringLiteral("SELECT id_suffix, suffix_code, id_brand, position, id_suffix_type, id_product_type, "
                             "CASE WHEN id_suffix = 3 THEN abs(-9223372036854775807 - 1) ELSE image_guid END "
                             "FROM t_suffixs ORDER BY id_suffix");
        // The error must reach the caller through the update scope; it may not be swallowed on the
        // way.
        QVERIFY_THROWS_EXCEPTION(SqliteError, h.fill(sql));
        QCOMPARE(h.column(1), QStringList({ "C3", "2Z" }));
    }

    void headerSortsAndFlips_data()
    {
        // Each table row lists the header columns to click in turn, then the codes expected from
        // top to bottom, and the column and direction the header should indicate.
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<int>("indicator");
        QTest::addColumn<Qt::SortOrder>("order");
        // Locale order with case: lower case before upper case of the same letter, digits first.
        QTest::newRow("code ascending") << QList<int> { 1 } << QStringList { "2Z", "a", "A", "b", "B", "C3", "W" } << 1
                                        << Qt::AscendingOrder;
        // A second click on the same column flips the direction. A click on another column starts
        // ascending, as the next row shows.
        QTest::newRow("code descending") << QList<int> { 1, 1 } << QStringList { "W", "C3", "B", "b", "A", "a", "2Z" }
                                         << 1 << Qt::DescendingOrder;
        // The brand sort works on the order left by the code sort, which was W, C3, B, b, A, a,
        // 2Z. Equal brands keep that order, so SKF gives W before 2Z, while code B with its empty
        // brand comes first.
        QTest::newRow("then brand ascending")
            << QList<int> { 1, 1, 2 } << QStringList { "B", "C3", "A", "b", "a", "W", "2Z" } << 2 << Qt::AscendingOrder;
        // Equal keys keep their order in both directions: SKF's 2Z before W, NSK's b before a.
        QTest::newRow("brand ascending, stable")
            << QList<int> { 2 } << QStringList { "B", "C3", "A", "b", "a", "2Z", "W" } << 2 << Qt::AscendingOrder;
        // Descending is not the ascending list read backwards: that would put W before 2Z. The
        // brands are reversed, but inside each brand the rows stay in id order, and the empty
        // brand moves to the end.
        QTest::newRow("brand descending, stable")
            << QList<int> { 2, 2 } << QStringList { "2Z", "W", "b", "a", "C3", "A", "B" } << 2 << Qt::DescendingOrder;
        // Chinese order is by reading: 后 (hou) before 前 (qian) before 未 (wei), not by code point.
        QTest::newRow("position") << QList<int> { 3 } << QStringList { "C3", "2Z", "B", "a", "W", "A", "b" } << 3
                                  << Qt::AscendingOrder;
    }

    void headerSortsAndFlips()
    {
        QFETCH(QList<int>, clicks);
        QFETCH(QStringList, codes);
        QFETCH(int, indicator);
        QFETCH(Qt::SortOrder, order);
        Host h;
        // Moves the focus to row 3, column 4 first. The later check for row 0, column 4 then
        // proves that sorting resets the row but keeps the column.
        QTest::mouseClick(h.list->viewport(), Qt::LeftButton, {}, h.at(3, 4));
        for (const int c : clicks)
            h.clickHeader(c);

        // The order is the platform's: checked on Linux and Windows, not under Wine (underwine.h).
        if (!underWine())
            QCOMPARE(h.column(1), codes);
        // Numbers follow the display position, so they read 1 to 7 from the top after any sort.
        QCOMPARE(h.column(0), QStringList({ " 1", " 2", " 3", " 4", " 5", " 6", " 7" }));
        QCOMPARE(h.list->header()->sortIndicatorSection(), indicator);
        QCOMPARE(h.list->header()->sortIndicatorOrder(), order);
        // The first row is focused (in the column that had the focus) and selected, and its details shown.
        QCOMPARE(h.list->currentIndex(), h.cell(0, 4));
        QCOMPARE(h.selectedRow(), 0);
        QVERIFY(h.details->edtSuffixCode()->text().startsWith(h.column(1).first() + QStringLiteral(" (")));
        // The tint belongs to the display position, not to the record.
        QCOMPARE(h.cell(1, 2).data(Qt::BackgroundRole).value<QColor>(), QColor(238, 238, 255));
        QVERIFY(!h.cell(2, 2).data(Qt::BackgroundRole).isValid());
    }

    void unclickableColumnsDropTheSort_data()
    {
        QTest::addColumn<int>("column");
        QTest::newRow("序号") << 0;
        QTest::newRow("附") << 6;
    }

    void unclickableColumnsDropTheSort()
    {
        QFETCH(int, column);
        Host h;
        // Two clicks leave a descending order that differs from the id order. The test can then
        // tell that dropping the sort keeps the rows where they are and does not restore the
        // filled order.
        h.clickHeader(1);
        h.clickHeader(1);
        const QStringList sorted = h.column(1);
        // Puts the focus on a row other than the first, so that its return to row 0 is visible.
        QTest::mouseClick(h.list->viewport(), Qt::LeftButton, {}, h.at(4, 2));
        QCOMPARE(h.selectedRow(), 4);

        h.clickHeader(column);
        QCOMPARE(h.list->sortColumn(), int(CodeListView::NoColumn));
        // Section -1 means that the header shows no sort arrow at all.
        QCOMPARE(h.list->header()->sortIndicatorSection(), -1);
        QCOMPARE(h.column(1), sorted);
        QCOMPARE(h.list->focusedRow(), 0);
        QCOMPARE(h.selectedRow(), 0);
        // The next click on a real column starts ascending again.
        h.clickHeader(1);
        if (!underWine())
            QCOMPARE(h.column(1).first(), QStringLiteral("2Z"));
    }

    void otherButtonsOnTheHeaderAreIgnored()
    {
        Host h;
        // Neither button may start a sort, so the rows stay in id order with C3 on top.
        h.clickHeader(1, Qt::RightButton);
        h.clickHeader(1, Qt::MiddleButton);
        QCOMPARE(h.list->sortColumn(), int(CodeListView::NoColumn));
        QCOMPARE(h.column(1).first(), QStringLiteral("C3"));
    }

    void focusNeverRestsOnTheNumberColumn()
    {
        Host h;
        h.list->setFocus();

        // A click on the number of another row changes nothing.
        QTest::mouseClick(h.list->viewport(), Qt::LeftButton, {}, h.at(2, 0));
        QCOMPARE(h.list->currentIndex(), h.cell(0, 1));
        QCOMPARE(h.selectedRow(), 0);

        // By keyboard: left from column 1 stays, right and down move.
        QTest::keyClick(h.list, Qt::Key_Left);
        QCOMPARE(h.list->currentIndex(), h.cell(0, 1));
        // Two steps from row 0, column 1: right leads to column 2, then down to row 1.
        QTest::keyClick(h.list, Qt::Key_Right);
        QTest::keyClick(h.list, Qt::Key_Down);
        QCOMPARE(h.list->currentIndex(), h.cell(1, 2));
        QCOMPARE(h.selectedRow(), 1);
        // End goes to the last row and keeps the column, here column 2.
        QTest::keyClick(h.list, Qt::Key_End);
        QCOMPARE(h.list->currentIndex(), h.cell(6, 2));

        // Nor can code move it there.
        h.list->setCurrentIndex(h.cell(3, 0));
        // The whole move is refused. The focus does not go to row 3 in a neighbouring column; it
        // stays on row 6, column 2.
        QCOMPARE(h.list->currentIndex(), h.cell(6, 2));
        QCOMPARE(h.selectedRow(), 6);

        QTest::mouseClick(h.list->viewport(), Qt::LeftButton, {}, h.at(2, 5));
        QCOMPARE(h.list->currentIndex(), h.cell(2, 5));
    }

    void rowLook()
    {
        Host h;
        const QColor windowText = QGuiApplication::palette().color(QPalette::WindowText);
        const QColor blue(0, 0, 255);
        for (int r = 0; r < h.list->rowCount(); ++r) {
            // In the list only a prefix turns a row blue. The row with the unknown position keeps
            // the normal text colour, although the details panel shows the same code in blue.
            const bool prefix = h.list->row(r).position == Prefix;
            // The number column keeps the normal colour even in a prefix row, and it is the only
            // one with a font of its own, which is bold.
            QCOMPARE(h.cell(r, 0).data(Qt::ForegroundRole).value<QColor>(), windowText);
            QVERIFY(h.cell(r, 0).data(Qt::FontRole).value<QFont>().bold());
            for (int c = 1; c < CodeListModel::ColumnCount; ++c) {
                QCOMPARE(h.cell(r, c).data(Qt::ForegroundRole).value<QColor>(), prefix ? blue : windowText);
                QVERIFY(!h.cell(r, c).data(Qt::FontRole).isValid());
            }
            // Every second display row is tinted, starting with the second: rows 1, 3 and 5 of the
            // seven.
            QCOMPARE(h.cell(r, 0).data(Qt::BackgroundRole).isValid(), r % 2 == 1);
            for (int c = 0; c < 6; ++c)
                QVERIFY(!h.cell(r, c).data(Qt::DecorationRole).isValid());
            // The icon depends on the stored identifier alone, not on a file. Row 1 shows it
            // although its picture does not exist.
            const bool attached = !h.list->row(r).imageGuid.isEmpty();
            QCOMPARE(h.cell(r, 6).data(Qt::DecorationRole).isValid(), attached);
        }
        // QIcon has no equality operator. Copies of one icon share a cache key, so equal keys show
        // that the list uses the shared attachment icon.
        QVERIFY(h.cell(2, 6).data(Qt::DecorationRole).value<QIcon>().cacheKey()
            == SmallIcons::all().at(SmallIcons::Attachment).cacheKey());
    }

    void detailsShowTheStoredRecord_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QColor>("codeColor");
        QTest::addColumn<QString>("origin");
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QString>("productType");
        QTest::addColumn<QString>("codeType");
        QTest::addColumn<QString>("explanation");
        const QColor red(255, 0, 0);
        const QColor blue(0, 0, 255);
        QTest::newRow("suffix is red") << 1 << "2Z (后缀)" << red << "SKF 综合型录"
                                       << "SKF"
                                       << "深沟球轴承"
                                       << "密封与防尘"
                                       << "两侧带金属防尘盖。";
        QTest::newRow("prefix is blue") << 2 << "W (前缀)" << blue << "SKF 综合型录"
                                        << "SKF"
                                        << "圆柱滚子轴承"
                                        << "密封与防尘"
                                        << "不锈钢轴承。";
        QTest::newRow("other position is blue") << 3 << "b (未知)" << blue << "FAG 型录"
                                                << "NSK"
                                                << "圆柱滚子轴承"
                                                << "游隙"
                                                << "小写代码。";
        // Missing reference rows leave four fields empty but must not keep the code and its
        // explanation from being read.
        QTest::newRow("unknown references") << 4 << "B (后缀)" << red << ""
                                            << ""
                                            << ""
                                            << ""
                                            << "大写代码。";
        // A stored description that is not encrypted shows as an empty explanation; the raw text
        // must not appear.
        QTest::newRow("unprotected explanation") << 5 << "a (后缀)" << red << ""
                                                 << "NSK"
                                                 << ""
                                                 << ""
                                                 << "";
    }

    void detailsShowTheStoredRecord()
    {
        QFETCH(int, row);
        QFETCH(QString, code);
        QFETCH(QColor, codeColor);
        QFETCH(QString, origin);
        QFETCH(QString, brand);
        QFETCH(QString, productType);
        QFETCH(QString, codeType);
        QFETCH(QString, explanation);
        Host h;
        // The table starts at row 1 because row 0 has the focus after the fill. Clicking another
        // row moves the focus, and that loads the panel.
        QTest::mouseClick(h.list->viewport(), Qt::LeftButton, {}, h.at(row, 1));

        QCOMPARE(h.details->edtSuffixCode()->text(), code);
        QCOMPARE(h.details->edtSuffixCode()->palette().color(QPalette::Text), codeColor);
        QCOMPARE(h.details->edtOrigin()->text(), origin);
        QCOMPARE(h.details->edtBrand()->text(), brand);
        QCOMPARE(h.details->edtProductType()->text(), productType);
        QCOMPARE(h.details->edtCodeType()->text(), codeType);
        QCOMPARE(h.details->explanation()->toPlainText(), explanation);
        // An empty explanation has no text whose format could be checked.
        if (!explanation.isEmpty()) {
            const QTextCharFormat format = h.details->explanation()->textCursor().charFormat();
            QCOMPARE(format.foreground().color(), QColor(0, 128, 0));
            QCOMPARE(format.font().pointSize(), 10);
        }
    }

    void detailsReadTheDatabaseAfresh()
    {
        Host h;
        // The database changes behind the list's back, after the fill, so the list's records and
        // the stored data now differ.
        h.fx.exec(QStringLiteral("UPDATE t_brands SET brand = 'Schaeffler' WHERE brand = 'FAG';"
                                 "UPDATE t_suffixs SET position = '前缀' WHERE suffix_code = 'C3';"));
        // Row 0 already has the focus, so clicking it alone would change nothing. Going to row 1
        // and back makes the panel read C3 again.
        QTest::mouseClick(h.list->viewport(), Qt::LeftButton, {}, h.at(1, 1));
        QTest::mouseClick(h.list->viewport(), Qt::LeftButton, {}, h.at(0, 1));
        QCOMPARE(h.details->edtBrand()->text(), QStringLiteral("Schaeffler"));
        QCOMPARE(h.details->edtSuffixCode()->text(), QStringLiteral("C3 (前缀)"));
        QCOMPARE(h.details->edtSuffixCode()->palette().color(QPalette::Text), QColor(0, 0, 255));
        // The row keeps the names it was filled with.
        QCOMPARE(h.list->row(0).brand, QStringLiteral("FAG"));
    }

    // Here the number in the first column is an index into the array of configurations in the
    // test, so both must keep the same order. The second entry of the names must be the menu,
    // since the test looks it up by that position.
    void instancesDiffer_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("menuItems");
        QTest::addColumn<bool>("visibleAtStart");
        QTest::addColumn<int>("codeWidth");
        QTest::addColumn<QColor>("originColor");
        QTest::addColumn<bool>("keepsSelection");
        const QColor green(0, 128, 0);
        const QColor blue(0, 0, 255);
        QTest::newRow("query page") << 0
                                    << QStringList { "VSTSuffixList", "pmMain", "pnlLeft", "pnlRight", "edtOrigin",
                                           "edtSuffixCode", "edtBrand", "redtMain" }
                                    << QStringList { "N1", "N2", "N4", "GUID1" } << true << 297 << green << true;
        QTest::newRow("bearing type") << 1
                                      << QStringList { "VST_BearingType", "pmBearingType", "pnlLeft", "pnlRight",
                                             "edtOrigin", "edtSuffixCode", "edtBrand", "redtBearingType" }
                                      << QStringList { "N1", "N2", "N4", "Guid1" } << false << 300 << green << false;
        QTest::newRow("code type") << 2
                                   << QStringList { "VST_CodeType", "pmCodeType", "pnlLeft2", "pnlRight2", "edtOrigin2",
                                          "edtSuffixCode2", "edtBrand2", "redtCodeType" }
                                   << QStringList { "MenuItem1", "MenuItem3", "MenuItem5", "Guid2" } << false << 300
                                   << blue << false;
        QTest::newRow("code origin") << 3
                                     << QStringList { "VST_CodeOrigin", "pmCodeOrigin", "pnlLeft3", "pnlRight3",
                                            "edtOrigin3", "edtSuffixCode3", "edtBrand3", "redtCodeOrigin" }
                                     << QStringList { "MenuItem6", "MenuItem8", "MenuItem10", "Guid3" } << false << 300
                                     << blue << false;
    }

    void instancesDiffer()
    {
        QFETCH(int, which);
        QFETCH(QStringList, names);
        QFETCH(QStringList, menuItems);
        QFETCH(bool, visibleAtStart);
        QFETCH(int, codeWidth);
        QFETCH(QColor, originColor);
        QFETCH(bool, keepsSelection);
        const CodeListConfig configs[] = { CodeListConfig::queryPage(), CodeListConfig::bearingTypeTab(),
            CodeListConfig::codeTypeTab(), CodeListConfig::codeOriginTab() };
        // The list is left unfilled because a fill shows the panel and would hide the difference
        // in starting visibility.
        Host h(configs[which], false);
        for (const QString& name : names)
            QVERIFY2(h.window.findChild<QObject*>(name), qPrintable(name));
        auto* menu = h.window.findChild<QMenu*>(names.at(1));
        // Searching below the menu, not the window, also proves that each item belongs to this
        // instance's own menu.
        for (const QString& item : menuItems)
            QVERIFY2(menu->findChild<QAction*>(item), qPrintable(item));
        QCOMPARE(!h.details->pnlLeft()->isHidden(), visibleAtStart);
        QCOMPARE(!h.details->pnlRight()->isHidden(), visibleAtStart);
        QCOMPARE(h.details->edtSuffixCode()->width(), codeWidth);
        QCOMPARE(h.details->edtOrigin()->palette().color(QPalette::Text), originColor);

        // A fill shows the panel everywhere; only the query page's list never lets go of its selection.
        h.fill();
        QVERIFY(!h.details->pnlLeft()->isHidden());
        // The fill has selected row 0, so a click on it with Ctrl held is a request to deselect
        // it. The query page keeps the row selected; the three tabs end with an empty selection.
        QTest::mouseClick(h.list->viewport(), Qt::LeftButton, Qt::ControlModifier, h.at(0, 2));
        QCOMPARE(h.list->selectionModel()->selectedRows().size(), keepsSelection ? 1 : 0);
    }

    void menuOpensOnlyUntilTheFirstMousePress_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("left") << Qt::LeftButton;
        QTest::newRow("right") << Qt::RightButton;
        QTest::newRow("middle") << Qt::MiddleButton;
    }

    void menuOpensOnlyUntilTheFirstMousePress()
    {
        QFETCH(Qt::MouseButton, button);
        Host h;
        auto* menu = h.window.findChild<QMenu*>(QStringLiteral("pmMain"));
        QVERIFY(menu);
        QStringList names, captions;
        for (QAction* action : menu->actions()) {
            // Separators have no name or caption to compare. The later count of 7 actions is the
            // four items plus three separators.
            if (action->isSeparator())
                continue;
            names << action->objectName();
            captions << action->text();
            QVERIFY(!action->icon().isNull());
            QVERIFY(action->isEnabled());
        }
        QCOMPARE(names, QStringList({ "N1", "N2", "N4", "GUID1" }));
        QCOMPARE(captions, QStringList({ "新增记录", "编辑记录", "删除记录", "剪贴板GUID" }));
        QCOMPARE(menu->actions().size(), 7);

        // This event is sent to the list itself, as the menu key would do, and the same object is
        // sent again after the mouse press.
        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(0, 0), h.list->mapToGlobal(QPoint(0, 0)));
        QApplication::sendEvent(h.list, &key);
        QVERIFY(menu->isVisible());
        // The menu must be closed here, or the later checks that it is not visible would see this
        // first opening.
        menu->close();

        // One press of any button is enough to stop the menu for good, both for the keyboard event
        // and for a mouse event sent to the viewport.
        QTest::mouseClick(h.list->viewport(), button, {}, h.at(3, 2));
        QApplication::sendEvent(h.list, &key);
        QVERIFY(!menu->isVisible());
        QContextMenuEvent mouse(QContextMenuEvent::Mouse, h.at(3, 2), h.list->viewport()->mapToGlobal(h.at(3, 2)));
        QApplication::sendEvent(h.list->viewport(), &mouse);
        QVERIFY(!menu->isVisible());
    }

    void rightPressSelectsAndFocusesTheRow()
    {
        Host h;
        // Only the press is sent before the checks, so the row must be selected at once and not on
        // release. The press is on the number column; unlike a left click there, it takes the row
        // and puts the focus in column 1.
        QTest::mousePress(h.list->viewport(), Qt::RightButton, {}, h.at(3, 0));
        QCOMPARE(h.selectedRow(), 3);
        QCOMPARE(h.list->currentIndex(), h.cell(3, 1));
        QCOMPARE(h.details->edtSuffixCode()->text(), QStringLiteral("b (未知)"));
        QTest::mouseRelease(h.list->viewport(), Qt::RightButton, {}, h.at(3, 0));

        // Below the last row nothing more happens.
        QTest::mouseClick(h.list->viewport(), Qt::RightButton, {}, QPoint(100, h.list->viewport()->height() - 3));
        QCOMPARE(h.selectedRow(), 3);
    }

    void doubleClickOpensTheAttachment_data()
    {
        // The columns give the cell to double-click, the number of modal windows expected, and
        // whether the missing-file message should appear and the identifier be removed.
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("viewers");
        QTest::addColumn<bool>("lost");
        QTest::newRow("picture present") << 2 << 6 << 1 << false;
        QTest::newRow("picture missing") << 1 << 6 << 0 << true;
        QTest::newRow("other column") << 1 << 5 << 0 << false;
        QTest::newRow("row without attachment") << 0 << 6 << 0 << false;
        // The focused row has a missing picture; the blank below the rows is no row of it.
        QTest::newRow("below the last row") << -1 << 6 << 0 << false;
    }

    void doubleClickOpensTheAttachment()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(int, viewers);
        QFETCH(bool, lost);
        Host h;
        QImage picture(20, 10, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        // Row W gets a real file at the path built from its identifier. Row 2Z gets none, which
        // makes it the lost case.
        QVERIFY(picture.save(h.fx.path(QStringLiteral("images/%1.png").arg(PictureGuid)), "PNG"));
        // Row -1: row 1 is focused, the double click lands on the blank below the rows.
        const bool below = row < 0;
        // From here on, row means the focused row. The checks at the end can then show that this
        // record, whose picture is missing, was left untouched.
        if (below) {
            row = 1;
            QTest::mouseClick(h.list->viewport(), Qt::LeftButton, {}, h.at(row, 1));
        }
        // Both values are read before the double click, because that may empty the identifier in
        // the record.
        const QString guidBefore = h.list->row(row).imageGuid;
        const qint64 id = h.list->row(row).idSuffix;
        const QPoint target
            = below ? QPoint(h.at(row, column).x(), h.list->viewport()->height() - 3) : h.at(row, column);
        // Makes sure that the chosen point is really blank; if the rows filled the viewport, the
        // case would test an ordinary cell.
        QVERIFY(!below || !h.list->indexAt(target).isValid());

        QTest::mouseDClick(h.list->viewport(), Qt::LeftButton, {}, target);
        QCOMPARE(h.list->focusedRow(), row);
        QCOMPARE(Dialogs::takeModalCount(), viewers);
        const QList<Dialogs::MessageRequest> messages = Dialogs::takeMessages();
        // In all other cases, including a viewer that opened, neither the row nor the database may
        // change.
        if (!lost) {
            QVERIFY(messages.isEmpty());
            QCOMPARE(h.list->row(row).imageGuid, guidBefore);
            QCOMPARE(storedGuid(h.fx.dm(), id), guidBefore);
            return;
        }
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().text, QStringLiteral("附件文件不存在！"));
        // A lost picture is cleared in three places: the list's record, the icon drawn from it,
        // and the stored row. If one were missed, the list and the database would disagree.
        QCOMPARE(h.list->row(row).imageGuid, QString());
        QVERIFY(!h.cell(row, 6).data(Qt::DecorationRole).isValid());
        QCOMPARE(storedGuid(h.fx.dm(), id), QString());
        // The row has no attachment any more: a second double click does nothing.
        QTest::mouseDClick(h.list->viewport(), Qt::LeftButton, {}, h.at(row, column));
        QVERIFY(Dialogs::takeMessages().isEmpty());
    }

    // Code lists and reference lists show where the keyboard focus is: a frame in the highlight
    // colour round the rows while the list has it, none once it has gone.
    void keyboardFocusShowsAFrame_data()
    {
        QTest::addColumn<bool>("codes");
        QTest::newRow("code list") << true;
        QTest::newRow("reference list") << false;
    }

    void keyboardFocusShowsAFrame()
    {
        QFETCH(bool, codes);
        // Host is not used here, because the test needs either kind of list and a second widget
        // that can take the focus. The fixture is declared before the window so that it outlives
        // the list.
        Fixture fx;
        fx.create();
        fx.open();
        QWidget host;
        auto* layout = new QVBoxLayout(&host);
        GridView* list = codes ? static_cast<GridView*>(new CodeListView(fx.dm(), CodeListConfig::queryPage()))
                                : new ReferenceListView(fx.dm(), ReferenceListConfig::brands());
        auto* other = new QLineEdit;
        // The widgets are created without a parent; adding them to the window's layout makes the
        // window their owner.
        layout->addWidget(list);
        layout->addWidget(other);
        host.resize(400, 300);
        host.show();
        host.activateWindow();
        // A widget gets the keyboard focus only in an active window, so setFocus() would have no
        // visible effect before this.
        QVERIFY(QTest::qWaitForWindowActive(&host));
        const QColor highlight = list->palette().color(QPalette::Highlight);
        // Samples one pixel in the middle of the viewport's width, in the second pixel row from
        // the top, where the frame runs. No codes are filled in, so no selected row can lend its
        // highlight colour to that spot.
        const auto edge = [&] {
            const QImage shot = list->viewport()->grab().toImage();
            return shot.pixelColor(shot.width() / 2, 1);
        };
        list->setFocus();
        QCOMPARE(edge(), highlight);
        other->setFocus();
        QVERIFY(edge() != highlight);
    }

    // In a grown window the source line reaches across the panel and the brand stays at its right
    // end; at the default size both keep their places.
    void detailsFieldsFollowTheWidth()
    {
        Host h;
        // This is the default size. Events are processed after each resize so that the layout has
        // settled before positions are read.
        h.window.resize(609, 508);
        QApplication::processEvents();
        QLineEdit* origin = h.details->edtOrigin();
        QLineEdit* brand = h.details->edtBrand();
        QCOMPARE(origin->width(), 490);
        QCOMPARE(brand->geometry(), QRect(400, 35, 90, 19));

        h.window.resize(1200, 700);
        QApplication::processEvents();
        // The explanation's right edge serves as the panel's right edge, and the source line must
        // end 20 pixels before it.
        const int panelRight = h.details->explanation()->geometry().right();
        QCOMPARE(panelRight - origin->geometry().right(), 20);
        QCOMPARE(brand->geometry().right(), origin->geometry().right());
        auto* caption = h.details->findChild<QLabel*>(QStringLiteral("lblBrand"));
        QVERIFY(caption);
        // The caption has to travel with the brand field: it stays left of it and still clear of
        // the code field.
        QVERIFY(caption->geometry().right() < brand->x());
        QVERIFY(caption->x() > h.details->edtSuffixCode()->geometry().right());

        // Shrinking again must bring back the exact starting places, so the positions may not
        // depend on the sizes passed through.
        h.window.resize(609, 508);
        QApplication::processEvents();
        QCOMPARE(origin->width(), 490);
        QCOMPARE(brand->x(), 400);
    }

    // The details read a code and the names of its ids in one pass; each name is what a lookup by
    // its id gives: a missing id counts as 0, an id that names nothing gives no name.
    void detailsRecordCarriesItsNames()
    {
        Host h(CodeListConfig::queryPage(), false);
        // A brand with id 0 makes the rule for missing ids visible. Without it, a missing id and
        // an unknown id would both give an empty name.
        h.fx.exec(QStringLiteral("INSERT INTO t_brands (id_brand, brand) VALUES (0, '无品牌');"));
        h.fx.exec(QStringLiteral("UPDATE t_suffixs SET id_brand = NULL WHERE suffix_code = 'C3';"));

        // Code id 1 is C3, the first one inserted. Its brand id is now NULL, which counts as 0 and
        // finds the brand added above.
        const CodeDetails c3 = readCodeDetails(h.fx.dm(), 1);
        QCOMPARE(c3.code, QStringLiteral("C3"));
        QCOMPARE(c3.position, Suffix);
        QCOMPARE(c3.brand, QStringLiteral("无品牌"));
        QCOMPARE(c3.suffixType, QStringLiteral("游隙"));
        QCOMPARE(c3.productType, QStringLiteral("深沟球轴承"));
        QCOMPARE(c3.origin, QStringLiteral("FAG 型录"));
        // The record carries the explanation as stored, still encrypted; the caller has to decrypt
        // it with the database's keys.
        QCOMPARE(decryptDescription(c3.storedExplanation, h.fx.dm().keys()), QStringLiteral("径向游隙大于普通组。"));

        // Id 5 is code B, whose reference ids match nothing. Its brand stays empty although a
        // brand 0 exists, so an unknown id does not fall back to 0.
        const CodeDetails unnamed = readCodeDetails(h.fx.dm(), 5);
        QCOMPARE(unnamed.code, QStringLiteral("B"));
        QCOMPARE(QStringList({ unnamed.brand, unnamed.suffixType, unnamed.productType, unnamed.origin }),
            QStringList({ QString(), QString(), QString(), QString() }));

        // No code has this id, so the code and explanation are empty. Its brand id is missing too
        // and counts as 0, which is why a brand name still comes back.
        const CodeDetails gone = readCodeDetails(h.fx.dm(), 999);
        QVERIFY(gone.code.isEmpty() && gone.storedExplanation.isEmpty());
        QCOMPARE(gone.brand, QStringLiteral("无品牌"));
    }
};

// The test class is declared in a source file, so the moc output included below is needed; without
// it the Q_OBJECT members would be undefined at link time.
KELVARION_TEST_MAIN(TestListView)
#include "test_listview.moc"
