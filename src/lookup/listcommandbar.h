#pragma once

#include <QWidget>
#include <functional>

class ListOutput;
class QToolButton;

// The commands beside the query page's tabs: the list exported or printed, and the batch window.
// The search row is full at the window's smallest width; the tab row beside "代码查询" is not.
class ListCommandBar : public QWidget
{
    Q_OBJECT
public:
    // Dialogs of the export and print open over `page`.
    ListCommandBar(ListOutput* output, QWidget* page);

    QToolButton* btnExport() const { return m_btnExport; }
    QToolButton* btnPrint() const { return m_btnPrint; }
    QToolButton* btnBatch() const { return m_btnBatch; }

    // "导出…" exports what `other` exports when it says so (returns true), such as another tab
    // of the page; otherwise the list.
    void setOtherExport(std::function<bool(QWidget* parent)> other) { m_otherExport = std::move(other); }

signals:
    void batchRequested();

private:
    QToolButton* m_btnExport = nullptr;
    QToolButton* m_btnPrint = nullptr;
    QToolButton* m_btnBatch = nullptr;
    std::function<bool(QWidget*)> m_otherExport;
};
