#pragma once

#include <QDialog>

class DecodingModel;
class QTableView;

// One designation of the batch list cut into its parts, each with its explanation: the table the
// query page's decode mode shows, for a row of the batch.
class DecodedPartsDialog : public QDialog
{
    Q_OBJECT
public:
    DecodedPartsDialog(const DecodingModel& decodings, int row, QWidget* parent = nullptr);

    QTableView* table() const { return m_table; }

private:
    QTableView* m_table = nullptr;
};
