#pragma once

#include <QIcon>
#include <QList>
#include <QMainWindow>

#include "lookup/querypage.h"
#include <memory>

class BatchDecodeWindow;
class CodeDatabase;
class QFrame;
class QLabel;
class QScrollArea;
class QStatusBar;
class QToolButton;
class MeaningIndex;

// The program's only top-level window: four page buttons, the content area holding exactly one
// page, and the status bar. Its position lives in config.ini beside the executable.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(CodeDatabase& db, QWidget* parent = nullptr);
    ~MainWindow() override;

    static constexpr const char* Caption = "Kelvarion - Tarnwick 进口轴承前后缀代码意义查询软件 - 公共版";
    static constexpr const char* RightsNotice = "© 2026 Tarnwick 版权所有";
    static constexpr const char* ContactLine = "QQ: 800012345";
    static constexpr const char* PositionFile = "config.ini";
    static constexpr int DefaultTop = 150;
    static constexpr int DefaultLeft = 200;
    static constexpr int DefaultWidth = 609;
    static constexpr int DefaultHeight = 618;
    // Room the window frame takes around the client area before the window manager says.
    static constexpr int FrameAllowanceWidth = 16;
    static constexpr int FrameAllowanceHeight = 40;

    // Where a window wanting `wanted` (frame included) goes: where it asked when it lies fully
    // on one of the available areas, otherwise moved (and shrunk if need be) into the nearest.
    static QRect placeOnScreen(const QRect& wanted, const QList<QRect>& available);

    // The page in the content area, null only while the start has not got that far.
    QWidget* currentPage() const;


protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QList<QIcon> m_toolbarIcons;
    QFrame* m_toolbar = nullptr;
    QToolButton* m_btnSearch = nullptr;
    QToolButton* m_btnClassify = nullptr;
    QToolButton* m_btnSetting = nullptr;
    QToolButton* m_btnAbout = nullptr;
    QLabel* m_logo = nullptr;
    // The content area: the one page shown.
    QScrollArea* m_pageArea = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QLabel* m_rightsPane = nullptr;
    // What the page or the last search says: the button's hint, the number of codes found.
    QLabel* m_statusHint = nullptr;
    QLabel* m_contactPane = nullptr;
    CodeDatabase& m_db;
    std::unique_ptr<MeaningIndex> m_meaningIndex;
    // The query page while another page is shown: the user comes back to the search as left.
    QueryPage* m_keptQueryPage = nullptr;
    // The query page's place as config.ini had it, until a query page holds it.
    QueryPage::Place m_queryPlace;
    // One per run, made when first asked for: not modal, and closing it only hides it, so the
    // list and the table are there again when it is opened next, from any query page.
    BatchDecodeWindow* m_batchWindow = nullptr;
    void showBatchWindow(int brandId);
    void showStatusMessage(const QString& text);
    void createToolbar();
    void createStatusBar();
    void showFirstPage();
    bool confirmClose();
    void savePosition();
    void readPosition();
    QueryPage* queryPage() const;

    // Keeps a page of the same class with its state; any other page is replaced, but for the
    // query page, which is set aside until its button brings it back.
    template <class Page> void showPage();
    template <class Page> void showPageOf(QToolButton* button);

    void showQueryPage();
    void showClassificationPage();
    void showSettingsPage();
    void showAboutPage();
};
