#pragma once

#include "decoder/designationdecoder.h"
#include "equivalents/equivalentfinder.h"

#include <QWidget>

class CodeDatabase;
class EquivalentsModel;
class QLabel;
class QPushButton;
class QTableView;

// The query page's tab beside the decoded rows: each designation of the decoded line at every
// other brand that makes its bearing type, one block per designation and one row per brand,
// with the codes that have no counterpart there.
class EquivalentsPanel : public QWidget
{
    Q_OBJECT
public:
    explicit EquivalentsPanel(CodeDatabase& db, QWidget* parent = nullptr);

    void showLine(const Decoder::LineDecoding& line);
    // The selected rows, TAB-separated (designation, brand, equivalent, notes), onto the clipboard.
    void copySelectedRow();
    // Every row under a header line.
    void copyAllRows();
    QString allRowsText() const;
    // What the tab shows as a workbook or CSV, the file asked for.
    void exportTable(QWidget* parent);
    void exportTo(const QString& fileName);

    QTableView* table() const { return m_table; }
    const EquivalentsModel* model() const { return m_model; }
    QLabel* title() const { return m_title; }
    QPushButton* btnCopy() const { return m_btnCopy; }
    QPushButton* btnCopyAll() const { return m_btnCopyAll; }

signals:
    // Where an export went, for the status line.
    void saved(const QString& message);

private:
    CodeDatabase& m_db;
    QString m_line;
    QLabel* m_title = nullptr;
    EquivalentsModel* m_model = nullptr;
    QTableView* m_table = nullptr;
    QPushButton* m_btnCopy = nullptr;
    QPushButton* m_btnCopyAll = nullptr;
};
