/*
 * Shows a brand's codes on three tabs, by bearing type, by code category and by origin, with the
 * same code serving each tab through its ClassifyTabSpec. Picking a brand empties the tab's list
 * and loads the categories that brand uses; picking a category then runs the list query and fills
 * the list, with the details panel below it. The brand and category ids travel as item data of the
 * two boxes. A box index of -1 means nothing is picked, and both the tab change and the category
 * pick rely on that.
 */
#include "classificationpage.h"

#include "codelist/recordcommands.h"
#include "codelist/codedetailspanel.h"
#include "codelist/codelistview.h"
#include "data/codedatabase.h"
#include "ui/focusmark.h"
#include "ui/fonts.h"
#include "ui/guard.h"
#include "ui/pagestyle.h"
#include "ui/picklist.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>
#include <utility>

// What sets one tab apart from the others.
struct ClassifyTabSpec
{
    const char* sheetName;
    const char16_t* caption;
    const char* brandName;
    const char* categoryName;
    const char16_t* categoryCaption;
    const char* brandLabelName;
    const char* categoryLabelName;
    // Takes the brand as its one parameter and must give the id in column 0 and the name in column
    // 1, the order loadCategories reads.
    QString categorySql;
    // Takes the brand as parameter 1 and the category as parameter 2.
    QString listSql;
    // A function rather than a value, so a configuration is made only when its tab is built.
    CodeListConfig (*config)();
    // Tabs 2 and 3 empty the explanation on a brand pick and hide the details on an empty result.
    bool tidiesDetails;
};

namespace {

// A brand's categories with their names in one statement. Each name read on its own was a
// statement, and a read of the file's first page, per category. A missing category reads as 0
// and takes the name of 0, as a lookup by id would give it.
QString categoryWithNamesSql(const QString& id, const QString& table, const QString& name)
{
    // DISTINCT reduces the brand's codes to its categories: codes with the values 2, 2 and 5 give
    // two rows. The LEFT JOIN keeps a category that has no entry in the name table.
    return QStringLiteral(
        R"(SELECT DISTINCT s.%1, n.%3 FROM "t_suffixs" AS s LEFT JOIN %2 AS n ON n.%1 = ifnull(s.%1, 0) WHERE s."id_brand" = ?;)")
        .arg(id, table, name);
}

// The order must match m_tabs: the constructor pairs them by index, and the slots below address
// the tabs as 0, 1 and 2.
const ClassifyTabSpec TabSpecs[3] = {
    { "TabSheet1", u"轴承类型", "cbbBrand", "cbbProductType", u"轴承类型：", "RzLabel1", "RzLabel2",
        categoryWithNamesSql(QStringLiteral(R"("id_product_type")"), QStringLiteral(R"("t_product_type")"),
            QStringLiteral(R"("product_type")")),
        QStringLiteral("SELECT id_suffix, suffix_code, id_brand, position, id_suffix_type, id_Product_Type,image_guid "
                       "FROM t_suffixs  WHERE  id_brand = ?  and id_Product_Type = ? ORDER By suffix_code ;"),
        &CodeListConfig::bearingTypeTab, false },
    { "TabSheet2", u"代码分类", "cbbBrand2", "cbbSuffixType", u"代码分类：", "RzLabel3", "RzLabel4",
        categoryWithNamesSql(QStringLiteral(R"("id_suffix_type")"), QStringLiteral(R"("t_suffix_type")"),
            QStringLiteral(R"("suffix_type")")),
        QStringLiteral("SELECT id_suffix, suffix_code, id_brand, position, id_suffix_type, id_Product_Type, image_guid "
                       "FROM t_suffixs  WHERE  id_brand = ?  and id_suffix_type = ? ORDER By suffix_code;"),
        &CodeListConfig::codeTypeTab, true },
    { "TabSheet3", u"代码来源", "cbbBrand3", "cbbOrigin", u"代码来源：", "RzLabel5", "RzLabel6",
        categoryWithNamesSql(QStringLiteral(R"("id_suffix_origin")"), QStringLiteral(R"("t_suffix_origin")"),
            QStringLiteral(R"("suffix_origin")")),
        QStringLiteral(
            "SELECT id_suffix, suffix_code, id_brand, position, id_suffix_type, id_Product_Type, image_guid, "
            "id_suffix_origin FROM t_suffixs  WHERE  id_brand = ?  and id_suffix_origin = ? ORDER By "
            "suffix_code;"),
        &CodeListConfig::codeOriginTab, true },
};

// A drop-down list the user can only pick from.
QComboBox* pickList(const char* name, QWidget* parent, const QRect& geometry)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(false);
    // The parent has no layout for these boxes, so the geometry is a fixed place within it.
    box->setGeometry(geometry);
    markKeyboardFocus(box);
    return box;
}

} // namespace

