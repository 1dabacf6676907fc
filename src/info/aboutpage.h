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

    QFrame* pnlMain = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* lblCompanyName = nullptr;
    QLabel* lblTel = nullptr;
    QLabel* lblQQ = nullptr;
    LinkLabel* lblWeb = nullptr;
    LinkLabel* lblEmail = nullptr;
    QLabel* lblAppVer = nullptr;
    QLabel* lblSuffixsCount = nullptr;
    QLabel* lblDBVer = nullptr;
    QLabel* lblDBSubVer = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* Image3 = nullptr;
    QLabel* Image4 = nullptr;
    QLabel* RzLabel1 = nullptr;
    ClickableLabel* lblTips = nullptr;
    ClickableLabel* lblOrigin = nullptr;
    QLabel* RzLabel2 = nullptr;
    QLabel* RzLabel3 = nullptr;
    QLabel* RzLabel4 = nullptr;
    QLabel* RzLabel5 = nullptr;
    QLabel* RzLabel6 = nullptr;
    QLabel* Label1 = nullptr;

private:
    CodeDatabase& m_db;
    void createControls();
    void FormCreate();
    void showNextTip();
    // Another random quotation; on a database error both labels stay as they were.
    void showRandomTip();
};
