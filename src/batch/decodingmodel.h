#pragma once

#include "decodedrows.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <memory>
#include <vector>

class DecodingSession;

// The decoded designations of a list as a table: first the columns of the user's own list, then
// what decoding found, then one column per target brand with the designation written at that
// brand. A line of the list that holds several designations gives a row for each; the vertical
// header shows the line's number. Rows are stored compactly (DecodedRows); a row's full
// decoding, for its explanations and parts, is decoded again from its line when it is asked
// for. Sort and filter through DecodingFilter: SortRole gives d, D and B/T/H as numbers,
// StateRole what a row lacks.
class DecodingModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // What a column shows; the list's own columns come first, equivalent columns last.
    enum class Field {
        Sheet,
        Designation,
        Brand,
        State,
        Basic,
        Type,
        Bore,
        Outside,
        Width,
        Codes,
        Unknown,
        SetAside,
        Equivalent
    };
    enum Role {
        // The dimensions as numbers (nothing where a row has none), other cells as shown.
        SortRole = Qt::UserRole,
        // The row's RowState flags, the same in every column.
        StateRole,
    };
    enum RowState {
        Unexplained = 1, // a part no code explains, a text too long to decode, a line without a designation
        EquivalentIncomplete = 2, // an equivalent column whose designation is not one to order
        NeedsCheck = 4, // the decoding is not clean
    };

    explicit DecodingModel(QObject* parent = nullptr);
    ~DecodingModel() override;

    // Empties the table for rows decoded by `session`, the list's own columns captioned
    // `sheetCaptions`, the lines read in column `designationColumn`, with one equivalent column
    // per target brand.
    void reset(std::shared_ptr<const DecodingSession> session, const QStringList& sheetCaptions,
        const QStringList& targetBrands, int designationColumn = 0);
    // Another session that decodes as the one the rows were decoded by (one with equivalents).
    void setSession(std::shared_ptr<const DecodingSession> session);
    // No rows, no session: what an empty list shows.
    void clear();
    void append(const std::vector<DecodedRow>& rows);
    // A target brand's column more, empty until setEquivalents fills it, or one less; the rows
    // are not decoded again for it.
    void addTargetBrand(const QString& brand);
    void removeTargetBrand(int index);
    // The cells of target `index` from row `first` on.
    void setEquivalents(int index, int first, const QList<EquivalentCell>& cells);

    const DecodingSession* session() const { return m_session.get(); }
    std::shared_ptr<const DecodingSession> sharedSession() const { return m_session; }
    const QStringList& targetBrands() const { return m_targets; }
    const QStringList& sheetCaptions() const { return m_sheetCaptions; }
    int designationColumn() const { return m_designationColumn; }
    int columnOf(Field field, int index = 0) const;
    Field fieldOf(int column) const;
    // Rows whose text no code explains completely.
    int unexplainedCount() const { return m_unexplained; }
    // Rows that are not clean.
    int doubtfulCount() const { return m_doubtful; }

    // The designation the row stands for, as its line has it.
    QString designation(int row) const;
    // The line of the list the row was read from, and its number.
    QString line(int row) const;
    int lineNumber(int row) const;
    // Which designation of its line the row is; -1 for a line that holds none.
    int partOf(int row) const { return m_rows.part(row); }
    // The row's decoding, read again from its line.
    Decoder::Decoding decoding(int row) const;
    // One line per part, "code（position）：explanation", the notes, what was set aside and why
    // the row needs checking.
    QString explanations(int row) const;

    // The export: the list's own columns as they came, then ours.
    struct Export
    {
        QList<QStringList> rows; // the first holds the captions
        QList<int> numberColumns; // d, D, B/T/H
        QList<int> listColumns; // the list's own
    };
    Export exportTable() const;
    // The captions and cells of `rows` (model rows) as the table shows them.
    QList<QStringList> shownRows(const QList<int>& rows) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // "正常": the 状态 of a clean row.
    static QString cleanText();

private:
    QString brandText(int row) const;
    QString stateText(int row) const;
    QVariant display(int row, int column) const;
    int state(int row) const;

    std::shared_ptr<const DecodingSession> m_session;
    QStringList m_sheetCaptions { QStringLiteral("型号") };
    int m_designationColumn = 0;
    QStringList m_targets;
    DecodedRows m_rows;
    int m_unexplained = 0;
    int m_doubtful = 0;
};

// The rows of a DecodingModel a user asks to see: all, or those with any of the RowState flags
// of a mask; sorted by SortRole.
class DecodingFilter : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit DecodingFilter(QObject* parent = nullptr);
    // 0 shows every row.
    void setStateMask(int mask);
    int stateMask() const { return m_mask; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    int m_mask = 0;
};
