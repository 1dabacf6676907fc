#pragma once

#include "decoder/designationdecoder.h"

#include <QAbstractTableModel>
#include <QStringList>

// The parts of one decoded designation, one row each, as the query page's decode mode lists
// them: code, position, category, bearing type, brand and explanation.
class DecodedPartsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { ColCode, ColPosition, ColCategory, ColBearingType, ColBrand, ColExplanation, ColumnCount };

    // `explanations` holds one text per part, in the parts' order.
    DecodedPartsModel(const Decoder::Decoding& decoding, const QStringList& explanations, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Row
    {
        Decoder::PartKind kind;
        QString texts[ColumnCount];
    };
    QList<Row> m_rows;
};
