/*
 * Drives the record editor dialog as a user would, with field input and real button clicks,
 * against a database built afresh for each test, then compares the stored rows, the recorded
 * message boxes and the dialog's state with what is expected. Host builds the database through
 * Fixture and opens the dialog for an existing or a new record, and clickOK triggers the save.
 * Message boxes are not watched on screen: tests read them from Dialogs after the click and queue
 * an answer there before a click that may ask a question. That state in Dialogs is shared by all
 * tests, so it is reset before each one.
 */
#include "codelist/codedetailspanel.h"
#include "codelist/codelistconfig.h"
#include "data/codedatabase.h"
#include "data/gbk.h"
#include "data/protectedtext.h"
#include "editor/recordeditor.h"
#include "fixture.h"
#include "testmain.h"

#include <QAbstractItemView>
#include <QRegularExpression>
#include <QTest>
#include <QTextEdit>

#include <functional>

namespace {

// The position is stored as this text, not as an id, so fillAll finds the entry with findText
// where the reference lists use findData.
const QString Prefix = QStringLiteral("前缀");
const QString Suffix = QStringLiteral("后缀");
// One row by id, handed to loadRecord by editor(). It carries the id and the nine columns that the
// editor shows and the save test compares.
const QString RecordSql = QStringLiteral("SELECT id_suffix, suffix_code, descriptions, id_brand, position, "
                                         "id_suffix_type, id_product_type, id_suffix_origin, note, image_guid "
                                         "FROM t_suffixs WHERE id_suffix=?");

// Row ids of the reference entries that both of Host's records use; fillAll selects the same
// entries by these ids.
struct Ids
{
    int brand = 0;
    int productType = 0;
    int suffixType = 0;
    int origin = 0;
};

// Every reference table gets a few rows first, so the ids a record uses differ from table to
// table and a value bound to the wrong column shows.
struct Host
{
    // One brand, two product types, three classes and four origins go in ahead of the entry that
    // is used. In tables numbering from 1 the ids therefore come out as 2, 3, 4 and 5, and no two
    // of them are equal.
    Host()
    {
        fx.create();
        fx.brand(QStringLiteral("NSK"));
        ids.brand = fx.brand(QStringLiteral("SKF"));
        for (const char* name : { "圆锥滚子轴承", "推力球轴承" })
            fx.productType(QString::fromUtf8(name));
        ids.productType = fx.productType(QStringLiteral("深沟球轴承"));
        for (const char* name : { "游隙", "保持架", "精度" })
            fx.suffixType(QString::fromUtf8(name));
        ids.suffixType = fx.suffixType(QStringLiteral("密封与防尘"));
        for (const char* name : { "FAG 型录", "NSK 型录", "INA 型录", "NTN 型录" })
            fx.origin(QString::fromUtf8(name));
        ids.origin = fx.origin(QStringLiteral("SKF 综合型录"));
        // This row must be added before the record under test. That gives the record the highest
        // id, and storesEveryColumn relies on it when it reads the last row and expects record + 1
        // after an insert.
        other = fx.code(QStringLiteral("2Z"), QStringLiteral("两侧带金属防尘盖。"), ids.brand, Suffix, ids.suffixType,
            ids.productType, ids.origin);
        record = fx.code(QStringLiteral("2RS1"), QStringLiteral("两侧带丁腈橡胶接触式密封圈。"), ids.brand, Suffix,
            ids.suffixType, ids.productType, ids.origin, QStringLiteral("0F6E2C7A-3B1D-4E55-9A10-2D4C8B7E6F01"));
        fx.open();
    }

    // The way the record commands open an existing record.
    std::unique_ptr<RecordEditor> editor(qint64 id)
    {
        // The mode and the record number are set before loading, and the dialog is shown last, so
        // a test gets it filled and on screen.
        auto dialog = std::make_unique<RecordEditor>(fx.dm());
        dialog->setMode(EditMode::Edit);
        dialog->setRecordId(id);
        auto stmt = fx.dm().connection().prepare(RecordSql);
        stmt.bindInt64(1, id);
        // loadRecord takes a statement that already stands on its row, so the step has to come
        // first.
        stmt.step();
        dialog->loadRecord(stmt);
        show(*dialog);
        return dialog;
    }

    // An empty editor in insert mode. No record number is set and nothing is loaded, so the fields
    // are as the constructor left them.
    std::unique_ptr<RecordEditor> newRecordEditor()
    {
        auto dialog = std::make_unique<RecordEditor>(fx.dm());
        dialog->setMode(EditMode::Insert);
        // The constructor leaves this button disabled, which referenceListsSortedWithTheirIds
        // checks, so whoever opens a new record has to enable it.
        dialog->btnGenerate()->setEnabled(true);
        show(*dialog);
        return dialog;
    }

