#pragma once

#include <QWidget>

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

// The keyword query page: a key, a brand and a mode find codes; the list shows them with the
// selected code's details below.
class QueryPage : public QWidget
{
    Q_OBJECT
public:
    explicit QueryPage(CodeDatabase& db, QWidget* parent = nullptr);

    // Leading and trailing blanks and control characters removed.
    static QString trimKey(const QString& text);
    static constexpr int MaxKeyLength = 100;
    // The key as it is searched: compatibility forms folded to ASCII, blanks, control
    // characters and the separators - / . removed at both ends.
    static QString normaliseKey(const QString& text);
    // A key that is more than one code, worth offering to decode when the search finds nothing.
    static bool looksLikeDesignation(const QString& key);
    // True for a text that, once trimmed, is not empty and made only of "%".
    static bool isOnlyWildcards(const QString& text);

    void loadBrandList();
    void btnSearchClick();
    // "反向": the key is a whole designation; the list shows its decoded parts.
    void decodeDesignation();
    void openBatchWindow();

    // Record commands of the list's menu.
    void N1Click();
    void N2Click();
    void N4Click();
    void copyNewGuid();

    QTabWidget* RzPageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* pnlTop = nullptr;
    QWidget* pnlBottom = nullptr;
    QSplitter* RzSplitter1 = nullptr;
    QLabel* RzLabel1 = nullptr;
    QLabel* RzLabel2 = nullptr;
    QComboBox* cbbBrand = nullptr;
    QLineEdit* edtSearchKey = nullptr;
    QToolButton* btnSearch = nullptr;
    QRadioButton* rbFuzzy = nullptr;
    QRadioButton* rbExact = nullptr;
    QRadioButton* rbReverse = nullptr;
    QToolButton* btnBatch = nullptr;
    CodeListView* VSTSuffixList = nullptr;
    CodeDetailsPanel* details = nullptr;
    QMenu* pmMain = nullptr;

signals:
    // A search has filled the list with this many codes.
    void searched(int count);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CodeDatabase& m_db;
    void buildPageControl();
    void buildTopPanel();
    void buildBottomPanel();
    void FormCreate();
    void buildDecodeMode();
    void FormShow();
    void searchByMeaning(const QString& key, int brand);
    void fillHits();
    void cbbBrandSelect();
};
