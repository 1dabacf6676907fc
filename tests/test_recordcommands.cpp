/*
 * Runs the four record commands (new, edit, delete, GUID to the clipboard) from the popup menus of
 * the lists on the query page and the three classification tabs, and then checks the list, the
 * details, the database and the messages. Data fills the database first; Host then opens it and
 * builds the page with its list already filled. A command runs its dialogs before trigger()
 * returns, so a test sets the modal handler, which plays the user in the RecordEditor, or queues
 * the answer to a question beforehand.
 */
#include "classify/classificationpage.h"
#include "codelist/codedetailspanel.h"
#include "codelist/codelistview.h"
#include "data/codedatabase.h"
#include "data/protectedtext.h"
#include "editor/recordeditor.h"
#include "fixture.h"
#include "lookup/querypage.h"
#include "testmain.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>
#include <QToolButton>

namespace {

// The query page searching "X" lists the four X codes in code order; the classification page
// lists the same four under SKF / 深沟球轴承.
struct Data
{
    // The order matters: brands, types and sources come first because the codes refer to their
    // ids. The four codes share all of them, so each classification tab can list the same four.
    explicit Data(Fixture& fx)
    {
        fx.create();
        skf = fx.brand(QStringLiteral("SKF"));
        fag = fx.brand(QStringLiteral("FAG"));
        ball = fx.productType(QStringLiteral("深沟球轴承"));
        roller = fx.productType(QStringLiteral("圆柱滚子轴承"));
        seal = fx.suffixType(QStringLiteral("密封"));
        clearance = fx.suffixType(QStringLiteral("游隙"));
        catalogue = fx.origin(QStringLiteral("SKF 综合型录"));
        web = fx.origin(QStringLiteral("网页"));
        const QString s = QStringLiteral("后缀");
        // ids[0] is X1 and ids[3] is X4. X2 alone has a picture GUID, which the tests on editing
        // and on pictures rely on.
        ids << fx.code(QStringLiteral("X1"), QStringLiteral("第一个代码的说明。"), skf, s, seal, ball, catalogue)
            << fx.code(QStringLiteral("X2"), QStringLiteral("第二个代码的说明。"), skf, s, seal, ball, catalogue,
                   QStringLiteral("0A1B2C3D-0000-4000-8000-00000000000A"))
            << fx.code(QStringLiteral("X3"), QStringLiteral("第三个代码的说明。"), skf, s, seal, ball, catalogue)
            << fx.code(QStringLiteral("X4"), QStringLiteral("第四个代码的说明。"), skf, s, seal, ball, catalogue);
    }
    // fag, roller and clearance belong to no code at first. The edit test moves a record to them,
    // and picking FAG as the brand gives an empty list.
    int skf, fag, ball, roller, seal, clearance, catalogue, web;
    QList<int> ids;
};

// One of the four code lists, on its page, with the names of its menu's items.
struct Host
{
    // which is 0 for the query page and 1 to 3 for the tabs of the classification page. The codes
    // must be in the database before this runs, as the list is filled here.
    Host(Fixture& fx, int which)
    {
        fx.open();
        // One row for each list: first the object name of the list, then the names of its actions
        // for new, edit, delete and GUID. The last four go into actions[] in this order, which the
        // accessors below and the captions in the menu test count on.
        static const char* const names[4][5] = {
            { "VSTSuffixList", "N1", "N2", "N4", "GUID1" },
            { "VST_BearingType", "N1", "N2", "N4", "Guid1" },
            { "VST_CodeType", "MenuItem1", "MenuItem3", "MenuItem5", "Guid2" },
            { "VST_CodeOrigin", "MenuItem6", "MenuItem8", "MenuItem10", "Guid3" },
        };
        if (which == 0) {
            auto* query = new QueryPage(fx.dm());
            page.reset(query);
            query->findChild<QLineEdit*>(QStringLiteral("edtSearchKey"))->setText(QStringLiteral("X"));
            query->search();
        } else {
            auto* classify = new ClassificationPage(fx.dm());
            page.reset(classify);
            const int tab = which - 1;
            QComboBox* brands[] = { classify->cbbBrand(), classify->cbbBrand2(), classify->cbbBrand3() };
            QComboBox* categories[] = { classify->cbbProductType(), classify->cbbSuffixType(), classify->cbbOrigin() };
            const QString category[]
                = { QStringLiteral("深沟球轴承"), QStringLiteral("密封"), QStringLiteral("SKF 综合型录") };
            classify->pages()->setCurrentIndex(tab);
            pick(brands[tab], QStringLiteral("SKF"));
            pick(categories[tab], category[tab]);
        }
        page->resize(609, 508);
        page->show();
        list = page->findChild<CodeListView*>(QLatin1String(names[which][0]));
        Q_ASSERT(list);
        for (int k = 0; k < 4; ++k) {
            // The first tab's names repeat on the query page only; look in the list's own menu.
            actions[k] = list->popupMenu()->findChild<QAction*>(QLatin1String(names[which][k + 1]));
            Q_ASSERT(actions[k]);
        }
    }

