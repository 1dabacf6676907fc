#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <QString>
#include <vector>

// The record each row of a code list owns. Names, not identifiers: the list shows and sorts by
// them; only idSuffix leads back to the database.
struct CodeListRow
{
    int rowNo = 0;
    qint64 idSuffix = 0;
    QString code;
    QString brand;
    QString position;
    QString category; // the code category
    QString bearingType;
    QString imageGuid;
};

// The rows of one code list and how each cell looks.
class CodeListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { ColRowNo, ColCode, ColBrand, ColPosition, ColSuffixType, ColProductType, ColAttachment, ColumnCount };

    static inline const QColor OddRowTint { 238, 238, 255 };

    explicit CodeListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    static QString columnText(const CodeListRow& row, int column);

    const CodeListRow& row(int r) const { return m_rows[size_t(r)]; }
    void setAttachmentIcon(const QIcon& icon) { m_attachmentIcon = icon; }

    void clear();
    void appendRows(std::vector<CodeListRow>&& rows);
    void clearImageGuid(int r);
    // The row's texts change in place; its number and id stay.
    void updateRow(int r, const CodeListRow& texts);
    void removeRow(int r);
    // Rows take the order of `order` (old row numbers); persistent indexes follow their rows.
    void reorder(const std::vector<int>& order);
    void renumber();

private:
    std::vector<CodeListRow> m_rows;
    QIcon m_attachmentIcon;
};
