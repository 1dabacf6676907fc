#pragma once

#include "equivalents/equivalentfinder.h"

#include <QAbstractTableModel>

// A decoded designation at other brands, one row per brand: the brand, the designation written
// there, and the codes with no counterpart (the equivalent's notes).
class EquivalentsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { ColBrand, ColEquivalent, ColNotes, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setEquivalents(const QList<Equivalents::Equivalent>& equivalents);
    // The row's cells as they are shown.
    QStringList rowTexts(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<QStringList> m_rows;
};
