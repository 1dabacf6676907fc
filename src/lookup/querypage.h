#pragma once

#include "search/codesearch.h"

#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

class CodeDatabase;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QSplitter;
class QTabWidget;
class QToolButton;
class CodeDetailsPanel;
class CodeListView;
class DecodedCodeList;
class EquivalentsPanel;
class ListCommandBar;
class MeaningIndex;
class SizeResultsView;


// The keyword query page: a key, a brand and a mode find codes; the list shows them with the
// selected code's details below.
class QueryPage : public QWidget
{
    Q_OBJECT
public:
    explicit QueryPage(CodeDatabase& db, QWidget* parent = nullptr);
    ~QueryPage() override;

    // The index searches by meaning use; without one the page builds its own at the first.
    void setMeaningIndex(MeaningIndex* index);

    // Reads the brands; the brand chosen stays chosen while it is there, else "全部品牌".
    void loadBrandList();

    // What the page keeps across runs: how the list and the details share the height, and the brand.
    struct Place
    {
        QList<int> splitterSizes;
        QString brand;
        bool reverse = false; // "反向" was on
    };
    Place place() const;
    // Before the page is first shown: the brand is chosen once the brands are read, and the
    // first list is that brand's.
    void restorePlace(const Place& place);
    // Lists the codes the key finds. A search by meaning asked while the index is being built
    // shows the build's progress in the list and is listed when the build is over.
    void search();
    // "反向": the key is a whole designation; the list shows its decoded parts.
    void decodeDesignation();
    // Asks for the batch window with the page's brand (batchWindowRequested).
    void openBatchWindow();

    // Record commands of the list's menu.
    void newRecord();
    void editRecord();
    void deleteRecord();
    void copyNewGuid();

    QTabWidget* pages() const { return m_pages; }
    QComboBox* cbbBrand() const { return m_cbbBrand; }
    QLineEdit* edtSearchKey() const { return m_edtSearchKey; }
    QRadioButton* rbFuzzy() const { return m_rbFuzzy; }
    QRadioButton* rbReverse() const { return m_rbReverse; }
    CodeListView* codeList() const { return m_codeList; }
    CodeDetailsPanel* details() const { return m_details; }
    EquivalentsPanel* equivalents() const { return m_equivalents; }
    ListCommandBar* listCommands() const { return m_listCommands; }
    // In place of the list and details while the key is a size ("25*52*15").
    SizeResultsView* sizeResults() const { return m_sizeResults; }

signals:
    // The list now holds this many rows: after a search, a decode or a delete.
    void searched(int count);
    // A line for the window's status bar, such as the request for a key or where an export went.
    void statusMessage(const QString& text);
    // The batch window is wanted; `brandId` is the page's brand (0 for all) for its first opening.
    void batchWindowRequested(int brandId);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A search by meaning that waits for the index.
    struct MeaningRequest
    {
        QString key;
        std::optional<int> brand;
    };

    QTabWidget* m_pages = nullptr;
    QWidget* m_querySheet = nullptr;
    QWidget* m_pnlTop = nullptr;
    QWidget* m_pnlBottom = nullptr;
    QSplitter* m_listAndDetails = nullptr;
    QLabel* m_keyCaption = nullptr;
    QLabel* m_brandCaption = nullptr;
    QComboBox* m_cbbBrand = nullptr;
    QLineEdit* m_edtSearchKey = nullptr;
    QToolButton* m_btnSearch = nullptr;
    QRadioButton* m_rbFuzzy = nullptr;
    QRadioButton* m_rbExact = nullptr;
    QRadioButton* m_rbReverse = nullptr;
    CodeListView* m_codeList = nullptr;
    CodeDetailsPanel* m_details = nullptr;
    EquivalentsPanel* m_equivalents = nullptr; // the "互换对照" tab, there while "反向" is on
    ListCommandBar* m_listCommands = nullptr;
    SizeResultsView* m_sizeResults = nullptr;
    DecodedCodeList* m_decodedList = nullptr;
    QMenu* m_pmMain = nullptr;
    CodeDatabase& m_db;
    QString m_startBrand;
    QPointer<MeaningIndex> m_meaningIndex;
    std::optional<MeaningRequest> m_waitingForIndex;
    void buildPageControl();
    void buildTopPanel();
    void buildBottomPanel();
    void loadFirstList(std::optional<int> brand = std::nullopt);
    // A wider page gives the key field the extra width, so that a long line shows whole; at the
    // design width everything stays where it was.
    void fitKeyField();
    void buildDecodeMode();
    void refreshOnShow();
    std::optional<int> chosenBrand() const;
    MeaningIndex& meaningIndex();
    void searchByMeaning(const QString& key, std::optional<int> brand);
    void dropWaitingSearch();
    void showIndexProgress(int percent);
    void indexBuilt();
    void listFound(const QString& key, const std::vector<FoundCode>& found);
    void askForKey();
    void brandPicked();
    void buildSizeMode();
    bool searchSize();
    void showSizeResults(bool on);
    void decodeFromSize(const QString& designation, bool equivalents);
};
