#pragma once

#include <QWidget>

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
    QLabel* m_image1 = nullptr;
    QLabel* m_lblCompanyName = nullptr;
    QLabel* m_lblTel = nullptr;
    QLabel* m_lblQQ = nullptr;
    LinkLabel* m_lblWeb = nullptr;
    LinkLabel* m_lblEmail = nullptr;
    QLabel* m_lblAppVer = nullptr;
    QLabel* m_lblSuffixsCount = nullptr;
    QLabel* m_lblDBVer = nullptr;
    QLabel* m_lblDBSubVer = nullptr;
    QLabel* m_image2 = nullptr;
    QLabel* m_image3 = nullptr;
    QLabel* m_image4 = nullptr;
    QLabel* m_rzLabel1 = nullptr;
    ClickableLabel* m_lblTips = nullptr;
    ClickableLabel* m_lblOrigin = nullptr;
    QLabel* m_rzLabel2 = nullptr;
    QLabel* m_rzLabel3 = nullptr;
    QLabel* m_rzLabel4 = nullptr;
    QLabel* m_rzLabel5 = nullptr;
    QLabel* m_rzLabel6 = nullptr;
    QLabel* m_label1 = nullptr;
    CodeDatabase& m_db;
    void createControls();
    void showPublisherData();
    void showNextTip();
    // Another random quotation; on a database error both labels stay as they were.
    void showRandomTip();
};
