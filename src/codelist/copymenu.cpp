/*
 * Turns the list's chosen rows into clipboard text, for the menu's commands and for Ctrl+C alike.
 * Both end in copy(), which asks text() for the string; text() takes its rows from chosenRows()
 * and their explanations from explanation(), while the decoding comes whole from its source. Rows
 * with id 0 ask the explanation source first, the others read the database. The list is shared
 * state read at the moment of use, so nothing has to be refreshed when its rows change.
 */
#include "copymenu.h"

#include "codelistview.h"
#include "rowcopy.h"
#include "ui/guard.h"

#include <QApplication>
#include <QClipboard>
#include <QHash>
#include <QKeyEvent>

CodeListCopyMenu::CodeListCopyMenu(CodeListView* list)
    : QMenu(list)
    , m_list(list)
{
    setObjectName(list->objectName() + QStringLiteral("_copy"));
    // The order must follow the Command enum: k picks the entry here, the slot in m_actions and
    // the command the action runs.
    const struct
    {
        const char* name;
        QString caption;
    } commands[CommandCount] = {
        { "actCopyCode", QStringLiteral("复制代码") },
        { "actCopyExplanation", QStringLiteral("复制说明") },
        { "actCopyRow", QStringLiteral("复制整行") },
        { "actCopyDecoding", QStringLiteral("复制型号解析") },
    };
    for (int k = 0; k < CommandCount; ++k) {
        if (k == CmdDecoding)
            addSeparator();
        QAction* action = addAction(commands[k].caption);
        action->setObjectName(QLatin1String(commands[k].name));
        const auto command = Command(k);
        connect(action, &QAction::triggered, this, [this, command] { runGuarded([&] { copy(command); }); });
        m_actions[k] = action;
    }
    // Shown as a hint beside the caption; the key press itself is served by eventFilter().
    m_actions[CmdRow]->setShortcut(QKeySequence::Copy);
    m_actions[CmdRow]->setShortcutVisibleInContextMenu(true);
    list->installEventFilter(this);
}

QString CodeListCopyMenu::explanation(int row) const
{
    const CodeListRow& record = m_list->row(row);
    // A source that returns no value falls through to storedExplanation(), which gives an empty
    // string for id 0.
    if (record.idSuffix == 0 && m_explanationSource) {
        if (const std::optional<QString> text = m_explanationSource(record))
            return *text;
    }
    return RowCopy::storedExplanation(m_list->database(), record);
}

QStringList CodeListCopyMenu::allExplanations() const
{
    QList<qint64> ids;
    for (int row = 0; row < m_list->rowCount(); ++row)
        ids << m_list->row(row).idSuffix;
    // One call for the whole list instead of a query per row. Rows with ids 7, 0, 7 read record 7
    // once and still give three texts, since the loop below goes by row.
    const QHash<qint64, QString> stored = RowCopy::storedExplanations(m_list->database(), ids);
    QStringList texts;
    for (int row = 0; row < m_list->rowCount(); ++row) {
        const CodeListRow& record = m_list->row(row);
        std::optional<QString> text;
        if (record.idSuffix == 0 && m_explanationSource)
            text = m_explanationSource(record);
        texts << text.value_or(stored.value(record.idSuffix));
    }
    return texts;
}

QList<int> CodeListCopyMenu::chosenRows() const
{
    QList<int> rows;
    // The selection holds one index per cell, so a fully selected row turns up once for every
    // column.
    for (const QModelIndex& index : m_list->selectionModel()->selectedIndexes()) {
        if (!rows.contains(index.row()))
            rows << index.row();
    }
    if (rows.isEmpty() && m_list->currentIndex().isValid())
        rows << m_list->currentIndex().row();
    // Selection order need not be display order; sorting makes the copied lines follow the list.
    std::sort(rows.begin(), rows.end());
    return rows;
}

QString CodeListCopyMenu::text(Command command) const
{
    if (command == CmdDecoding)
        return m_decodingSource ? m_decodingSource() : QString();
    QStringList parts;
    for (const int row : chosenRows()) {
        switch (command) {
        case CmdCode:
            parts << m_list->row(row).code;
            break;
        case CmdExplanation:
            parts << explanation(row);
            break;
        default:
            parts << RowCopy::rowLine(m_list->row(row), explanation(row));
            break;
        }
    }
    // Explanations of several rows stand apart by a blank line; codes and rows one a line.
    return parts.join(command == CmdExplanation ? QStringLiteral("\n\n") : QStringLiteral("\n"));
}

void CodeListCopyMenu::copy(Command command) const
{
    // An empty explanation is copied as it is: the clipboard never keeps an older text that
    // could be pasted for it. Only a decoding that the list does not show copies nothing.
    const QString copied = text(command);
    if (command != CmdDecoding || !copied.isEmpty())
        QApplication::clipboard()->setText(copied);
}

void CodeListCopyMenu::openAt(const QPoint& pos)
{
    const bool anyRow = !chosenRows().isEmpty();
    for (const Command command : { CmdCode, CmdExplanation, CmdRow })
        m_actions[command]->setEnabled(anyRow);
    // The source runs here just to test for text. text() calls it again on copying, so the
    // clipboard gets the decoding of that moment.
    m_actions[CmdDecoding]->setVisible(m_decodingSource && !m_decodingSource().isEmpty());
    popup(m_list->viewport()->mapToGlobal(pos));
}

bool CodeListCopyMenu::eventFilter(QObject* watched, QEvent* event)
{
    // Ctrl+C on the list copies whole rows; the view's own copy would take one cell.
    if (watched == m_list && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy)) {
            // Accepting the ShortcutOverride makes Qt deliver the key as a KeyPress instead of
            // firing a shortcut. Copying waits for that KeyPress, so one press copies once.
            if (event->type() == QEvent::KeyPress)
                runGuarded([&] { copy(CmdRow); });
            event->accept();
            return true;
        }
    }
    return QMenu::eventFilter(watched, event);
}