ClassificationPage::ClassificationPage(CodeDatabase& db, QWidget* parent)
    : QWidget(parent)
    , m_db(db)
{
    setObjectName(QStringLiteral("frmClassify"));
    setFont(Fonts::make(Fonts::Tahoma, 12));
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("RzPageControl1"));
    PageStyle::roundTabs(m_pages);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);

    // The connections below need the boxes and lists that buildTab creates, so the tabs are built
    // first.
    for (size_t k = 0; k < m_tabs.size(); ++k)
        buildTab(m_tabs[k], TabSpecs[k]);
    m_pages->setCurrentIndex(0);

    // QComboBox emits activated only for a pick by the user, not for setCurrentIndex, so filling
    // or resetting a box in code runs none of these slots.
    connect(cbbBrand(), &QComboBox::activated, this, guarded(this, &ClassificationPage::typeTabBrandPicked));
    connect(cbbBrand2(), &QComboBox::activated, this, guarded(this, &ClassificationPage::categoryTabBrandPicked));
    connect(cbbBrand3(), &QComboBox::activated, this, guarded(this, &ClassificationPage::sourceTabBrandPicked));
    connect(cbbProductType(), &QComboBox::activated, this, guarded(this, &ClassificationPage::bearingTypePicked));
    connect(cbbSuffixType(), &QComboBox::activated, this, guarded(this, &ClassificationPage::codeCategoryPicked));
    connect(cbbOrigin(), &QComboBox::activated, this, guarded(this, &ClassificationPage::codeSourcePicked));
    for (Tab& tab : m_tabs)
        connectCommands(tab);
    // Connected after the tabs are added and the first is selected, so building the page does not
    // run tabChanged.
    connect(m_pages, &QTabWidget::currentChanged, this, guarded(this, &ClassificationPage::tabChanged));

    loadBrands();
}

// The brand goes along to a tab shown for the first time; a tab that has a brand of its own keeps
// it, with its list, since the tabs are looked at side by side.
void ClassificationPage::tabChanged(int index)
{
    // The shown tab is recorded before any early return, so the next change starts from the right
    // one. Qt reports -1 when there is no current tab, which the range test catches.
    const int from = std::exchange(m_shownTab, index);
    if (index < 0 || index >= int(m_tabs.size()) || from < 0 || from >= int(m_tabs.size()))
        return;
    const Tab& before = m_tabs[size_t(from)];
    Tab& now = m_tabs[size_t(index)];
    if (before.brand->currentIndex() < 0 || now.brand->currentIndex() >= 0)
        return;
    // Looked up by brand id, not by position. Setting the index emits no activated signal, so
    // brandPicked has to be called here to load the categories.
    now.brand->setCurrentIndex(now.brand->findData(before.brand->currentData()));
    brandPicked(now);
}

ClassificationPage::~ClassificationPage() = default;

void ClassificationPage::buildTab(Tab& tab, const ClassifyTabSpec& spec)
{
    // The spec is kept by pointer, which is sound because TabSpecs lives as long as the program.
    tab.spec = &spec;
    tab.sheet = PageStyle::makeSheet(QLatin1String(spec.sheetName));
    m_pages->addTab(tab.sheet, QString::fromUtf16(spec.caption));

    auto* top = new QWidget(tab.sheet);
    top->setFixedHeight(50);
    top->setMinimumWidth(597);
    PageStyle::captionLabel(QLatin1String(spec.brandLabelName), QStringLiteral("品牌："), top, { 25, 19 });
    tab.brand = pickList(spec.brandName, top, { 62, 15, 100, 22 });
    PageStyle::captionLabel(
        QLatin1String(spec.categoryLabelName), QString::fromUtf16(spec.categoryCaption), top, { 180, 19 });
    tab.category = pickList(spec.categoryName, top, { 245, 15, 340, 22 });

    auto* splitter = new QSplitter(Qt::Vertical);
    splitter->setHandleWidth(6);
    splitter->setChildrenCollapsible(false);
    // One configuration goes to both the list and its panel, so the two agree on what the tab
    // shows.
    const CodeListConfig config = spec.config();
    tab.list = new CodeListView(m_db, config, splitter);
    tab.details = new CodeDetailsPanel(m_db, config, splitter);
    tab.list->setDetails(tab.details);
    splitter->addWidget(tab.list);
    splitter->addWidget(tab.details);
    // From a height of 422 the list gets 184 and the panel 422 - 184 - 6 = 232, the 6 being the
    // handle. When the page is resized, the stretch factors share the change at about 36 to 64.
    splitter->setSizes({ 184, 422 - 184 - 6 });
    splitter->setStretchFactor(0, 36);
    splitter->setStretchFactor(1, 64);

    auto* column = new QVBoxLayout(tab.sheet);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(top);
    column->addWidget(splitter, 1);
}