    // QVERIFY leaves its function with a bare return, so it needs a void function. The two openers
    // above return a pointer and therefore call this one.
    static void show(RecordEditor& dialog)
    {
        dialog.show();
        // Tests check focus, open lists and visibility and send mouse clicks, all of which need a
        // window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    }

    // Fills the fields that the OK checks demand and leaves note and GUID alone. An entry that is
    // not in its list gives index -1 from findText or findData, which leaves that box without a
    // selection; emptyReferenceListStillRefuses depends on this.
    void fillAll(RecordEditor& dialog) const
    {
        dialog.edtSuffix()->setText(QStringLiteral("C3"));
        dialog.cbbSuffixPosition()->setCurrentIndex(dialog.cbbSuffixPosition()->findText(Suffix));
        dialog.cbbBrand()->setCurrentIndex(dialog.cbbBrand()->findData(ids.brand));
        dialog.cbbProductType()->setCurrentIndex(dialog.cbbProductType()->findData(ids.productType));
        dialog.cbbSuffixType()->setCurrentIndex(dialog.cbbSuffixType()->findData(ids.suffixType));
        dialog.cbbOrigin()->setCurrentIndex(dialog.cbbOrigin()->findData(ids.origin));
        dialog.mmoSuffixDescription()->setPlainText(QStringLiteral("径向内部游隙大于普通组。"));
    }

    // Reads one column straight from the table, past the dialog. A column name cannot be bound as
    // a parameter, so it is put into the SQL text and has to be a plain column name; the id is
    // bound.
    QString stored(qint64 id, const QString& column) const
    {
        auto stmt = fx.dm().connection().prepare(QStringLiteral("SELECT %1 FROM t_suffixs WHERE id_suffix=?").arg(column));
        stmt.bindInt64(1, id);
        stmt.step();
        return stmt.columnText(0);
    }

    // Counts the rows of both records and whatever a test adds: 2 after construction, 3 after a
    // successful insert.
    int codeCount() const
    {
        auto stmt = fx.dm().connection().prepare(QStringLiteral("SELECT COUNT(*) FROM t_suffixs"));
        stmt.step();
        return stmt.columnInt(0);
    }

    // Tests declare their dialogs after the Host, so the dialogs are destroyed before the database
    // they were built on.
    Fixture fx;
    Ids ids;
    // A bystander that no test edits. Its unchanged code shows that a save touched one row and not
    // the whole table.
    int other = 0;
    // The record that tests open, change and save; its code starts as 2RS1.
    int record = 0;
};

// The click is handled before mouseClick returns, so messages, result and stored values can be
// read right after this call.
void clickOK(RecordEditor& dialog)
{
    QTest::mouseClick(dialog.btnOK(), Qt::LeftButton);
}

} // namespace

// Qt Test runs each private slot as a test, once per row where a slot of the same name ending in
// _data supplies rows. Each test builds its own Host, so rows changed or tables renamed in one do
// not reach the next.
class TestEditor : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test and each data row. Without it an answer that was queued
    // but not used, as in the rows of cancelAsksBeforeLosingChanges where no question comes, would
    // still be waiting for a later test.
    void init() { Dialogs::resetForTest(); }

    void layoutShowsEveryLabelAndTabsInOrder()
    {
        Host host;
        auto dialog = host.editor(host.record);
        dialog->setWindowTitle(QStringLiteral("  编辑代码"));
        // The size is pinned exactly, so any change to the layout that resizes the dialog has to
        // be made here too.
        QCOMPARE(dialog->size(), QSize(599, 521));
        QCOMPARE(dialog->focusWidget(), dialog->edtSuffix());

        const QList<QLabel*> labels = dialog->findChildren<QLabel*>();
        // One label for each of the eight fields that precede the buttons in the tab order below.
        // The search goes through all nested children, so a label added on any sheet changes this
        // count.
        QCOMPARE(labels.size(), 8);
        for (const QLabel* label : labels) {
            const QByteArray name = label->objectName().toUtf8();
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(), name);
            // A label ends before the field it names begins, on the same line.
            const QRect field = label->buddy()->geometry();
            // Both rectangles are relative to the widget's own parent, so the comparison holds
            // only while a label and its buddy share a parent. Each label needs a buddy for the
            // same reason.
            QVERIFY2(label->geometry().right() < field.left(), name);
            QVERIFY2(label->geometry().top() >= field.top() && label->geometry().bottom() <= field.bottom(), name);
        }
        // The casts give the list a single element type.
        for (const QWidget* button : { static_cast<QWidget*>(dialog->btnOK()), static_cast<QWidget*>(dialog->btnCancel()),
                 static_cast<QWidget*>(dialog->btnGenerate()) }) {
            const auto* b = qobject_cast<const QAbstractButton*>(button);
            // The ampersand marks the shortcut letter and is not drawn, so it is taken out before
            // measuring. The text must leave more than 8 pixels of the button's width free.
            QVERIFY2(b->fontMetrics().horizontalAdvance(b->text().remove(QLatin1Char('&'))) < b->width() - 8,
                qPrintable(b->objectName()));
        }
        for (QComboBox* box : dialog->findChildren<QComboBox*>())
            QVERIFY2(!box->isEditable(), qPrintable(box->objectName()));

        QList<QWidget*> order;
        QWidget* w = dialog->edtSuffix();
        // The focus chain is a ring, so the walk ends when it is back at its first widget. The
        // test stands at the end of the loop because at the start the current widget is that first
        // one.
        do {
            // The chain also holds widgets that Tab skips, and those are left out here.
            if (w->focusPolicy() & Qt::TabFocus)
                order << w;
            w = w->nextInFocusChain();
        } while (w != dialog->edtSuffix());
        const QList<QWidget*> expected { dialog->edtSuffix(), dialog->cbbSuffixPosition(), dialog->cbbBrand(),
            dialog->cbbProductType(), dialog->cbbSuffixType(), dialog->cbbOrigin(), dialog->mmoSuffixDescription(),
            dialog->edtGuid(), dialog->btnOK(), dialog->btnCancel() };
        // Only the first ten stops are compared, as the ring may go on with others. The generate
        // button is not listed, so it must not turn up between the GUID field and OK.
        QCOMPARE(order.mid(0, expected.size()), expected);

