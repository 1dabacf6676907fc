#include "referencelistcommands.h"

#include "data/codedatabase.h"
#include "data/sqlitedatabase.h"
#include "referencelistview.h"
#include "ui/dialogs.h"
#include "ui/inputquery.h"

#include <algorithm>

namespace {

const QString Caption = QStringLiteral("程序提示");

// Leading and trailing blanks and control characters removed.
QString trimmedName(const QString& text)
{
    const auto isBlank = [](QChar c) { return c.unicode() <= u' '; };
    const auto first = std::find_if_not(text.cbegin(), text.cend(), isBlank);
    const auto last = std::find_if_not(text.crbegin(), std::make_reverse_iterator(first), isBlank).base();
    return QString(first, last - first);
}

// The input box until the user gives a name that is not blank: false when cancelled. After a
// blank name the box comes back as it first opened.
bool askName(QWidget* owner, const ReferenceListConfig& config, const QString& caption, const QString& prompt,
    const QString& start, QString& name)
{
    for (;;) {
        QString value = start;
        if (!inputQuery(caption, prompt, value))
            return false;
        name = trimmedName(value);
        if (!name.isEmpty())
            return true;
        Dialogs::warning(owner, Caption, config.emptyNameWarning);
    }
}

// "[ name ]" on the line below the message.
QString naming(const QString& message, const QString& name)
{
    return message + QChar(u'\r') + QStringLiteral("[ ") + name + QStringLiteral(" ]");
}

} // namespace

void newReferenceEntry(QWidget* owner, ReferenceListView* list)
{
    CodeDatabase& db = list->database();
    const ReferenceListConfig& config = list->config();
    QString name;
    if (!askName(owner, config, config.newCaption, config.newPrompt, QString(), name))
        return;
    // The row is there before the insert; an active sort places it by its still-empty values.
    const QPersistentModelIndex row(list->refModel()->index(list->appendRow(), 0));
    try {
        SqliteTransaction transaction(db.connection());
        {
            auto stmt = db.connection().prepare(config.insertSql);
            stmt.bindText(1, name);
            stmt.step();
            ReferenceListRow data = list->node(row.row());
            data.id = db.connection().lastInsertRowId();
            data.name = name;
            list->refModel()->setRow(row.row(), data);
        }
        transaction.commit();
    } catch (const std::exception&) {
        // Whatever failed, the transaction is rolled back by now and the row goes again.
        if (row.isValid())
            list->refModel()->removeRowAt(row.row());
        Dialogs::warning(owner, Caption, config.newError);
        return;
    }
    renumberReferenceList(list);
}

void editReferenceEntry(QWidget* owner, ReferenceListView* list)
{
    CodeDatabase& db = list->database();
    const int focused = list->focusedRow();
    if (focused < 0)
        return;
    const ReferenceListConfig& config = list->config();
    const QPersistentModelIndex row(list->refModel()->index(focused, 0));
    QString name;
    if (!askName(owner, config, config.editCaption, config.editPrompt, list->node(focused).name, name))
        return;
    try {
        SqliteTransaction transaction(db.connection());
        {
            auto stmt = db.connection().prepare(config.updateSql);
            stmt.bindText(1, name);
            stmt.bindInt64(2, list->node(row.row()).id);
            stmt.step();
        }
        transaction.commit();
    } catch (const std::exception&) {
        Dialogs::warning(owner, Caption, config.editError);
        return;
    }
    ReferenceListRow data = list->node(row.row());
    data.name = name;
    list->refModel()->setRow(row.row(), data);
}

void deleteReferenceEntry(QWidget* owner, ReferenceListView* list)
{
    CodeDatabase& db = list->database();
    const int focused = list->focusedRow();
    if (focused < 0)
        return;
    const ReferenceListConfig& config = list->config();
    const QPersistentModelIndex row(list->refModel()->index(focused, 0));
    ReferenceListRow data = list->node(focused);
    // Shown with no transaction open: another program may save while the box waits.
    const auto refuseInUse = [&] {
        list->refModel()->setRow(row.row(), data);
        Dialogs::warning(owner, Caption, naming(QStringLiteral("该记录已被其他数据表引用，不能删除！"), data.name));
    };
    // The count of the last load may be stale: a code may have taken up the entry since.
    data.codeCount = (db.*config.count)(data.id);
    if (data.codeCount > 0) {
        refuseInUse();
        return;
    }
    if (!Dialogs::confirm(owner, QMessageBox::Question, Caption,
            naming(QStringLiteral("您确定要删除这条%1记录吗？").arg(config.subject), data.name)))
        return;
    // Counted again with the delete, in one transaction: a code filed under the entry while
    // the question was open is not orphaned.
    {
        SqliteTransaction transaction(db.connection(), SqliteTransaction::Mode::Immediate);
        data.codeCount = (db.*config.count)(data.id);
        if (data.codeCount == 0) {
            auto stmt = db.connection().prepare(config.deleteSql);
            stmt.bindInt64(1, data.id);
            stmt.step();
            transaction.commit();
        }
    }
    if (data.codeCount > 0) {
        refuseInUse();
        return;
    }
    if (!row.isValid())
        return;
    list->refModel()->removeRowAt(row.row());
    // The focus has moved on to a neighbour; the selection goes with it.
    if (list->focusedRow() >= 0)
        list->selectRow(list->focusedRow());
    renumberReferenceList(list);
}