    // setCurrentIndex() does not emit activated(), the signal for a user's choice, so it is
    // emitted by hand. The text must be in the box: findText() otherwise gives -1, which clears
    // the choice.
    static void pick(QComboBox* box, const QString& text)
    {
        const int index = box->findText(text);
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    QStringList codes() const
    {
        QStringList texts;
        for (int r = 0; r < list->rowCount(); ++r)
            texts << list->row(r).code;
        return texts;
    }
    // The row numbers are read as displayed, with their leading blank, while codes() takes its
    // values from the row records.
    QStringList numbers() const
    {
        QStringList texts;
        for (int r = 0; r < list->rowCount(); ++r)
            texts << list->model()->index(r, CodeListModel::ColRowNo).data().toString();
        return texts;
    }
    // Focus and selection are separate states of the list, so both are set. Edit and delete need
    // the focused row.
    void focus(int row)
    {
        list->focusRow(row);
        list->selectRow(row);
    }
    QAction* newRecord() const { return actions[0]; }
    QAction* edit() const { return actions[1]; }
    QAction* remove() const { return actions[2]; }
    QAction* guid() const { return actions[3]; }

    std::unique_ptr<QWidget> page;
    CodeListView* list = nullptr;
    QAction* actions[4] = {};
};

// Reads the database itself, past list and editor. A column name cannot be bound as a parameter,
// so it is put into the SQL text; the id is bound with 64 bits. The text comes back as stored, so
// an explanation still has to be decrypted.
QString stored(Fixture& fx, const QString& column, qint64 id)
{
    auto stmt = fx.dm().connection().prepare(QStringLiteral("SELECT %1 FROM t_suffixs WHERE id_suffix = ?").arg(column));
    stmt.bindInt64(1, id);
    stmt.step();
    return stmt.columnText(0);
}

// Counts the whole table, whatever the list shows, so a row gone from the view can be told from a
// record gone from the database.
int codeCount(Fixture& fx)
{
    auto stmt = fx.dm().connection().prepare(QStringLiteral("SELECT COUNT(*) FROM t_suffixs"));
    stmt.step();
    return stmt.columnInt(0);
}

void addLists()
{
    QTest::addColumn<int>("which");
    QTest::newRow("query page") << 0;
    QTest::newRow("bearing type tab") << 1;
    QTest::newRow("code category tab") << 2;
    QTest::newRow("source tab") << 3;
}

} // namespace

class TestRecordCommands : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each data row too, so a handler or a queued answer that one row leaves unused
    // does not reach the next.
    void init() { Dialogs::resetForTest(); }

