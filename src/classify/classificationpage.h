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
    void cbbBrandSelect();
    void cbbBrand2Select();
    void cbbBrand3Select();
    void cbbProductTypeSelect();
    void cbbSuffixTypeSelect();
    void cbbOriginSelect();

    // Record commands of the three menus; one new-record handler serves all three.
    void N1Click();
    void N2Click();
    void N4Click();
    void Guid1Click();
    void MenuItem3Click();
    void MenuItem5Click();
    void Guid2Click();
    void MenuItem8Click();
    void MenuItem10Click();
    void Guid3Click();

    QTabWidget* RzPageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QComboBox* cbbBrand = nullptr;
    QComboBox* cbbBrand2 = nullptr;
    QComboBox* cbbBrand3 = nullptr;
    QComboBox* cbbProductType = nullptr;
    QComboBox* cbbSuffixType = nullptr;
    QComboBox* cbbOrigin = nullptr;
    CodeListView* VST_BearingType = nullptr;
    CodeListView* VST_CodeType = nullptr;
    CodeListView* VST_CodeOrigin = nullptr;
    QMenu* pmBearingType = nullptr;
    QMenu* pmCodeType = nullptr;
    QMenu* pmCodeOrigin = nullptr;

private:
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
    void FormCreate();
    void loadCategories(Tab& tab, int brand);
    void listCodes(Tab& tab, int brand, int category);
    void brandPicked(Tab& tab);
    void categoryPicked(Tab& tab);
    void connectCommands(
        Tab& tab, void (ClassificationPage::*edit)(), void (ClassificationPage::*remove)(), void (ClassificationPage::*guid)());

    std::array<Tab, 3> m_tabs;
};
