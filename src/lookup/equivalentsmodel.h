#pragma once

#include "equivalents/equivalentfinder.h"

#include <QAbstractTableModel>

// Decoded designations at other brands: one block per designation, one row per brand with the
// designation written there and the codes with no counterpart (the equivalent's notes). A
// complete equivalent looks plain; one whose missing codes are secondary can still be ordered
// and keeps its "无对应代码" note; an incomplete one is greyed and struck through, so that it is
// never taken for a designation to order.
class EquivalentsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { ColDesignation, ColBrand, ColEquivalent, ColNotes, ColumnCount };

    // One designation: its equivalents, or why there are none.
    struct Block
    {
        QString designation;
        QList<Equivalents::Equivalent> equivalents;
        QString why;
    };

    using QAbstractTableModel::QAbstractTableModel;

    void setBlocks(const QList<Block>& blocks);
    // The row's cells as copied and exported: the designation on every row of its block.
    QStringList rowTexts(int row) const;
    // The captions, then every row.
    QList<QStringList> allRows() const;
    // Incomplete for a row without an equivalent (the "why" of a block).
    Equivalents::Equivalent::Status status(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Row
    {
        QStringList texts;
        Equivalents::Equivalent::Status status = Equivalents::Equivalent::Status::Incomplete;
        int block = 0;
        bool first = false; // the first row of its block
    };
    QList<Row> m_rows;
};
