#pragma once

#include <QWidget>
#include <array>

class CodeDatabase;
class QFrame;
class QLabel;
class ClickableLabel;
class LinkLabel;

// The About page: versions, the publisher's contact data from the database and a quotation
// that changes when clicked. Everything but the quotation is read once, when the page is made.
class AboutPage : public QWidget
{
    Q_OBJECT
public:
    explicit AboutPage(CodeDatabase& db, QWidget* parent = nullptr);

    static constexpr const char* AppVersion = "主程序版本: 1.7.0 build 20230606";
    static constexpr const char* PublisherWeb = "https://www.tarnwick.example";


private:
    QFrame* m_pnlMain = nullptr;
    QLabel* m_background = nullptr;
    QLabel* m_lblCompanyName = nullptr;
    QLabel* m_lblTel = nullptr;
    QLabel* m_lblQQ = nullptr;
    LinkLabel* m_lblWeb = nullptr;
    LinkLabel* m_lblEmail = nullptr;
    QLabel* m_lblAppVer = nullptr;
    QLabel* m_lblSuffixsCount = nullptr;
    QLabel* m_lblDBVer = nullptr;
    QLabel* m_lblDBSubVer = nullptr;
    QLabel* m_bearingPicture = nullptr;
    QLabel* m_badge = nullptr;
    QLabel* m_wordmark = nullptr;
    QLabel* m_seriesTitle = nullptr;
    ClickableLabel* m_lblTips = nullptr;
    ClickableLabel* m_lblOrigin = nullptr;
    // The publisher's product range, one bulleted line each.
    std::array<QLabel*, 5> m_productLines {};
    QLabel* m_slogan = nullptr;
    CodeDatabase& m_db;
    void createControls();
    void showPublisherData();
    void showNextTip();
    // Another random quotation; on a database error both labels stay as they were.
    void showRandomTip();
};
