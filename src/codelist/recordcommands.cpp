#include "recordcommands.h"

#include "data/codedatabase.h"
#include "data/protectedtext.h"
#include "editor/recordeditor.h"
#include "codedetailspanel.h"
#include "codelistview.h"
#include "ui/dialogs.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <memory>

namespace {

const QString EditRecordSql
    = QStringLiteral("SELECT id_suffix, suffix_code, descriptions, id_brand, position, id_suffix_type, "
                     "id_product_type, id_suffix_origin, note, image_guid FROM t_suffixs WHERE id_suffix=?");
const QString DeleteRecordSql = QStringLiteral("DELETE FROM t_suffixs WHERE id_suffix=?");

// The row's texts as the editor stored them.
CodeListRow storedTexts(const RecordEditor& editor)
{
    CodeListRow texts;
    texts.code = trimControls(editor.edtSuffix()->text());
    texts.brand = editor.cbbBrand()->currentText();
    texts.position = editor.cbbSuffixPosition()->currentText();
    texts.category = editor.cbbSuffixType()->currentText();
    texts.bearingType = editor.cbbProductType()->currentText();
    texts.imageGuid = editor.edtGuid()->text();
    return texts;
}

} // namespace

namespace RecordCommands {

void newRecord(CodeDatabase& db, QWidget* parent)
{
    auto editor = std::make_unique<RecordEditor>(db, parent ? parent->window() : nullptr);
    editor->setWindowTitle(QStringLiteral("  新增代码"));
    editor->setMode(EditMode::Insert);
    editor->btnGenerate()->setEnabled(true);
    Dialogs::execModal(editor.get());
}

void editRecord(CodeListView* list)
{
    const int row = list->focusedRow();
    // A decoded basic designation or unknown text has no record to edit or delete.
    if (row < 0 || list->row(row).idSuffix == 0)
        return;
    const qint64 id = list->row(row).idSuffix;
    CodeDatabase& db = list->database();
    auto editor = std::make_unique<RecordEditor>(db, list->window());
    editor->setWindowTitle(QStringLiteral("  编辑代码"));
    editor->setMode(EditMode::Edit);
    editor->setRecordId(id);
    {
        auto stmt = db.connection().prepare(EditRecordSql);
        stmt.bindInt64(1, id);
        stmt.step();
        editor->loadRecord(stmt);
    }
    // A cancelled edit leaves the row as it was: it must show what the database holds.
    if (Dialogs::execModal(editor.get()) != QDialog::Accepted)
        return;
    list->listModel()->updateRow(row, storedTexts(*editor));
    // The details below would otherwise go on showing the old explanation.
    if (list->details() && list->focusedRow() == row)
        list->details()->showRecord(id);
}

void deleteRecord(CodeListView* list)
{
    const int row = list->focusedRow();
    // A decoded basic designation or unknown text has no record to edit or delete.
    if (row < 0 || list->row(row).idSuffix == 0)
        return;
    const CodeListRow& record = list->row(row);
    const qint64 id = record.idSuffix;
    // The question names the record, so that a wrong row is not deleted by a habit of clicking OK.
    if (!Dialogs::confirm(list, QMessageBox::Warning, QStringLiteral("提示！"),
            QStringLiteral("确定要删除当前记录吗？\n\n代码：%1\n品牌：%2").arg(record.code, record.brand)))
        return;
    {
        auto stmt = list->database().connection().prepare(DeleteRecordSql);
        stmt.bindInt64(1, id);
        stmt.step();
    }
    // The first row hands over to the one below it, any other row to the one above.
    const int next = row == 0 ? 0 : row - 1;
    list->listModel()->removeRow(row);
    if (list->rowCount() > 0) {
        list->focusRow(next);
        list->selectRow(next);
    }
    renumberRows(list);
}

void copyNewGuid()
{
    QGuiApplication::clipboard()->setText(CodeDatabase::newGuid());
}

} // namespace RecordCommands
