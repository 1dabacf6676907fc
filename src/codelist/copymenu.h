#pragma once

#include <QMenu>
#include <functional>
#include <optional>

class CodeListView;
struct CodeListRow;

// The read-only commands a right-click opens on every code list, and Ctrl+C: the record
// commands are out of reach there, these are not.
class CodeListCopyMenu : public QMenu
{
    Q_OBJECT
public:
    explicit CodeListCopyMenu(CodeListView* list);

    enum Command { CmdCode, CmdExplanation, CmdRow, CmdDecoding, CommandCount };
    QAction* commandAction(Command command) const { return m_actions[command]; }

    // Explanations of rows that have no record (the parts of a decoded designation).
    using ExplanationSource = std::function<std::optional<QString>(const CodeListRow&)>;
    void setExplanationSource(ExplanationSource source) { m_explanationSource = std::move(source); }
    // The whole decoded designation as a table, or empty while the list shows none; the command
    // shows only then.
    void setDecodingSource(std::function<QString()> source) { m_decodingSource = std::move(source); }

    // A row's explanation, as the details panel would show it.
    QString explanation(int row) const;
    // Every row's explanation in list order, the stored ones read in a few statements.
    QStringList allExplanations() const;
    // The rows the commands act on: the selected ones, else the focused one.
    QList<int> chosenRows() const;

    // What each command puts on the clipboard.
    QString text(Command command) const;
    void copy(Command command) const;

    // Opens at `pos` (viewport coordinates) once the commands fit what the list shows.
    void openAt(const QPoint& pos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CodeListView* m_list;
    QAction* m_actions[CommandCount] = {};
    ExplanationSource m_explanationSource;
    std::function<QString()> m_decodingSource;
};
