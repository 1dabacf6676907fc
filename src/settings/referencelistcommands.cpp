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
        if (!InputQueryEX(caption, prompt, value))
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

void RefListNew(QWidget* owner, ReferenceListView* list)
{
    const ReferenceListConfig& config = list->config();
    QString name;
    if (!askName(owner, config, config.newCaption, config.newPrompt, QString(), name))
        return;
    // The row is there before the insert; an active sort places it by its still-empty values.
    const QPersistentModelIndex row(list->refModel()->index(list->AppendRow(), 0));
    try {
        SqliteTransaction transaction(*DM->FDB);
        {
            auto stmt = DM->FDB->Prepare16(config.insertSql);
            stmt.Bind_Str16(1, name);
            stmt.Step();
            ReferenceListRow data = list->node(row.row());
            data.KeyID = DM->FDB->LastInsertRowID();
            data.Name = name;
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
    RenumberRefList(list);
}

void RefListEdit(QWidget* owner, ReferenceListView* list)
{
    const int focused = list->focusedRow();
    if (focused < 0)
        return;
    const ReferenceListConfig& config = list->config();
    const QPersistentModelIndex row(list->refModel()->index(focused, 0));
    QString name;
    if (!askName(owner, config, config.editCaption, config.editPrompt, list->node(focused).Name, name))
        return;
    try {
        SqliteTransaction transaction(*DM->FDB);
        {
            auto stmt = DM->FDB->Prepare16(config.updateSql);
            stmt.Bind_Str16(1, name);
            stmt.Bind_Int64(2, list->node(row.row()).KeyID);
            stmt.Step();
        }
        transaction.commit();
    } catch (const std::exception&) {
        Dialogs::warning(owner, Caption, config.editError);
        return;
    }
    ReferenceListRow data = list->node(row.row());
    data.Name = name;
    list->refModel()->setRow(row.row(), data);
}

void RefListDelete(QWidget* owner, ReferenceListView* list)
{
    const int focused = list->focusedRow();
    if (focused < 0)
        return;
    const ReferenceListConfig& config = list->config();
    ReferenceListRow data = list->node(focused);
    // The count of the last load may be stale: a code may have taken up the entry since.
    data.RecordCount = (DM->*config.count)(int(data.KeyID));
    list->refModel()->setRow(focused, data);
    if (data.RecordCount > 0) {
        Dialogs::warning(owner, Caption, naming(QStringLiteral("该记录已被其他数据表引用，不能删除！"), data.Name));
        return;
    }
    if (!Dialogs::confirm(owner, QMessageBox::Question, Caption,
            naming(QStringLiteral("您确定要删除这条代码来源记录吗？"), data.Name)))
        return;
    {
        auto stmt = DM->FDB->Prepare16(config.deleteSql);
        stmt.Bind_Int64(1, data.KeyID);
        stmt.Step();
    }
    list->refModel()->removeRowAt(focused);
    // The focus has moved on to a neighbour; the selection goes with it.
    if (list->focusedRow() >= 0)
        list->SelectRow(list->focusedRow());
    RenumberRefList(list);
}
