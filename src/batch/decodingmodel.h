#pragma once

#include "decodedrows.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <memory>
#include <vector>

class DecodingSession;

// The decoded designations of a list as a table: first the columns of the user's own list (the
// designation alone while a list is read one designation a line), then what decoding found, then
// one column per target brand with the designation written at that brand. Rows are stored
// compactly (DecodedRows); a row's full decoding, for its explanations and parts, is decoded
// again from its designation when it is asked for. Sort and filter through a
// QSortFilterProxyModel: SortRole gives d, D and B/T/H as numbers, StateRole what a row lacks.
class DecodingModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // What a column shows; the list's own columns come first, equivalent columns last.
    enum class Field { Sheet, Brand, Codes, Unknown, Bore, Outside, Width, Equivalent };
    enum Role {
        // The dimensions as numbers (nothing where a row has none), other cells as shown.
        SortRole = Qt::UserRole,
        // The row's RowState flags, the same in every column.
        StateRole,
    };
    enum RowState {
        Unexplained = 1, // a part no code explains, or a text too long to decode
        EquivalentIncomplete = 2, // an equivalent column whose designation is not complete
    };

    explicit DecodingModel(QObject* parent = nullptr);
    ~DecodingModel() override;

    // Empties the table for rows decoded by `session`, the list's own columns captioned
    // `sheetCaptions` (the designation in the first), with one equivalent column per target brand.
    void reset(std::shared_ptr<const DecodingSession> session, const QStringList& sheetCaptions,
        const QStringList& targetBrands);
    void append(const std::vector<DecodedRow>& rows);
    // A target brand's column more, empty until setEquivalents fills it, or one less; the rows
    // are not decoded again for it.
    void addTargetBrand(const QString& brand);
    void removeTargetBrand(int index);
    // The cells of target `index` from row `first` on.
    void setEquivalents(int index, int first, const QList<EquivalentCell>& cells);

    const DecodingSession* session() const { return m_session.get(); }
    const QStringList& targetBrands() const { return m_targets; }
    int columnOf(Field field, int index = 0) const;
    Field fieldOf(int column) const;
    // Rows whose text no code explains completely.
    int unexplainedCount() const { return m_unexplained; }

    // The row's designation as the decoder reads it, and its decoding.
    QString designation(int row) const;
    Decoder::Decoding decoding(int row) const;
    // One line per part, "code（position）：explanation", and the notes.
    QString explanations(int row) const;
    // The captions, then one row per designation: designation, brand, codes, unknown parts,
    // explanations, d, D, B/T/H, and the designation and notes at each target brand.
    QList<QStringList> exportRows() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString brandText(int row) const;
    QVariant display(int row, int column) const;

    std::shared_ptr<const DecodingSession> m_session;
    QStringList m_sheetCaptions { QStringLiteral("型号") };
    QStringList m_targets;
    DecodedRows m_rows;
    int m_unexplained = 0;
};
