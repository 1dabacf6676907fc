#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <functional>
#include <vector>

// One row of a reference list: an entry of one of the four reference tables and how many codes
// used it when the list was loaded.
struct ReferenceListRow
{
    int rowNo = 0;
    qint64 id = 0;
    QString name;
    qint64 codeCount = 0;
};

// The rows of one reference list and how each cell looks.
class ReferenceListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { ColRowNo, ColKey, ColName, ColCount, ColumnCount };

    static inline const QColor OddRowTint { 238, 238, 255 };
    static inline const QColor KeyColour { 0, 128, 0 };

    explicit ReferenceListModel(const QString& nameCaption, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    static QString columnText(const ReferenceListRow& row, int column);

    const ReferenceListRow& row(int r) const { return m_rows[size_t(r)]; }
    void clear();
    // Appends at the end and gives the new row's index.
    int appendRow(const ReferenceListRow& data);
    void setRow(int r, const ReferenceListRow& data);
    void removeRowAt(int r);
    // Stable sort by a three-way comparison; persistent indexes (focus, selection) follow their rows.
    void sortRows(const std::function<int(const ReferenceListRow&, const ReferenceListRow&)>& compare, bool descending);
    void renumber();

private:
    QString m_nameCaption;
    std::vector<ReferenceListRow> m_rows;
};