void ClassificationPage::connectCommands(Tab& tab)
{
    // The lambdas copy this pointer, so each command acts on the list whose menu it was chosen
    // from, whichever tab is current.
    CodeListView* list = tab.list;
    connect(list->menuAction(CodeListView::CmdNew), &QAction::triggered, this,
        guarded(this, &ClassificationPage::newRecord));
    connect(list->menuAction(CodeListView::CmdEdit), &QAction::triggered, this,
        [list] { runGuarded([list] { RecordCommands::editRecord(list); }); });
    connect(list->menuAction(CodeListView::CmdDelete), &QAction::triggered, this,
        [list] { runGuarded([list] { RecordCommands::deleteRecord(list); }); });
    connect(list->menuAction(CodeListView::CmdGuid), &QAction::triggered, this,
        [] { runGuarded(RecordCommands::copyNewGuid); });
}

void ClassificationPage::loadBrands()
{
    const QList<BrandEntry> brands = m_db.brands();
    for (Tab& tab : m_tabs) {
        for (const BrandEntry& brand : brands)
            tab.brand->addItem(brand.name, int(brand.id));
        // An empty box selects the first item added to it; -1 takes that back, so no tab starts
        // with a brand the user didn't pick.
        tab.brand->setCurrentIndex(-1);
    }
}

void ClassificationPage::loadCategories(Tab& tab, int brand)
{
    QList<QPair<QString, qint64>> items;
    {
        auto stmt = m_db.connection().prepare(tab.spec->categorySql);
        stmt.bindInt(1, brand);
        while (stmt.step() == SqliteRowAvailable)
            items.append({ stmt.columnText(1), stmt.columnInt64(0) }); // a NULL category reads as 0
    }
    fillPickList(tab.category, std::move(items));
}

// Replaces the tab's rows with the codes of one brand and category. The statement is prepared and
// bound before the list is cleared, so an exception there leaves the old rows in place.
void ClassificationPage::listCodes(Tab& tab, int brand, int category)
{
    // Lives until the function returns, so it spans both the clearing and the filling.
    CodeListView::UpdateScope update(tab.list);
    if (tab.list->sortColumn() != CodeListView::NoColumn)
        tab.list->clearSortColumn();
    auto stmt = m_db.connection().prepare(tab.spec->listSql);
    stmt.bindInt(1, brand);
    stmt.bindInt(2, category);
    tab.list->clear();
    tab.details->explanation()->clear();
    fillRows(tab.list, stmt);
    // The focused row is read after filling: below 0 there is no code to describe, and the panels
    // are hidden.
    if (tab.spec->tidiesDetails)
        tab.details->setPanelsVisible(tab.list->focusedRow() >= 0);
}

void ClassificationPage::brandPicked(Tab& tab)
{
    // The rows belong to the previous brand, and nothing replaces them until a category is picked.
    // The first tab keeps its explanation text until listCodes clears it.
    tab.list->clear();
    if (tab.spec->tidiesDetails)
        tab.details->explanation()->clear();
    loadCategories(tab, tab.brand->currentData().toInt());
}

void ClassificationPage::categoryPicked(Tab& tab)
{
    // The indexes are tested, not the ids, because 0 can be the id of an entry in the category
    // box.
    if (tab.brand->currentIndex() < 0 || tab.category->currentIndex() < 0)
        return;
    listCodes(tab, tab.brand->currentData().toInt(), tab.category->currentData().toInt());
}

// Fills only the category box for the given id; unlike a pick by the user, it neither selects the
// brand nor empties the list.
void ClassificationPage::loadBearingTypes(int brand)
{
    loadCategories(m_tabs[0], brand);
}

void ClassificationPage::loadCodeCategories(int brand)
{
    loadCategories(m_tabs[1], brand);
}

void ClassificationPage::loadSources(int brand)
{
    loadCategories(m_tabs[2], brand);
}

// Lists by the ids it is given, whatever the two boxes show, and leaves their selection alone.
void ClassificationPage::listByBearingType(int brand, int category)
{
    listCodes(m_tabs[0], brand, category);
}

void ClassificationPage::listByCategory(int brand, int category)
{
    listCodes(m_tabs[1], brand, category);
}

void ClassificationPage::listBySource(int brand, int category)
{
    listCodes(m_tabs[2], brand, category);
}

void ClassificationPage::typeTabBrandPicked()
{
    brandPicked(m_tabs[0]);
}

void ClassificationPage::categoryTabBrandPicked()
{
    brandPicked(m_tabs[1]);
}

void ClassificationPage::sourceTabBrandPicked()
{
    brandPicked(m_tabs[2]);
}

// Does nothing while either box of the tab has no selection, since categoryPicked checks both.
void ClassificationPage::bearingTypePicked()
{
    categoryPicked(m_tabs[0]);
}

void ClassificationPage::codeCategoryPicked()
{
    categoryPicked(m_tabs[1]);
}

void ClassificationPage::codeSourcePicked()
{
    categoryPicked(m_tabs[2]);
}

// Takes the database instead of a list, so unlike editing and deleting it is the same command on
// each tab.
void ClassificationPage::newRecord()
{
    RecordCommands::newRecord(m_db, this);
}