    void menusOfferAllFourCommands_data() { addLists(); }
    void menusOfferAllFourCommands()
    {
        QFETCH(int, which);
        Fixture fx;
        Data d(fx);
        Host h(fx, which);
        const QStringList captions { "新增记录", "编辑记录", "删除记录", "剪贴板GUID" };
        for (int k = 0; k < 4; ++k) {
            QCOMPARE(h.actions[k]->text(), captions.at(k));
            QVERIFY(h.actions[k]->isEnabled());
            QVERIFY(!h.actions[k]->icon().isNull());
        }
    }

    void newRecordOpensAnEmptyEditorAndLeavesTheList_data() { addLists(); }
    void newRecordOpensAnEmptyEditorAndLeavesTheList()
    {
        QFETCH(int, which);
        Fixture fx;
        Data d(fx);
        Host h(fx, which);
        const QStringList before = h.codes();
        bool seen = false;
        // Runs inside trigger() in place of the user, and its return value is taken as the result
        // of the dialog. A dialog that is not a RecordEditor is turned down and leaves seen false.
        Dialogs::setModalHandler([&](QDialog* dialog) {
            auto* editor = qobject_cast<RecordEditor*>(dialog);
            seen = editor != nullptr;
            if (!editor)
                return int(QDialog::Rejected);
            // A failed QCOMPARE returns without a value, which the handler may not do, so the
            // checks have a lambda of their own. After a failure the editor is still filled in and
            // closed.
            [&] {
                QCOMPARE(editor->windowTitle(), QStringLiteral("  新增代码"));
                QCOMPARE(editor->mode(), EditMode::Insert);
                QVERIFY(editor->btnGenerate()->isEnabled());
                QCOMPARE(editor->edtSuffix()->text(), QString());
            }();
            // A complete new code, stored through the editor's own OK.
            editor->edtSuffix()->setText(QStringLiteral("X0"));
            editor->cbbSuffixPosition()->setCurrentIndex(1);
            editor->cbbBrand()->setCurrentIndex(editor->cbbBrand()->findText(QStringLiteral("SKF")));
            editor->cbbProductType()->setCurrentIndex(0);
            editor->cbbSuffixType()->setCurrentIndex(0);
            editor->cbbOrigin()->setCurrentIndex(0);
            editor->mmoSuffixDescription()->setPlainText(QStringLiteral("新代码。"));
            editor->btnOK()->click();
            return editor->result();
        });
        h.newRecord()->trigger();
        QVERIFY(seen);
        QCOMPARE(codeCount(fx), 5);
        // X0 would match the search for X, yet it is not added to the list on the spot.
        QCOMPARE(h.codes(), before);
        QVERIFY(Dialogs::takeMessages().isEmpty());
        QVERIFY(h.page->findChildren<RecordEditor*>().isEmpty());
    }

    void editShowsTheRecordInWords_data() { addLists(); }
    void editShowsTheRecordInWords()
    {
        QFETCH(int, which);
        Fixture fx;
        Data d(fx);
        // Written before the page reads the record. The note has a CR LF line end, which the
        // editor's text field gives back as a single line feed.
        fx.exec(QStringLiteral("UPDATE t_suffixs SET note = 'line 1\r\nline 2' WHERE id_suffix = %1").arg(d.ids[1]));
        Host h(fx, which);
        h.focus(1);
        bool seen = false;
        Dialogs::setModalHandler([&](QDialog* dialog) {
            auto* editor = qobject_cast<RecordEditor*>(dialog);
            seen = editor != nullptr;
            if (!editor)
                return int(QDialog::Rejected);
            [&] {
                QCOMPARE(editor->windowTitle(), QStringLiteral("  编辑代码"));
                QCOMPARE(editor->mode(), EditMode::Edit);
                QCOMPARE(editor->recordId(), qint64(d.ids[1]));
                QVERIFY(!editor->btnGenerate()->isEnabled());
                QCOMPARE(editor->edtSuffix()->text(), QStringLiteral("X2"));
                QCOMPARE(editor->mmoSuffixDescription()->toPlainText(), QStringLiteral("第二个代码的说明。"));
                QCOMPARE(editor->cbbSuffixPosition()->currentText(), QStringLiteral("后缀"));
                QCOMPARE(editor->cbbBrand()->currentData().toInt(), d.skf);
                QCOMPARE(editor->cbbProductType()->currentData().toInt(), d.ball);
                QCOMPARE(editor->cbbSuffixType()->currentData().toInt(), d.seal);
                QCOMPARE(editor->cbbOrigin()->currentData().toInt(), d.catalogue);
                QCOMPARE(editor->mmoNote()->toPlainText(), QStringLiteral("line 1\nline 2"));
                QCOMPARE(editor->edtGuid()->text(), QStringLiteral("0A1B2C3D-0000-4000-8000-00000000000A"));
            }();
            return int(QDialog::Rejected);
        });
        h.edit()->trigger();
        QVERIFY(seen);
    }

