#pragma once

#include "decoder/designationdecoder.h"
#include "equivalents/equivalentfinder.h"

#include <QWidget>

class CodeDatabase;
class EquivalentsModel;
class QLabel;
class QPushButton;
class QTableView;

// The query page's tab beside the decoded rows: the decoded designation at every other brand
// that makes its bearing type, one row per brand, with the codes that have no counterpart there.
class EquivalentsPanel : public QWidget
{
    Q_OBJECT
public:
    explicit EquivalentsPanel(CodeDatabase& db, QWidget* parent = nullptr);

    void showDecoding(const Decoder::Decoding& decoding);
    // The selected row, TAB-separated (brand, equivalent, notes), onto the clipboard.
    void copySelectedRow();

    QTableView* table() const { return m_table; }
    const EquivalentsModel* model() const { return m_model; }
    QLabel* title() const { return m_title; }
    QPushButton* btnCopy() const { return m_btnCopy; }

private:
    CodeDatabase& m_db;
    QLabel* m_title = nullptr;
    EquivalentsModel* m_model = nullptr;
    QTableView* m_table = nullptr;
    QPushButton* m_btnCopy = nullptr;
};