        // Saves a picture of the dialog when the variable holds a file path. Once it is set, a
        // picture that cannot be written fails the test.
        if (const QString shot = qEnvironmentVariable("KV_EDITOR_SCREENSHOT"); !shot.isEmpty())
            QVERIFY(dialog->grab().save(shot));
    }

    void referenceListsSortedWithTheirIds()
    {
        Host host;
        // Added out of order and in mixed case. Sorting by character code would put C, NSK and SKF
        // before a and b; the expected list ignores case and gives a, b, C, NSK, SKF.
        for (const char* name : { "b", "C", "a" })
            host.fx.exec(QStringLiteral("INSERT INTO t_brands (brand) VALUES ('%1')").arg(QLatin1String(name)));
        host.fx.exec(QStringLiteral("DELETE FROM t_suffix_origin"));
        // Built after the table changes and never shown, so the lists checked below must have been
        // filled by the constructor.
        RecordEditor dialog(host.fx.dm());
        QStringList names;
        for (int i = 0; i < dialog.cbbBrand()->count(); ++i) {
            names << dialog.cbbBrand()->itemText(i);
            // Looks the brand up by the id kept in the entry. A list whose texts were sorted
            // without their ids would give another name here.
            auto stmt = host.fx.dm().connection().prepare(QStringLiteral("SELECT brand FROM t_brands WHERE id_brand=?"));
            stmt.bindInt(1, dialog.cbbBrand()->itemData(i).toInt());
            stmt.step();
            QCOMPARE(stmt.columnText(0), names.last());
        }
        QCOMPARE(names, QStringList({ "a", "b", "C", "NSK", "SKF" }));
        QCOMPARE(dialog.cbbProductType()->count(), 3);
        // An emptied reference table gives an empty list and does not stop the dialog from being
        // built.
        QCOMPARE(dialog.cbbOrigin()->count(), 0);
        QCOMPARE(dialog.cbbSuffixPosition()->count(), 3);
        // A combo box selects its first entry by itself when it is filled, so having no selection
        // has to be set on purpose. Otherwise a user could save a first entry that was never
        // chosen.
        for (QComboBox* box : dialog.findChildren<QComboBox*>())
            QCOMPARE(box->currentIndex(), -1);
        QVERIFY(!dialog.btnGenerate()->isEnabled());
    }

    // Each OK shows only the first failing check; correcting it brings up the next one.
    void checksInOrder()
    {
        Host host;
        auto dialog = host.newRecordEditor();
        // Starts on the other sheet, so the first refusal also has to bring the basic sheet to the
        // front.
        dialog->pages()->setCurrentWidget(dialog->noteSheet());
        const int before = host.codeCount();
        const auto pick = [](QComboBox* box) { box->setCurrentIndex(0); };
        // Each row holds the message expected from the next OK, the field that must then have the
        // focus, and the correction made afterwards. Corrections add up from row to row, so the
        // order of the rows is the order of the checks.
        const struct
        {
            const char16_t* message;
            QWidget* field;
            // Each lambda has a type of its own; std::function lets them share one array. The
            // first correction is only blanks and a tab, so the same message must come again in
            // the second row. The explanation is treated alike with a line break and blanks.
            std::function<void()> correct;
        } steps[] = {
            { u"您没有填写“代码”。", dialog->edtSuffix(), [&] { dialog->edtSuffix()->setText(QStringLiteral(" \t ")); } },
            { u"您没有填写“代码”。", dialog->edtSuffix(), [&] { dialog->edtSuffix()->setText(QStringLiteral("C3")); } },
            { u"您没有选择“代码位置”。", dialog->cbbSuffixPosition(), [&] { pick(dialog->cbbSuffixPosition()); } },
            { u"您没有选择“品牌”。", dialog->cbbBrand(), [&] { pick(dialog->cbbBrand()); } },
            { u"您没有选择“产品类型”。", dialog->cbbProductType(), [&] { pick(dialog->cbbProductType()); } },
            { u"您没有选择“代码分类”。", dialog->cbbSuffixType(), [&] { pick(dialog->cbbSuffixType()); } },
            { u"您没有选择“资料来源”。", dialog->cbbOrigin(), [&] { pick(dialog->cbbOrigin()); } },
            { u"您没有填写“代码意义”。", dialog->mmoSuffixDescription(),
                [&] { dialog->mmoSuffixDescription()->setPlainText(QStringLiteral("\r\n  ")); } },
            { u"您没有填写“代码意义”。", dialog->mmoSuffixDescription(), [] {} },
        };
        for (const auto& step : steps) {
            const QString message = QString::fromUtf16(step.message);
            clickOK(*dialog);
            // Taking the messages also empties the record, so each round sees just its own; two
            // messages from one click would fail the count.
            const QList<Dialogs::MessageRequest> shown = Dialogs::takeMessages();
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown.first().text, message);
            QCOMPARE(shown.first().caption, QStringLiteral("提示"));
            QCOMPARE(shown.first().icon, QMessageBox::Warning);
            QCOMPARE(shown.first().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
            QCOMPARE(dialog->pages()->currentWidget(), dialog->basicSheet());
            QCOMPARE(dialog->focusWidget(), step.field);
            // A refused list opens itself for the user. It is closed again here so that it does
            // not stay open over the dialog at the next click.
            if (auto* box = qobject_cast<QComboBox*>(step.field)) {
                QVERIFY2(box->view()->isVisible(), qPrintable(message));
                box->hidePopup();
            }
            QVERIFY(dialog->isVisible());
            // Rejected is also the value a dialog has before it finishes, so this means "not
            // accepted", and the visibility check above shows that it is still open.
            QCOMPARE(dialog->result(), int(QDialog::Rejected));
            step.correct();
        }
        QCOMPARE(host.codeCount(), before);
    }

    void emptyReferenceListStillRefuses()
    {
        Host host;
        host.fx.exec(QStringLiteral("DELETE FROM t_product_type"));
        auto dialog = host.newRecordEditor();
        host.fillAll(*dialog);
        // fillAll looked for the product type in an empty list and got -1. Position and brand,
        // which are checked earlier, are filled, so the product type is the first check to fail.
        QCOMPARE(dialog->cbbProductType()->currentIndex(), -1);
        clickOK(*dialog);
        const QList<Dialogs::MessageRequest> shown = Dialogs::takeMessages();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().text, QStringLiteral("您没有选择“产品类型”。"));
    }

    void storesEveryColumn_data()
    {
        QTest::addColumn<bool>("insert");
        QTest::newRow("new record") << true;
        QTest::newRow("changed record") << false;
    }

    // Code and explanation are trimmed, note and GUID stored as typed; the note's lines by CR LF.
    void storesEveryColumn()
    {
        QFETCH(bool, insert);
        Host host;
        // Both cases go through the same input and the same comparisons; only the expected id,
        // update time and row count differ.
        auto dialog = insert ? host.newRecordEditor() : host.editor(host.record);
        const QString otherCode = host.stored(host.other, QStringLiteral("suffix_code"));
        host.fillAll(*dialog);
        // fillAll chose the suffix position, which the existing record already has. Switching to
        // the prefix shows that the position is really written.
        dialog->cbbSuffixPosition()->setCurrentIndex(dialog->cbbSuffixPosition()->findText(Prefix));
        // The outer blanks and the tab go, while the blank inside stays: the stored code is "7020
        // C3". The explanation below loses its outer blanks, tab and last line break in the same
        // way.
        dialog->edtSuffix()->setText(QStringLiteral(" \t7020 C3  "));
        dialog->mmoSuffixDescription()->setPlainText(QStringLiteral("  第一行\n第二行\t\n"));
        dialog->mmoNote()->setPlainText(QStringLiteral("  备注一\n备注二  "));
        dialog->edtGuid()->setText(QStringLiteral(" ABC "));
        clickOK(*dialog);
        QCOMPARE(Dialogs::takeMessages().size(), 0);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));

        auto stmt = host.fx.dm().connection().prepare(
            QStringLiteral("SELECT id_suffix, suffix_code, descriptions, id_brand, position, id_suffix_type, "
                           "id_product_type, id_suffix_origin, note, image_guid, update_time FROM t_suffixs "
                           "ORDER BY id_suffix DESC LIMIT 1"));
        // The row with the highest id is the new record after an insert and the edited one after a
        // change.
        QCOMPARE(stmt.step(), SqliteRowAvailable);
        QCOMPARE(stmt.columnInt64(0), insert ? qint64(host.record + 1) : qint64(host.record));
        QCOMPARE(stmt.columnText(1), QStringLiteral("7020 C3"));
        // The explanation is stored protected, so it is compared after decryption, with the line
        // break now CR LF.
        QCOMPARE(decryptDescription(stmt.columnText(2), host.fx.dm().keys()), QStringLiteral("第一行\r\n第二行"));
        QCOMPARE(stmt.columnInt(3), host.ids.brand);
        QCOMPARE(stmt.columnText(4), Prefix);
        QCOMPARE(stmt.columnInt(5), host.ids.suffixType);
        QCOMPARE(stmt.columnInt(6), host.ids.productType);
        QCOMPARE(stmt.columnInt(7), host.ids.origin);
        QCOMPARE(stmt.columnText(8), QStringLiteral("  备注一\r\n备注二  "));
        QCOMPARE(stmt.columnText(9), QStringLiteral(" ABC "));
        // The update time stays NULL for a new record and must hold a value after a change.
        QCOMPARE(stmt.columnIsNull(10), insert);
        QCOMPARE(host.stored(host.other, QStringLiteral("suffix_code")), otherCode);
        QCOMPARE(host.codeCount(), insert ? 3 : 2);
    }

    // The GUID must be in capitals, grouped 8-4-4-4-12, without braces. The pattern is anchored at
    // both ends, so extra characters fail as well.
    void generateFillsGuid()
    {
        Host host;
        auto dialog = host.newRecordEditor();
        QTest::mouseClick(dialog->btnGenerate(), Qt::LeftButton);
        const QString guid = dialog->edtGuid()->text();
        QVERIFY2(
            QRegularExpression(QStringLiteral("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$")).match(guid).hasMatch(),
            qPrintable(guid));
    }

    // A protected explanation opens as words; a stored value that does not open cleanly shows as
    // stored. Either way, saving leaves a value the details panel reads as the field showed it.
    void explanationRoundTrip_data()
    {
        QTest::addColumn<QString>("plain"); // protected under the fixture's key when not empty
        QTest::addColumn<QString>("raw"); // stored as is otherwise
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("keepsStoredValue");

        // The blanks at both ends matter: a save that trimmed and protected the text again would
        // lose them, yet this row expects the stored value to stay identical. The field shows the
        // line break as a single LF.
        const QString lines = QStringLiteral(" 两侧带密封圈，\r\n适用于高速。 ");
        QTest::newRow("protected") << QStringLiteral("两侧带密封圈。") << QString() << QStringLiteral("两侧带密封圈。")
                                   << true;
        QTest::newRow("protected, CR LF and blanks")
            << lines << QString() << QString(lines).replace("\r\n", "\n") << true;
        // Left unchanged, even a value that is no protected text stays as it was stored.
        QTest::newRow("plain words") << QString() << QStringLiteral("这不是密文") << QStringLiteral("这不是密文")
                                     << true;
        // Three digits do not make whole bytes, so this cannot be a protected text although each
        // character is a hexadecimal digit.
        QTest::newRow("odd hexadecimal") << QString() << QStringLiteral("0aF") << QStringLiteral("0aF") << true;
    }

    void explanationRoundTrip()
    {
        QFETCH(QString, plain);
        QFETCH(QString, raw);
        QFETCH(QString, shown);
        QFETCH(bool, keepsStoredValue);
        Host host;
        // A row fills either plain or raw. The value is written straight to the table, so the
        // editor meets it as existing data.
        const QString before = plain.isEmpty() ? raw : host.fx.protect(plain);
        {
            auto update = host.fx.dm().connection().prepare(QStringLiteral("UPDATE t_suffixs SET descriptions=? WHERE id_suffix=?"));
            update.bindText(1, before);
            update.bindInt(2, host.record);
            update.step();
        }

        auto dialog = host.editor(host.record);
        QCOMPARE(dialog->mmoSuffixDescription()->toPlainText(), shown);
        // OK is clicked with nothing changed, so any difference in the stored value comes from the
        // save itself.
        clickOK(*dialog);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        const QString after = host.stored(host.record, QStringLiteral("descriptions"));
        QCOMPARE(after == before, keepsStoredValue);
        // For the raw rows plain is empty, so decryptDescription is expected to give an empty text
        // for a value that is no protected text.
        QCOMPARE(decryptDescription(after, host.fx.dm().keys()), plain);
    }

    // Reference ids beyond 32 bits are chosen and stored as they are, not cut to another entry's.
    void referenceIdsAbove32Bits()
    {
        Host host;
        // With brand id 2 this is 4294967298, whose lower 32 bits are 2 again. An id cut to 32
        // bits would thus silently point to the record's own brand.
        const qint64 big = (Q_INT64_C(1) << 32) + host.ids.brand;
        host.fx.exec(QStringLiteral("INSERT INTO t_brands (id_brand, brand) VALUES (%1, 'BIG');").arg(big));
        auto dialog = host.editor(host.record);
        dialog->cbbBrand()->setCurrentIndex(dialog->cbbBrand()->findText(QStringLiteral("BIG")));
        clickOK(*dialog);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(host.stored(host.record, QStringLiteral("id_brand")), QString::number(big));
        // Opens the record a second time, because loading has to find the entry by the full id as
        // well.
        auto reopened = host.editor(host.record);
        QCOMPARE(reopened->cbbBrand()->currentText(), QStringLiteral("BIG"));
    }

    // A value that is no protected text becomes one once the user changes it.
    void changedPlainWordsAreProtected()
    {
        Host host;
        host.fx.exec(QStringLiteral("UPDATE t_suffixs SET descriptions='这不是密文' WHERE id_suffix=%1").arg(host.record));
        auto dialog = host.editor(host.record);
        // Unlike the "plain words" row of explanationRoundTrip, the text is changed here, and that
        // is what makes the save protect it.
        dialog->mmoSuffixDescription()->setPlainText(QStringLiteral("这是说明"));
        clickOK(*dialog);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(decryptDescription(host.stored(host.record, QStringLiteral("descriptions")), host.fx.dm().keys()),
            QStringLiteral("这是说明"));
    }

    // A protected text this key cannot open (another deployment's, or damaged) shows as stored;
    // saving never turns it into an encryption of its own hexadecimal.
    void unreadableExplanationIsNeverOverwritten_data()
    {
        QTest::addColumn<bool>("changeIt");
        QTest::newRow("left as it was") << false;
        QTest::newRow("changed") << true;
    }

    void unreadableExplanationIsNeverOverwritten()
    {
        QFETCH(bool, changeIt);
        Host host;
        // Correctly protected text, but under a key other than the fixture's, so the editor meets
        // well-formed hexadecimal that it cannot open.
        const QString foreign = Protect::encryptText(
            QStringLiteral("别处的说明"), QStringLiteral("another description key 0123"), AesKeyType::Bits256);
        host.fx.exec(QStringLiteral("UPDATE t_suffixs SET descriptions='%1' WHERE id_suffix=%2").arg(foreign).arg(host.record));
        auto dialog = host.editor(host.record);
        QCOMPARE(dialog->mmoSuffixDescription()->toPlainText(), foreign);
        // Gives the save something else to write, so the test can tell a kept explanation from a
        // save that did nothing.
        dialog->edtSuffix()->setText(QStringLiteral("2RS2"));
        if (changeIt)
            dialog->mmoSuffixDescription()->setPlainText(QStringLiteral("新的说明"));
        clickOK(*dialog);
        QCOMPARE(host.stored(host.record, QStringLiteral("descriptions")), foreign);
        const QList<Dialogs::MessageRequest> shown = Dialogs::takeMessages();
        if (!changeIt) {
            QVERIFY(shown.isEmpty());
            QCOMPARE(dialog->result(), int(QDialog::Accepted));
            // With the explanation left alone, the rest of the record can still be edited and
            // saved.
            QCOMPARE(host.stored(host.record, QStringLiteral("suffix_code")), QStringLiteral("2RS2"));
            return;
        }
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().text, QStringLiteral("说明无法解密，未保存，以免覆盖原文"));
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->mmoSuffixDescription()->toPlainText(), QStringLiteral("新的说明"));
        // The refusal covers the whole record: the new code typed above is not stored either, and
        // the typed explanation stays in the field.
        QCOMPARE(host.stored(host.record, QStringLiteral("suffix_code")), QStringLiteral("2RS1"));
    }

    // A control character in any field is refused with the field and the place named; TAB and
    // line breaks are text.
    void controlCharactersRefused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message"); // empty: stored
        // The NUL is added as a QChar with text after it, so code that ends strings at a NUL would
        // lose the rest. Places are counted from 1: after "abc" it is character 4.
        const QString nul = QStringLiteral("abc") + QChar(0) + QStringLiteral("def 说明");
        QTest::newRow("NUL in the explanation")
            << "mmoSuffixDescription" << nul
            << QStringLiteral("“代码说明”中第 4 个字符是不可见的控制字符（U+0000），请删除后再保存。");
        // The escape ends at the bracket, which is no hexadecimal digit, so ESC is one character
        // and stands fourth, after 2RS.
        QTest::newRow("ESC in the code") << "edtSuffix" << QStringLiteral("2RS\x1b[2J")
                                         << QStringLiteral("“代码”中第 4 个字符是不可见的控制字符（U+001B），请删除后再保存。");
        QTest::newRow("BEL in the note") << "mmoNote" << QStringLiteral("备注\a")
                                         << QStringLiteral("“备注”中第 3 个字符是不可见的控制字符（U+0007），请删除后再保存。");
        // U+0085 lies above the ASCII range, so a check for codes below 32 alone would let it
        // through.
        QTest::newRow("C1 control in the GUID")
            << "edtGuid" << QString(QStringLiteral("ABC") + QChar(0x85))
            << QStringLiteral("“图片GUID”中第 4 个字符是不可见的控制字符（U+0085），请删除后再保存。");
        QTest::newRow("TAB and line breaks") << "mmoSuffixDescription" << QStringLiteral("第一行\t列\n第二行")
                                             << QString();
    }

    void controlCharactersRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        Host host;
        auto dialog = host.editor(host.record);
        const QString before = host.stored(host.record, QStringLiteral("descriptions"));
        // The data rows name the fields by their object names, so renaming a widget in the dialog
        // breaks this lookup.
        QWidget* widget = dialog->findChild<QWidget*>(field);
        QVERIFY(widget);
        // The code and the GUID are single-line fields; the others in the data are plain text
        // fields.
        if (auto* line = qobject_cast<QLineEdit*>(widget))
            line->setText(text);
        else
            qobject_cast<QPlainTextEdit*>(widget)->setPlainText(text);
        clickOK(*dialog);
        const QList<Dialogs::MessageRequest> shown = Dialogs::takeMessages();
        if (message.isEmpty()) {
            QVERIFY(shown.isEmpty());
            QCOMPARE(dialog->result(), int(QDialog::Accepted));
            QCOMPARE(decryptDescription(host.stored(host.record, QStringLiteral("descriptions")), host.fx.dm().keys()),
                QString(text).replace(u'\n', QStringLiteral("\r\n")));
            return;
        }
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().text, message);
        QVERIFY(dialog->isVisible());
        // Setting the text does not move the focus, so for fields other than the code it is the
        // refusal that put it here.
        QVERIFY(widget->hasFocus());
        QCOMPARE(host.stored(host.record, QStringLiteral("descriptions")), before);
    }

    // Another program saved the record while this editor had it open: nothing of either is lost.
    void changedElsewhereIsNotOverwritten_data()
    {
        QTest::addColumn<QString>("column");
        // The value is an SQL literal with its own quotes and goes into the statement as it is;
        // that is how the same column can carry both a text and NULL.
        QTest::addColumn<QString>("value");
        QTest::newRow("explanation") << "descriptions" << "'0123456789ABCDEF0123456789ABCDEF'";
        QTest::newRow("code") << "suffix_code" << "'2RS9'";
        QTest::newRow("note") << "note" << "'别处写的备注'";
        QTest::newRow("note from nothing to NULL") << "note" << "NULL";
        // Id 1 belongs to the first brand that Host adds, while the record uses the second.
        QTest::newRow("brand") << "id_brand" << "1";
        QTest::newRow("picture") << "image_guid" << "''";
    }

    void changedElsewhereIsNotOverwritten()
    {
        QFETCH(QString, column);
        QFETCH(QString, value);
        Host host;
        // The editor has to load the record before the other connection writes, so that it holds
        // values that are out of date by the time OK is clicked.
        auto dialog = host.editor(host.record);
        {
            // The other instance: its own connection to the same file.
            SqliteDatabase other;
            other.setDatabaseName(host.fx.path(QStringLiteral("Kelvarion.db")));
            // The password is passed as GBK bytes, since the second connection has to open the
            // same protected file.
            other.setPassword(Gbk::encode(host.fx.keys.databasePassword));
            other.open();
            other.execute(QStringLiteral("UPDATE t_suffixs SET %1=%2 WHERE id_suffix=%3").arg(column, value).arg(host.record));
        }
        // Read after the other program's write, so this is the value that must survive the refused
        // save.
        const QString theirs = host.stored(host.record, column);
        dialog->mmoSuffixDescription()->setPlainText(QStringLiteral("我改的说明"));
        clickOK(*dialog);
        const QList<Dialogs::MessageRequest> shown = Dialogs::takeMessages();
        // A NULL where the editor read an empty note is the same record to the user.
        if (value == QLatin1String("NULL")) {
            // Host gives the record no note, so the editor read an empty one. NULL in its place
            // does not count as a change, and the save goes through.
            QVERIFY(shown.isEmpty());
            QCOMPARE(dialog->result(), int(QDialog::Accepted));
            return;
        }
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().text, QStringLiteral("该记录已被其他程序修改，请重新打开后再保存。"));
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QCOMPARE(dialog->mmoSuffixDescription()->toPlainText(), QStringLiteral("我改的说明"));
        QCOMPARE(host.stored(host.record, column), theirs);
    }

    void typedExplanationShowsInDetails()
    {
        Host host;
        // Typed with a single LF, stored with CR LF, and shown by the details panel with LF again,
        // so the last comparison covers the whole way.
        const QString typed = QStringLiteral("外圈带止动槽，\n并附止动环。");
        auto dialog = host.editor(host.record);
        dialog->mmoSuffixDescription()->setPlainText(typed);
        clickOK(*dialog);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        // A protected text is capital hexadecimal in groups of 32 digits, that is, whole blocks of
        // 16 bytes.
        QVERIFY(QRegularExpression(QStringLiteral("^([0-9A-F]{32})+$"))
                    .match(host.stored(host.record, QStringLiteral("descriptions")))
                    .hasMatch());

        CodeDetailsPanel details(host.fx.dm(), CodeListConfig::queryPage());
        details.showRecord(host.record);
        QCOMPARE(details.explanation()->toPlainText(), typed);
    }

    // Stored values that only look like protected texts.
    void brokenProtectedTextsShowAsStored_data()
    {
        QTest::addColumn<QString>("plain"); // 16 UTF-8 bytes: two blocks, the padding block last
        // With the padding block cut off, the last text byte is read as the padding length. Here
        // that is the letter F, 70, more than a block of 16 can hold.
        QTest::newRow("last byte too large") << QStringLiteral("0123456789ABCDEF");
        // The last byte, 2, is a possible padding length, but then the byte before it would have
        // to be 2 as well, and it is an x.
        QTest::newRow("padding bytes differ") << QString::fromLatin1("abcdefghijklmnx\x02");
    }

    void brokenProtectedTextsShowAsStored()
    {
        QFETCH(QString, plain);
        Host host;
        const QString whole = host.fx.protect(plain);
        // 16 bytes of text and 16 of padding make 32 bytes, written as 64 hexadecimal digits.
        QCOMPARE(whole.size(), 64);
        // The whole value opens, which shows that the failure below comes from the missing block
        // and not from the key or the text.
        QCOMPARE(openDescriptionForEdit(whole, host.fx.dm().keys()).text, plain);
        QCOMPARE(openDescriptionForEdit(whole, host.fx.dm().keys()).state, EditableDescription::Opened);
        // 32 digits are exactly one block, so length and digits look right and only the padding
        // can give the value away.
        const QString firstBlock = whole.left(32);
        const EditableDescription opened = openDescriptionForEdit(firstBlock, host.fx.dm().keys());
        QCOMPARE(opened.state, EditableDescription::Unreadable);
        QCOMPARE(opened.text, firstBlock);
    }

    void vanishedRecordIsNotSaved_data()
    {
        QTest::addColumn<bool>("deleteFirst"); // otherwise a dialog whose record number was never set
        QTest::newRow("deleted meanwhile") << true;
        QTest::newRow("no record number") << false;
    }

    void vanishedRecordIsNotSaved()
    {
        QFETCH(bool, deleteFirst);
        Host host;
        auto dialog = host.editor(host.record);
        if (deleteFirst)
            host.fx.exec(QStringLiteral("DELETE FROM t_suffixs WHERE id_suffix=%1").arg(host.record));
        else
            dialog->setRecordId(0);
        dialog->edtSuffix()->setText(QStringLiteral("2RS2"));
        clickOK(*dialog);
        const QList<Dialogs::MessageRequest> shown = Dialogs::takeMessages();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().text, QStringLiteral("该记录已不存在，无法保存。"));
        QCOMPARE(shown.first().icon, QMessageBox::Warning);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        // The typing stays in the open dialog, so the user can still copy it.
        QCOMPARE(dialog->edtSuffix()->text(), QStringLiteral("2RS2"));
        // One row remains after the deletion and two otherwise; a save that fell back to inserting
        // the record would add one.
        QCOMPARE(host.codeCount(), deleteFirst ? 1 : 2);
    }

    // "取消" closes at once when nothing was typed; otherwise it asks, and only a yes loses the typing.
    void cancelAsksBeforeLosingChanges_data()
    {
        QTest::addColumn<bool>("newRecord");
        QTest::addColumn<QString>("change");
        // The answer is queued for every row, even where no question is expected. The asked and
        // closed columns then tell whether it was used and what came of it.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("closed");
        const int yes = QMessageBox::Ok;
        const int no = QMessageBox::Cancel;
        QTest::newRow("nothing typed") << false << "" << yes << false << true;
        // The answer is no, so a dialog that asked needlessly would also stay open. This row
        // requires comparing with the loaded values and not just noting that something was typed.
        QTest::newRow("typed back as it was") << false << "same code" << no << false << true;
        QTest::newRow("code typed, let go") << false << "code" << yes << true << true;
        QTest::newRow("code typed, kept") << false << "code" << no << true << false;
        QTest::newRow("explanation typed, kept") << false << "explanation" << no << true << false;
        QTest::newRow("brand picked, kept") << false << "brand" << no << true << false;
        QTest::newRow("note typed, let go") << false << "note" << yes << true << true;
        QTest::newRow("new record untouched") << true << "" << no << false << true;
        QTest::newRow("new record typed, kept") << true << "code" << no << true << false;
    }

    void cancelAsksBeforeLosingChanges()
    {
        QFETCH(bool, newRecord);
        QFETCH(QString, change);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, closed);
        Host host;
        auto dialog = newRecord ? host.newRecordEditor() : host.editor(host.record);
        if (change == QLatin1String("code"))
            dialog->edtSuffix()->setText(QStringLiteral("2RS2"));
        else if (change == QLatin1String("same code")) {
            // Passes through another value on purpose: setting the same text directly would not
            // change the field at all.
            const QString was = dialog->edtSuffix()->text();
            dialog->edtSuffix()->setText(QStringLiteral("X"));
            dialog->edtSuffix()->setText(was);
        } else if (change == QLatin1String("explanation"))
            dialog->mmoSuffixDescription()->setPlainText(QStringLiteral("改过的说明。"));
        else if (change == QLatin1String("brand"))
            dialog->cbbBrand()->setCurrentIndex(dialog->cbbBrand()->findText(QStringLiteral("NSK")));
        else if (change == QLatin1String("note"))
            dialog->mmoNote()->setPlainText(QStringLiteral("备注"));
        const QString typed = dialog->edtSuffix()->text();
        // Must come before the click, since the question is asked and answered while the click is
        // being handled.
        Dialogs::queueAnswer(QMessageBox::StandardButton(answer));
        QTest::mouseClick(dialog->btnCancel(), Qt::LeftButton);

        const QList<Dialogs::MessageRequest> shown = Dialogs::takeMessages();
        QCOMPARE(shown.size(), asked ? 1 : 0);
        if (asked) {
            QCOMPARE(shown.first().text, QStringLiteral("记录已修改，确定放弃所做的修改吗？"));
            // Cancel is the default button, so pressing Enter without reading keeps the typing.
            QCOMPARE(shown.first().defaultButton, QMessageBox::Cancel);
        }
        QCOMPARE(dialog->isVisible(), !closed);
        QCOMPARE(dialog->edtSuffix()->text(), typed);
        // Whichever way the question is answered, cancelling writes nothing: the stored code and
        // the number of rows are as before.
        QCOMPARE(host.stored(host.record, QStringLiteral("suffix_code")), QStringLiteral("2RS1"));
        QCOMPARE(host.codeCount(), 2);
    }

    void storeErrorKeepsDialogOpen()
    {
        Host host;
        auto dialog = host.editor(host.record);
        // Renamed once the dialog is loaded, so opening works and the save meets a missing table.
        host.fx.exec(QStringLiteral("ALTER TABLE t_suffixs RENAME TO t_gone"));
        clickOK(*dialog);
        const QList<Dialogs::MessageRequest> shown = Dialogs::takeMessages();
        QCOMPARE(shown.size(), 1);
        // A database error is shown as critical, unlike the warnings for refused input, and the
        // text has to name the table, so the cause reaches the user.
        QCOMPARE(shown.first().icon, QMessageBox::Critical);
        QVERIFY(shown.first().text.contains(QStringLiteral("t_suffixs")));
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
    }
};

// The .moc include after this is needed because the class with Q_OBJECT is defined in a source
// file and not in a header; without it the generated meta-object code would be missing when
// linking.
KELVARION_TEST_MAIN(TestEditor)
#include "test_editor.moc"
