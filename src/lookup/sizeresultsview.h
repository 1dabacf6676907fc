#pragma once

#include "search/sizesearch.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class SizeResultsModel;

// The query page's answer to a size typed in its key field ("25*52*15"): the basic designations
// that fit, nearest first, with the tolerance and the bearing type chosen beside the list, the
// selected designation's sizes below it, and commands to decode it or show its equivalents.
class SizeResultsView : public QWidget
{
    Q_OBJECT
public:
    explicit SizeResultsView(QWidget* parent = nullptr);
    ~SizeResultsView() override;

    enum Column { ColDesignation, ColType, ColBore, ColOutside, ColWidth, ColDifference, ColumnCount };

    // Lists what fits the size as typed; a text that is no size gets the reason in the title.
    void showSize(const QString& typed);
    // Lists the last size again with the tolerance and the type now chosen.
    void refresh();

    int rowCount() const;
    // The selected row's designation; empty when no row is selected or the designation is not
    // whole (a drawn cup whose width was not typed: "HK20··").
    QString selectedDesignation() const;
    // "解析型号" and "互换对照" on the selected row.
    void decodeSelected();
    void showEquivalentsOfSelected();

    QLabel* title() const { return m_title; }
    QComboBox* cbbTolerance() const { return m_cbbTolerance; }
    QComboBox* cbbType() const { return m_cbbType; }
    QTableView* table() const { return m_table; }
    QLabel* details() const { return m_details; }
    QPushButton* btnDecode() const { return m_btnDecode; }
    QPushButton* btnEquivalents() const { return m_btnEquivalents; }
    QMenu* popupMenu() const { return m_menu; }

signals:
    // The list now holds this many rows.
    void listed(int count);
    void decodeRequested(const QString& designation);
    void equivalentsRequested(const QString& designation);

private:
    QString m_typed;
    std::optional<SizeSearch::Size> m_size;
    QLabel* m_title = nullptr;
    QComboBox* m_cbbTolerance = nullptr;
    QComboBox* m_cbbType = nullptr;
    SizeResultsModel* m_model = nullptr;
    QTableView* m_table = nullptr;
    QLabel* m_nothing = nullptr; // over the empty list
    QLabel* m_details = nullptr;
    QPushButton* m_btnDecode = nullptr;
    QPushButton* m_btnEquivalents = nullptr;
    QMenu* m_menu = nullptr;
    void showSelected();
    QString sought() const;
};