    // Saved: the row shows what was stored, the details panel too. Cancelled: row and
    // database keep what they had, whatever was typed.
    void editChangesTheRowOnlyWhenSaved_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<bool>("save");
        // The step of 2 takes 0 and 2, one list from each page. Each is saved once and cancelled
        // once, which makes four rows.
        for (int which = 0; which < 4; which += 2) {
            const char* where = which == 0 ? "query page" : "code category tab";
            QTest::addRow("%s, saved", where) << which << true;
            QTest::addRow("%s, cancelled", where) << which << false;
        }
    }

    void editChangesTheRowOnlyWhenSaved()
    {
        QFETCH(int, which);
        QFETCH(bool, save);
        Fixture fx;
        Data d(fx);
        Host h(fx, which);
        h.focus(2);
        const CodeListRow before = h.list->row(2);
        Dialogs::setModalHandler([&](QDialog* dialog) {
            auto* editor = qobject_cast<RecordEditor*>(dialog);
            // The blanks around the code go when it is saved: row and database show X3A.
            editor->edtSuffix()->setText(QStringLiteral("  X3A "));
            editor->cbbSuffixPosition()->setCurrentIndex(editor->cbbSuffixPosition()->findText(QStringLiteral("前缀")));
            editor->cbbBrand()->setCurrentIndex(editor->cbbBrand()->findData(d.fag));
            editor->cbbProductType()->setCurrentIndex(editor->cbbProductType()->findData(d.roller));
            editor->cbbSuffixType()->setCurrentIndex(editor->cbbSuffixType()->findData(d.clearance));
            editor->mmoSuffixDescription()->setPlainText(QStringLiteral("改过的说明。"));
            editor->edtGuid()->setText(QStringLiteral("11111111-2222-3333-4444-555555555555"));
            (save ? editor->btnOK() : editor->btnCancel())->click();
            return editor->result();
        });
        if (!save)
            Dialogs::queueAnswer(QMessageBox::Ok); // yes, the typed changes may go
        h.edit()->trigger();
        // Saving asks nothing. Cancelling with changed fields asks once whether to drop them, and
        // the answer queued above agrees.
        QCOMPARE(Dialogs::takeMessages().size(), save ? 0 : 1);

        const CodeListRow& row = h.list->row(2);
        const qint64 id = d.ids[2];
        if (save) {
            QCOMPARE(row.code, QStringLiteral("X3A"));
            QCOMPARE(row.position, QStringLiteral("前缀"));
            QCOMPARE(row.brand, QStringLiteral("FAG"));
            QCOMPARE(row.bearingType, QStringLiteral("圆柱滚子轴承"));
            QCOMPARE(row.category, QStringLiteral("游隙"));
            QCOMPARE(row.imageGuid, QStringLiteral("11111111-2222-3333-4444-555555555555"));
            QCOMPARE(stored(fx, QStringLiteral("suffix_code"), id), QStringLiteral("X3A"));
            QCOMPARE(decryptDescription(stored(fx, QStringLiteral("descriptions"), id), fx.dm().keys()),
                QStringLiteral("改过的说明。"));
            QCOMPARE(h.list->details()->explanation()->toPlainText(), QStringLiteral("改过的说明。"));
            // The panel puts a bracket after the code; comparing up to it also rules out a longer
            // code that begins the same way.
            QVERIFY(h.list->details()->edtSuffixCode()->text().startsWith(QStringLiteral("X3A (")));
        } else {
            QCOMPARE(row.code, before.code);
            QCOMPARE(row.position, before.position);
            QCOMPARE(row.brand, before.brand);
            QCOMPARE(row.imageGuid, before.imageGuid);
            QCOMPARE(stored(fx, QStringLiteral("suffix_code"), id), QStringLiteral("X3"));
            QCOMPARE(decryptDescription(stored(fx, QStringLiteral("descriptions"), id), fx.dm().keys()),
                QStringLiteral("第三个代码的说明。"));
            QCOMPARE(h.list->details()->explanation()->toPlainText(), QStringLiteral("第三个代码的说明。"));
        }
        QCOMPARE(h.numbers(), QStringList({ " 1", " 2", " 3", " 4" }));
    }

    // The first row hands over to the row below, any other to the row above; numbers follow.
    void deleteMovesToTheNeighbour_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<int>("focused");
        // Row 0 goes and X2 moves up into its place, so the focus is on another record though its
        // number is still 0.
        QTest::newRow("first") << 0 << 0 << QStringList { "X2", "X3", "X4" } << 0;
        // Row 2 goes and the focus moves up to X2 in row 1.
        QTest::newRow("middle") << 0 << 2 << QStringList { "X1", "X2", "X4" } << 1;
        QTest::newRow("last") << 0 << 3 << QStringList { "X1", "X2", "X3" } << 2;
        QTest::newRow("middle, source tab") << 3 << 1 << QStringList { "X1", "X3", "X4" } << 0;
    }

    void deleteMovesToTheNeighbour()
    {
        QFETCH(int, which);
        QFETCH(int, row);
        QFETCH(QStringList, left);
        QFETCH(int, focused);
        Fixture fx;
        Data d(fx);
        Host h(fx, which);
        h.focus(row);
        // Copied before the delete, since the text of the question is compared with it when the
        // row is gone.
        const CodeListRow gone = h.list->row(row);
        Dialogs::queueAnswer(QMessageBox::Ok);
        h.remove()->trigger();

        const auto messages = Dialogs::takeMessages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().caption, QStringLiteral("提示！"));
        QCOMPARE(messages.first().text,
            QStringLiteral("确定要删除当前记录吗？\n\n代码：%1\n品牌：%2").arg(gone.code, gone.brand));
        // Without this an empty brand would pass, as the expected text is built from the same
        // value.
        QVERIFY(!gone.brand.isEmpty());
        QCOMPARE(messages.first().icon, QMessageBox::Warning);
        // Cancel is the default, so a hasty Enter deletes nothing.
        QCOMPARE(messages.first().defaultButton, QMessageBox::Cancel);
        QCOMPARE(h.codes(), left);
        QCOMPARE(codeCount(fx), 3);
        QCOMPARE(h.numbers(), QStringList({ " 1", " 2", " 3" }));
        QCOMPARE(h.list->focusedRow(), focused);
        // Focus and selection must name the same single row, and the details below must belong to
        // it.
        QCOMPARE(h.list->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(h.list->selectionModel()->selectedRows().first().row(), focused);
        QVERIFY(h.list->details()->edtSuffixCode()->text().startsWith(left.at(focused) + QStringLiteral(" (")));
    }

    void deletingTheOnlyRowLeavesNothingFocused()
    {
        Fixture fx;
        Data d(fx);
        Host h(fx, 0);
        auto* key = h.page->findChild<QLineEdit*>(QStringLiteral("edtSearchKey"));
        key->setText(QStringLiteral("X4"));
        static_cast<QueryPage*>(h.page.get())->search();
        QCOMPARE(h.codes(), QStringList({ "X4" }));
        Dialogs::queueAnswer(QMessageBox::Ok);
        h.remove()->trigger();
        QCOMPARE(h.list->rowCount(), 0);
        QCOMPARE(h.list->focusedRow(), -1);
        QVERIFY(h.list->selectionModel()->selectedRows().isEmpty());
        QCOMPARE(codeCount(fx), 3);
    }

    void cancelledDeleteChangesNothingAndPicturesStay()
    {
        Fixture fx;
        Data d(fx);
        // The file name is the GUID of X2, so this is the picture of the record in row 1.
        const QString picture = fx.path(QStringLiteral("images/0A1B2C3D-0000-4000-8000-00000000000A.png"));
        QFile file(picture);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not looked at");
        file.close();
        Host h(fx, 0);
        h.focus(1);
        h.remove()->trigger(); // no answer queued: the default button, Cancel
        QCOMPARE(h.codes(), QStringList({ "X1", "X2", "X3", "X4" }));
        QCOMPARE(codeCount(fx), 4);
        QCOMPARE(h.list->focusedRow(), 1);

        Dialogs::queueAnswer(QMessageBox::Ok);
        h.remove()->trigger();
        QCOMPARE(codeCount(fx), 3);
        QVERIFY(QFile::exists(picture));
    }

    void editAndDeleteNeedAFocusedRow()
    {
        Fixture fx;
        Data d(fx);
        Host h(fx, 1);
        // No code has this brand, so the list becomes empty and there is no focused row.
        Host::pick(static_cast<ClassificationPage*>(h.page.get())->cbbBrand(), QStringLiteral("FAG"));
        QCOMPARE(h.list->rowCount(), 0);
        h.edit()->trigger();
        h.remove()->trigger();
        // Without a focused row both commands do nothing: no editor opens, no question is asked
        // and no record is lost.
        QCOMPARE(Dialogs::takeModalCount(), 0);
        QVERIFY(Dialogs::takeMessages().isEmpty());
        QCOMPARE(codeCount(fx), 4);
    }

    void twoGuidsOnTheClipboardDiffer()
    {
        Fixture fx;
        Data d(fx);
        Host h(fx, 2);
        // Upper-case hexadecimal in groups of 8-4-4-4-12 without braces, the form that the GUID of
        // X2 has in the table.
        const QRegularExpression form(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
        h.guid()->trigger();
        const QString first = QGuiApplication::clipboard()->text();
        h.guid()->trigger();
        const QString second = QGuiApplication::clipboard()->text();
        QVERIFY2(form.match(first).hasMatch(), qPrintable(first));
        QVERIFY2(form.match(second).hasMatch(), qPrintable(second));
        QVERIFY(first != second);
        // Row 1 is X2, which has a GUID of its own; the command makes a new one and does not copy
        // that.
        QVERIFY(first != h.list->row(1).imageGuid);
    }

    // A failing statement reaches the error box; the editor is gone and the list unchanged.
    void databaseErrorsAreReportedAndFreeTheEditor_data()
    {
        QTest::addColumn<bool>("deleting");
        QTest::newRow("edit") << false;
        QTest::newRow("delete") << true;
    }

    void databaseErrorsAreReportedAndFreeTheEditor()
    {
        QFETCH(bool, deleting);
        Fixture fx;
        Data d(fx);
        Host h(fx, 0);
        h.focus(0);
        // Done after the list is filled and row 0 has the focus, so that it is a statement of the
        // command itself that fails.
        fx.exec(QStringLiteral("ALTER TABLE t_suffixs RENAME TO t_gone;"));
        // Meant for the question before a delete; an edit asks nothing first and leaves it in the
        // queue.
        Dialogs::queueAnswer(QMessageBox::Ok);
        (deleting ? h.remove() : h.edit())->trigger();
        const auto messages = Dialogs::takeMessages();
        // For a delete the question is recorded first, so the error is looked for in the last
        // message.
        QCOMPARE(messages.last().icon, QMessageBox::Critical);
        QVERIFY(messages.last().text.contains(QStringLiteral("t_suffixs")));
        QCOMPARE(Dialogs::takeModalCount(), 0);
        QCOMPARE(h.codes(), QStringList({ "X1", "X2", "X3", "X4" }));
        QVERIFY(h.list->window()->findChildren<RecordEditor*>().isEmpty());
    }

    // An id beyond 32 bits must lead back to its own record in every command, never to the
    // record whose id shares its low bits.
    void recordIdsBeyond32Bits()
    {
        Fixture fx;
        Data d(fx);
        // Adds 2^32 to the id of X1. If that id is 1, the sum is 4294967297, whose low 32 bits are
        // 1 again, so an id cut to 32 bits would lead to X1.
        const qint64 big = (qint64(1) << 32) + d.ids[0];
        // Inserted by hand because the id has to be given. The GUID names a picture that does not
        // exist, which the double click below needs.
        fx.exec(QStringLiteral("INSERT INTO t_suffixs (id_suffix, suffix_code, descriptions, id_brand, position, "
                               "id_suffix_type, id_product_type, id_suffix_origin, image_guid) "
                               "VALUES (%1, 'X9', '%2', %3, '后缀', %4, %5, %6, 'GONE');")
                    .arg(big)
                    .arg(fx.protect(QStringLiteral("大编号的代码。")))
                    .arg(d.skf)
                    .arg(d.seal)
                    .arg(d.ball)
                    .arg(d.catalogue));
        Host h(fx, 0);
        QCOMPARE(h.codes().last(), QStringLiteral("X9"));
        const int row = h.list->rowCount() - 1;
        QCOMPARE(h.list->row(row).idSuffix, big);
        h.focus(row);
        // With the id cut on its way to the details, the explanation of X1 would stand here.
        QCOMPARE(h.list->details()->explanation()->toPlainText(), QStringLiteral("大编号的代码。"));

        // The missing picture clears its own link.
        h.list->rowDoubleClicked(h.list->model()->index(row, CodeListModel::ColAttachment));
        QCOMPARE(stored(fx, QStringLiteral("image_guid"), big), QString());
        QCOMPARE(stored(fx, QStringLiteral("image_guid"), d.ids[0]), QString());
        // X1 had no GUID to lose, so it is X2 that shows whether the update kept to its own
        // record.
        QCOMPARE(
            stored(fx, QStringLiteral("image_guid"), d.ids[1]), QStringLiteral("0A1B2C3D-0000-4000-8000-00000000000A"));

        Dialogs::takeMessages();
        Dialogs::setModalHandler([&](QDialog* dialog) {
            auto* editor = qobject_cast<RecordEditor*>(dialog);
            [&] {
                QCOMPARE(editor->recordId(), big);
                QCOMPARE(editor->edtSuffix()->text(), QStringLiteral("X9"));
            }();
            editor->edtSuffix()->setText(QStringLiteral("X9A"));
            editor->btnOK()->click();
            return editor->result();
        });
        h.edit()->trigger();
        // The new code went to the big id, and X1, which shares its low bits, kept its own.
        QCOMPARE(stored(fx, QStringLiteral("suffix_code"), big), QStringLiteral("X9A"));
        QCOMPARE(stored(fx, QStringLiteral("suffix_code"), d.ids[0]), QStringLiteral("X1"));

        Dialogs::queueAnswer(QMessageBox::Ok);
        h.remove()->trigger();
        QCOMPARE(codeCount(fx), 4);
        // The count would be the same if X1 had been deleted in place of the big id, so X1 is
        // looked up as well.
        QCOMPARE(stored(fx, QStringLiteral("suffix_code"), d.ids[0]), QStringLiteral("X1"));
    }
};

KELVARION_TEST_MAIN(TestRecordCommands)
#include "test_recordcommands.moc"
