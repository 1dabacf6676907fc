#pragma once

#include "decoder/designationdecoder.h"

#include <QDialog>

class QTableWidget;

// One designation of the batch list cut into its parts, each with its explanation: the table the
// query page's decode mode shows, for a row of the batch.
class DecodedPartsDialog : public QDialog
{
    Q_OBJECT
public:
    DecodedPartsDialog(const Decoder::Decoding& decoding, const Decoder::DesignationDecoder& decoder,
        QWidget* parent = nullptr);

    enum Column { ColCode, ColPosition, ColCategory, ColBearingType, ColBrand, ColExplanation, ColumnCount };
    QTableWidget* table() const { return m_table; }

private:
    QTableWidget* m_table = nullptr;
};
