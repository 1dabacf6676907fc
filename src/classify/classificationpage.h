#pragma once

#include <QWidget>
#include <array>

class CodeDatabase;
class QComboBox;
class QLabel;
class QMenu;
class QSplitter;
class QTabWidget;
class CodeDetailsPanel;
class CodeListView;
struct ClassifyTabSpec;

// The classification browser: for one brand, its codes by bearing type, by code category or
// by the source of the explanation. The three tabs are built alike and work independently.
class ClassificationPage : public QWidget
{
    Q_OBJECT
public:
    explicit ClassificationPage(CodeDatabase& db, QWidget* parent = nullptr);
    ~ClassificationPage() override;

    // Fill a tab's category list with the categories among the brand's codes, by name.
    void loadBearingTypes(int brand);
    void loadCodeCategories(int brand);
    void loadSources(int brand);
    // Fill a tab's code list with the brand's codes of one category, in code order.
    void listByBearingType(int brand, int category);
    void listByCategory(int brand, int category);
    void listBySource(int brand, int category);

    // Handlers of the brand and category lists.
    void typeTabBrandPicked();
    void categoryTabBrandPicked();
    void sourceTabBrandPicked();
    void bearingTypePicked();
    void codeCategoryPicked();
    void codeSourcePicked();

    // Record commands of the three menus; one new-record handler serves all three.
    void newRecord();

    QTabWidget* pages() const { return m_pages; }
    QWidget* typeSheet() const { return m_tabs[0].sheet; }
    QWidget* categorySheet() const { return m_tabs[1].sheet; }
    QWidget* sourceSheet() const { return m_tabs[2].sheet; }
    QComboBox* cbbBrand() const { return m_tabs[0].brand; }
    QComboBox* cbbBrand2() const { return m_tabs[1].brand; }
    QComboBox* cbbBrand3() const { return m_tabs[2].brand; }
    QComboBox* cbbProductType() const { return m_tabs[0].category; }
    QComboBox* cbbSuffixType() const { return m_tabs[1].category; }
    QComboBox* cbbOrigin() const { return m_tabs[2].category; }
    CodeListView* typeList() const { return m_tabs[0].list; }
    CodeListView* categoryList() const { return m_tabs[1].list; }
    CodeListView* sourceList() const { return m_tabs[2].list; }

private:
    QTabWidget* m_pages = nullptr;
    CodeDatabase& m_db;
    struct Tab
    {
        const ClassifyTabSpec* spec = nullptr;
        QWidget* sheet = nullptr;
        QComboBox* brand = nullptr;
        QComboBox* category = nullptr;
        CodeListView* list = nullptr;
        CodeDetailsPanel* details = nullptr;
    };

    void buildTab(Tab& tab, const ClassifyTabSpec& spec);
    void loadBrands();
    void loadCategories(Tab& tab, int brand);
    void listCodes(Tab& tab, int brand, int category);
    void brandPicked(Tab& tab);
    void categoryPicked(Tab& tab);
    void connectCommands(Tab& tab);
    void tabChanged(int index);

    int m_shownTab = 0;

    std::array<Tab, 3> m_tabs;
};
