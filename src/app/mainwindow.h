#pragma once

#include <QIcon>
#include <QList>
#include <QMainWindow>

class CodeDatabase;
class QFrame;
class QLabel;
class QScrollArea;
class QStatusBar;
class QToolButton;

// The program's only top-level window: four page buttons, the content area holding exactly one
// page, and the status bar. Its position lives in config.ini beside the executable.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(CodeDatabase& db, QWidget* parent = nullptr);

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

    QList<QIcon> ImageList1;
    QFrame* tlbrMain = nullptr;
    QToolButton* btnSearch = nullptr;
    QFrame* rzspcr1 = nullptr;
    QToolButton* btnClassify = nullptr;
    QFrame* rzspcr2 = nullptr;
    QToolButton* btnSetting = nullptr;
    QFrame* rzspcr3 = nullptr;
    QToolButton* btnAbout = nullptr;
    QWidget* rzspcr4 = nullptr;
    QWidget* RzSpacer1 = nullptr;
    QLabel* Image1 = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    QStatusBar* RzStatusBar1 = nullptr;
    QLabel* RzStatusPane1 = nullptr;
    QLabel* RzStatusPane2 = nullptr;
    QLabel* RzStatusPane3 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CodeDatabase& m_db;
    void createToolbar();
    void createStatusBar();
    void FormCreate();
    bool confirmClose();
    void FormClose();
    void readPosition();

    // Keeps a page of the same class with its state; any other page is replaced.
    template <class Page> void showPage();
    template <class Page> void showPageOf(QToolButton* button);

    void btnSearchClick();
    void showClassificationPage();
    void showSettingsPage();
    void showAboutPage();
};
