/*
 * Drives a page where one key field serves four kinds of lookup. The search button, the mode
 * buttons, a picked brand and Enter all end in search(), which tries the key as a size, then as a
 * line to decode when the reverse mode is on, then by meaning, and last by spelling. Sizes go to a
 * view of their own that takes the place of the code list and details; the other lookups fill the
 * code list and emit its row count. A search by meaning may have to wait for its index: the
 * request then rests in m_waitingForIndex until indexBuilt() answers it or another lookup drops
 * it. The build steps in the constructor depend on each other's widgets, so their order matters.
 */
#include "querypage.h"

#include "codelist/recordcommands.h"
#include "codelist/codedetailspanel.h"
#include "codelist/codelistview.h"
#include "data/codedatabase.h"
#include "data/protectedtext.h"
#include "decodedcodelist.h"
#include "decoder/designationdecoder.h"
#include "equivalentspanel.h"
#include "listcommandbar.h"
#include "listoutput.h"
#include "search/codesearch.h"
#include "search/meaningindex.h"
#include "search/sizesearch.h"
#include "sizeresultsview.h"
#include "ui/focusmark.h"
#include "ui/fonts.h"
#include "ui/guard.h"
#include "ui/pagestyle.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The width is fixed at 51 while the callers place the buttons 45 apart: one at 455 reaches 506,
// past the next at 500. The buttons exclude each other because they share a parent, which is how
// Qt groups radio buttons.
QRadioButton* modeButton(const QString& name, const QString& text, QWidget* parent, int left)
{
    auto* button = new QRadioButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(left, 19, 51, 17);
    return button;
}

bool isEnterKey(QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    // The cast holds because of the type check above. Return and the keypad's Enter are separate
    // key codes in Qt.
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

QueryPage::QueryPage(CodeDatabase& db, QWidget* parent)
    : QWidget(parent)
    , m_db(db)
{
    setObjectName(QStringLiteral("frmSuffixQuery"));
    setFont(Fonts::make(Fonts::Tahoma, 12));
    // The page control comes first because both panels are children of its sheet.
    // buildDecodeMode() needs the tabs, the reverse button and the code list; buildSizeMode()
    // needs the bottom panel's layout.
    buildPageControl();
    buildTopPanel();
    buildBottomPanel();
    auto* sheetLayout = new QVBoxLayout(m_querySheet);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    sheetLayout->setSpacing(0);
    sheetLayout->addWidget(m_pnlTop);
    sheetLayout->addWidget(m_pnlBottom, 1);
    buildDecodeMode();
    loadFirstList();
    buildSizeMode();
    // Rows that leave the list outside a search, as after a deletion, change the count too, so it
    // is sent out again.
    connect(m_codeList->listModel(), &QAbstractItemModel::rowsRemoved, this,
        [this] { emit searched(m_codeList->rowCount()); });
}

QueryPage::~QueryPage() = default;

void QueryPage::buildPageControl()
{
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("RzPageControl1"));
    PageStyle::roundTabs(m_pages, PageStyle::SheetColour);
    m_querySheet = PageStyle::makeSheet(QStringLiteral("TabSheet1"));
    // addTab hands the sheet to the tab widget, which owns it from here on.
    m_pages->addTab(m_querySheet, QStringLiteral("代码查询"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
}

void QueryPage::buildTopPanel()
{
    m_pnlTop = new QWidget(m_querySheet);
    m_pnlTop->setObjectName(QStringLiteral("pnlTop"));
    m_pnlTop->setFixedHeight(50);
    m_pnlTop->setMinimumWidth(597);

    m_brandCaption = PageStyle::captionLabel(QStringLiteral("RzLabel2"), QStringLiteral("品牌："), m_pnlTop, { 25, 19 });
    m_cbbBrand = new QComboBox(m_pnlTop);
    m_cbbBrand->setObjectName(QStringLiteral("cbbBrand"));
    m_cbbBrand->setEditable(false);
    m_cbbBrand->setGeometry(62, 15, 100, 22);
    m_keyCaption = PageStyle::captionLabel(QStringLiteral("RzLabel1"), QStringLiteral("查询关键字："), m_pnlTop, { 180, 19 });

    m_edtSearchKey = new QLineEdit(m_pnlTop);
    m_edtSearchKey->setObjectName(QStringLiteral("edtSearchKey"));
    // The field ends at 255 + 130 = 385, exactly where the button starts. fitKeyField() relies on
    // both numbers: its KeyWidth must stay equal to the width given here.
    m_edtSearchKey->setGeometry(255, 15, 130, 21);
    // Codes are short; a pasted page of text would only make the database refuse the pattern.
    m_edtSearchKey->setMaxLength(CodeSearch::MaxKeyLength);

    m_btnSearch = new QToolButton(m_pnlTop);
    m_btnSearch->setObjectName(QStringLiteral("btnSearch"));
    m_btnSearch->setText(QStringLiteral("查询"));
    m_btnSearch->setIcon(QIcon(QStringLiteral(":/search_button.png")));
    m_btnSearch->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_btnSearch->setAutoRaise(true);
    m_btnSearch->setGeometry(385, 15, 62, 22);

    m_rbFuzzy = modeButton(QStringLiteral("rbFuzzy"), QStringLiteral("模糊"), m_pnlTop, 455);
    m_rbExact = modeButton(QStringLiteral("rbExact"), QStringLiteral("精确"), m_pnlTop, 500);
    m_rbReverse = modeButton(QStringLiteral("rbReverse"), QStringLiteral("反向"), m_pnlTop, 545);
    m_rbFuzzy->setChecked(true);
    m_rbExact->raise(); // the two buttons overlap by a few blank pixels; keep the caption on top

    // Both controls are watched for Enter, but eventFilter() colours just the key field on focus.
    m_edtSearchKey->installEventFilter(this);
    m_cbbBrand->installEventFilter(this);
    markKeyboardFocus(m_cbbBrand);
    connect(m_btnSearch, &QToolButton::clicked, this, guarded(this, &QueryPage::search));
    // clicked comes from the user and not from setChecked(), so code can switch the mode without
    // starting a search.
    connect(m_rbFuzzy, &QRadioButton::clicked, this, guarded(this, &QueryPage::search));
    connect(m_rbExact, &QRadioButton::clicked, this, guarded(this, &QueryPage::search));
    // activated is sent for a pick by the user, even of the entry already shown, and not for
    // setCurrentIndex(). Refilling the box in loadBrandList() therefore starts no search.
    connect(m_cbbBrand, &QComboBox::activated, this, guarded(this, &QueryPage::brandPicked));
}

void QueryPage::buildBottomPanel()
{
    m_pnlBottom = new QWidget(m_querySheet);
    m_pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    m_listAndDetails = new QSplitter(Qt::Vertical, m_pnlBottom);
    m_listAndDetails->setObjectName(QStringLiteral("RzSplitter1"));
    m_listAndDetails->setHandleWidth(6);
    m_listAndDetails->setChildrenCollapsible(false);

    const CodeListConfig config = CodeListConfig::queryPage();
    m_codeList = new CodeListView(m_db, config, m_listAndDetails);
    m_details = new CodeDetailsPanel(m_db, config, m_listAndDetails);
    m_codeList->setDetails(m_details);
    m_pmMain = m_codeList->popupMenu();
    connect(m_codeList->menuAction(CodeListView::CmdNew), &QAction::triggered, this,
        guarded(this, &QueryPage::newRecord));
    connect(m_codeList->menuAction(CodeListView::CmdEdit), &QAction::triggered, this,
        guarded(this, &QueryPage::editRecord));
    connect(m_codeList->menuAction(CodeListView::CmdDelete), &QAction::triggered, this,
        guarded(this, &QueryPage::deleteRecord));
    connect(m_codeList->menuAction(CodeListView::CmdGuid), &QAction::triggered, this,
        guarded(this, &QueryPage::copyNewGuid));
    m_listAndDetails->addWidget(m_codeList);
    m_listAndDetails->addWidget(m_details);
    // The sizes add up to a height of 422 with the 6 pixel handle: 184 for the list and 232 for
    // the details. That is about 44 to 56, the ratio the stretch factors keep when the page grows.
    m_listAndDetails->setSizes({ 184, 422 - 184 - 6 });
    m_listAndDetails->setStretchFactor(0, 44);
    m_listAndDetails->setStretchFactor(1, 56);

    auto* layout = new QVBoxLayout(m_pnlBottom);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_listAndDetails);
}

void QueryPage::loadFirstList(std::optional<int> brand)
{
    // A first list that cannot be read is reported once; the page still comes up, ready to search.
    runGuarded([&] {
        CodeListView::UpdateScope update(m_codeList);
        // Cleared before the read, so a read that fails leaves no rows of an earlier list behind.
        m_codeList->clear();
        fillRows(m_codeList, CodeSearch(m_db.connection()).firstList(brand));
    });
}

void QueryPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. They must neither reload the brands nor pull the focus into the key field.
    if (!event->spontaneous())
        runGuarded([this] { refreshOnShow(); });
}

void QueryPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitKeyField();
}

void QueryPage::refreshOnShow()
{
    loadBrandList();
    m_edtSearchKey->setFocus();
}

void QueryPage::loadBrandList()
{
    // The choice is carried over a reload by name, not by index, since the entries may have
    // shifted. Before the first fill the box is empty and the brand from restorePlace() counts
    // instead.
    const QString wanted = m_cbbBrand->count() > 0 ? m_cbbBrand->currentText() : m_startBrand;
    // The first entry is selected, whatever happens to the reading below, unless the wanted one is found.
    int selected = 0;
    // The guard holds `selected` by reference, so the value it has when the function is left is
    // the one applied.
    const auto select = qScopeGuard([&] { m_cbbBrand->setCurrentIndex(selected); });
    // Read before the box is cleared: if this throws, the old entries are still there.
    const QList<BrandEntry> brands = m_db.brands();
    m_cbbBrand->setUpdatesEnabled(false);
    m_cbbBrand->clear();
    // This entry carries no id. Readers of the box rely on it being at index 0 and take any index
    // below 1 as no brand chosen.
    m_cbbBrand->addItem(QStringLiteral("全部品牌"));
    for (const BrandEntry& brand : brands)
        m_cbbBrand->addItem(brand.name, int(brand.id));
    m_cbbBrand->setUpdatesEnabled(true);
    // findText gives -1 for a brand that no longer exists; max turns that into 0, the entry for
    // all brands. The flags ask for the whole name with matching case.
    if (!wanted.isEmpty())
        selected = std::max(0, m_cbbBrand->findText(wanted, Qt::MatchFixedString | Qt::MatchCaseSensitive));
}

QueryPage::Place QueryPage::place() const
{
    Place place;
    place.splitterSizes = m_listAndDetails->sizes();
    // A box not yet filled means the page has not been shown, so the restored brand is passed on
    // unchanged rather than lost. Otherwise an empty name stands for all brands.
    place.brand = m_cbbBrand->count() == 0 ? m_startBrand
        : m_cbbBrand->currentIndex() > 0   ? m_cbbBrand->currentText()
                                           : QString();
    place.reverse = m_rbReverse->isChecked();
    return place;
}

void QueryPage::restorePlace(const Place& place)
{
    // Anything but two positive sizes is ignored, and the split set in buildBottomPanel() stays.
    if (place.splitterSizes.size() == 2 && place.splitterSizes[0] > 0 && place.splitterSizes[1] > 0)
        m_listAndDetails->setSizes(place.splitterSizes);
    // Has an effect only until the box is first filled; after that loadBrandList() goes by the
    // box's own text.
    m_startBrand = place.brand;
    // setChecked sends toggled but not clicked: the tab with the equivalents appears, yet nothing
    // is decoded.
    if (place.reverse)
        m_rbReverse->setChecked(true);
    if (place.brand.isEmpty())
        return;
    // The place holds a name, while the list needs an id. If no brand has that name any more, the
    // list loaded by the constructor stays.
    runGuarded([&] {
        for (const BrandEntry& brand : m_db.brands()) {
            if (brand.name == place.brand)
                return loadFirstList(int(brand.id));
        }
    });
}

std::optional<int> QueryPage::chosenBrand() const
{
    // The index is -1 while the box is empty and 0 for all brands; neither restricts the search.
    if (m_cbbBrand->currentIndex() < 1)
        return std::nullopt;
    return m_cbbBrand->currentData().toInt();
}

void QueryPage::search()
{
    // Must run before the other branches, because it also switches the views: for a key that is no
    // size it brings the code list back.
    if (searchSize())
        return;
    if (m_rbReverse->isChecked()) {
        dropWaitingSearch();
        return decodeDesignation();
    }
    // Returns before anything is dropped or cleared, so the listed codes and a search waiting for
    // the index both stay.
    if (CodeSearch::isOnlyWildcards(m_edtSearchKey->text()))
        return;
    const QString key = CodeSearch::normaliseKey(m_edtSearchKey->text());
    if (key.isEmpty()) {
        dropWaitingSearch();
        return askForKey();
    }
    dropWaitingSearch();
    // A column sort belongs to the previous list and is taken off before new rows come in.
    if (m_codeList->sortColumn() != CodeListView::NoColumn)
        m_codeList->clearSortColumn();
    m_details->setPanelsVisible(false);
    // The fuzzy and exact modes play no part in a search by meaning; just the key and the brand
    // are passed on.
    if (CodeSearch::isMeaningKey(key))
        return searchByMeaning(key, chosenBrand());
    CodeListView::UpdateScope update(m_codeList);
    m_codeList->clear();
    // A search by meaning marks its key in the details; a search by spelling must remove that
    // mark.
    m_details->setHighlight(QString());
    // The reverse mode has been dealt with above, so whatever is not exact here is fuzzy.
    const auto mode = m_rbExact->isChecked() ? CodeSearch::Mode::Exact : CodeSearch::Mode::Fuzzy;
    listFound(key, CodeSearch(m_db.connection()).find(key, mode, chosenBrand()));
}

// Another search, or a decoding, takes the place of a search that waits for the index.
void QueryPage::dropWaitingSearch()
{
    // Without a waiting request the empty text belongs to some other search and must not be wiped.
    if (!m_waitingForIndex)
        return;
    // This drops the request, not the build. The index goes on being built, and indexBuilt() then
    // finds nothing to answer.
    m_waitingForIndex.reset();
    m_codeList->setEmptyText(QString());
}

void QueryPage::setMeaningIndex(MeaningIndex* index)
{
    // Cuts the old index off first, or its progress and finished signals would still reach this
    // page.
    if (m_meaningIndex)
        disconnect(m_meaningIndex, nullptr, this, nullptr);
    m_meaningIndex = index;
    connect(index, &MeaningIndex::progress, this, &QueryPage::showIndexProgress);
    connect(index, &MeaningIndex::finished, this, guarded(this, &QueryPage::indexBuilt));
}

MeaningIndex& QueryPage::meaningIndex()
{
    // An index set from outside before the first search by meaning is used as it is. Otherwise the
    // page makes one as its own child, which is deleted with it.
    if (!m_meaningIndex)
        setMeaningIndex(new MeaningIndex(m_db.connection(), m_db.keys(), this));
    return *m_meaningIndex;
}

void QueryPage::searchByMeaning(const QString& key, std::optional<int> brand)
{
    MeaningIndex& index = meaningIndex();
    CodeListView::UpdateScope update(m_codeList);
    m_codeList->clear();
    // With a current index the answer is listed at once and no request is left waiting.
    if (index.isCurrent()) {
        m_details->setHighlight(key);
        return listFound(key, index.find(key, brand));
    }
    // The window stays in use meanwhile; the list shows how far the build is.
    index.start();
    // Key and brand are kept as they were when the search was asked for, so text typed during the
    // build does not alter the request.
    m_waitingForIndex = MeaningRequest { key, brand };
    // Shows the state at once instead of leaving the list blank until the first progress signal.
    showIndexProgress(index.percentDone());
}

void QueryPage::showIndexProgress(int percent)
{
    // Progress keeps arriving after a request was dropped and must not overwrite the text of a
    // later search. With 42 the message ends in "42%": the second percent sign is literal.
    if (m_waitingForIndex)
        m_codeList->setEmptyText(QStringLiteral("正在建立说明索引，请稍候……%1%").arg(percent));
}

void QueryPage::indexBuilt()
{
    if (!m_waitingForIndex)
        return;
    // The request is taken out before the index is asked, so if find() throws, nothing stays
    // waiting and a later finished signal does not repeat the search.
    const MeaningRequest request = *std::exchange(m_waitingForIndex, std::nullopt);
    CodeListView::UpdateScope update(m_codeList);
    m_codeList->clear();
    m_codeList->setEmptyText(QString()); // the progress goes, whatever the build left
    m_details->setHighlight(request.key);
    listFound(request.key, meaningIndex().find(request.key, request.brand));
}

void QueryPage::listFound(const QString& key, const std::vector<FoundCode>& found)
{
    // Expects a list already cleared; the callers do that inside their own update scope.
    fillRows(m_codeList, found);
    QString nothing;
    if (found.empty()) {
        nothing = QStringLiteral("未找到与“%1”匹配的代码").arg(key);
        // A key that looks like a whole designation is unlikely to be a single code, so the text
        // points to the reverse mode.
        if (CodeSearch::looksLikeDesignation(key))
            nothing += QStringLiteral("。\n这像是一个完整的型号：选中“反向”即可逐段解析。");
    }
    // Set in either case: with rows found, `nothing` is empty and removes the message of an
    // earlier search.
    m_codeList->setEmptyText(nothing);
    emit searched(m_codeList->rowCount());
}

void QueryPage::askForKey()
{
    const QString request = QStringLiteral("请输入查询关键字");
    // The rows of the last search are not cleared here, so the request goes to the status message
    // as well as to the list's empty text.
    m_codeList->setEmptyText(request);
    emit statusMessage(request);
}

void QueryPage::brandPicked()
{
    // Without a key a picked brand alone searches nothing; the focus moves on to where the key is
    // typed.
    if (!m_edtSearchKey->text().isEmpty())
        search();
    else
        m_edtSearchKey->setFocus();
}

bool QueryPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edtSearchKey && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        QPalette p = m_edtSearchKey->palette();
        // On leaving, the colour is read afresh from the application palette, so it follows a
        // palette changed in the meantime.
        p.setColor(QPalette::Base,
            event->type() == QEvent::FocusIn ? QColor(Qt::yellow) : QApplication::palette().color(QPalette::Base));
        m_edtSearchKey->setPalette(p);
    }
    // Enter runs the search; the key itself goes on to the control as usual.
    if ((watched == m_edtSearchKey || watched == m_cbbBrand) && isEnterKey(event))
        runGuarded([this] { search(); });
    return QWidget::eventFilter(watched, event);
}

// Gives extra page width to the key field and shifts what lies to its right by the same amount. At
// a width of 800 the growth is 800 - 609 = 191: the field becomes 321 wide and the search button
// moves from 385 to 576. From 879 on the growth stays at 270.
void QueryPage::fitKeyField()
{
    static constexpr int DesignWidth = 609; // the page's, in the main window's content area
    static constexpr int KeyWidth = 130;
    static constexpr int MostGrowth = 270;
    const char* const left = "designLeft";
    // On the first call no position is stored yet, but nothing has moved either, so x() still
    // gives the designed 255.
    const int keyRight = m_edtSearchKey->property(left).isValid() ? m_edtSearchKey->property(left).toInt() + KeyWidth
                                                                   : m_edtSearchKey->x() + KeyWidth;
    const int growth = std::clamp(width() - DesignWidth, 0, MostGrowth);
    // Direct children only: the inner parts of a combo box are placed relative to the box and move
    // along with it.
    for (QWidget* child : m_pnlTop->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // The designed position is stored once and each resize starts from it. Adding the growth
        // to the current position would push the controls further right every time.
        if (!child->property(left).isValid())
            child->setProperty(left, child->x());
        const int designLeft = child->property(left).toInt();
        if (child == m_edtSearchKey)
            child->resize(KeyWidth + growth, child->height());
        else if (designLeft >= keyRight)
            child->move(designLeft + growth, child->y());
    }
}

void QueryPage::newRecord()
{
    RecordCommands::newRecord(m_db, this);
}

void QueryPage::editRecord()
{
    RecordCommands::editRecord(m_codeList);
}

void QueryPage::deleteRecord()
{
    RecordCommands::deleteRecord(m_codeList);
}

void QueryPage::copyNewGuid()
{
    RecordCommands::copyNewGuid();
}

void QueryPage::buildDecodeMode()
{
    m_rbReverse->setToolTip(QStringLiteral("解析整个型号或询价的一行：前缀、基本代号、后缀；行中的品牌、数量和常用词另行标出"));
    connect(m_rbReverse, &QRadioButton::clicked, this, guarded(this, &QueryPage::search));
    // Decoded rows go into the same code list that the searches fill, so one replaces the other.
    m_decodedList = new DecodedCodeList(m_codeList);
    // The decoded designation at the other makers: a tab beside the decoded rows while "反向" is on.
    m_equivalents = new EquivalentsPanel(m_db, this);
    m_equivalents->hide();
    // toggled, unlike clicked, also comes when code checks the button, as restorePlace() and
    // decodeFromSize() do. The index tests prevent a second tab, and removeTab does not delete the
    // panel, so it can be added again later.
    connect(m_rbReverse, &QRadioButton::toggled, this, [this](bool on) {
        const int at = m_pages->indexOf(m_equivalents);
        if (on && at < 0)
            m_pages->addTab(m_equivalents, QStringLiteral("互换对照"));
        else if (!on && at >= 0)
            m_pages->removeTab(at);
    });

    // The list as a file or on paper.
    auto* output = new ListOutput(m_codeList, [this] {
        // The heading is put together when it is asked for, from what the fields hold at that
        // moment.
        ListOutput::Heading heading;
        heading.title = QStringLiteral("轴承代码查询结果");
        heading.key = CodeSearch::trimKey(m_edtSearchKey->text());
        heading.brand = m_cbbBrand->currentText();
        // This looks through the radio buttons at every depth of the page, and the last checked
        // one wins. A checked radio button added elsewhere on the page could therefore displace
        // the search mode.
        for (const QRadioButton* mode : findChildren<QRadioButton*>()) {
            if (mode->isChecked())
                heading.mode = mode->text();
        }
        heading.date = QDate::currentDate();
        return heading;
    }, this);
    connect(output, &ListOutput::saved, this, &QueryPage::statusMessage);
    m_listCommands = new ListCommandBar(output, this);
    // On the "互换对照" tab its own rows are what "导出…" means.
    m_listCommands->setOtherExport([this](QWidget* parent) {
        if (m_pages->currentWidget() != m_equivalents)
            return false;
        m_equivalents->exportTable(parent);
        return true;
    });
    connect(m_equivalents, &EquivalentsPanel::saved, this, &QueryPage::statusMessage);
    connect(m_listCommands, &ListCommandBar::batchRequested, this, guarded(this, &QueryPage::openBatchWindow));
    m_pages->setCornerWidget(m_listCommands, Qt::TopRightCorner);
}

// The key field takes no more than the decoder reads.
static_assert(CodeSearch::MaxKeyLength <= Decoder::MaxDesignationLength);

void QueryPage::decodeDesignation()
{
    // Only trimmed, not normalised as for a code search, because the decoder reads the text as a
    // whole line.
    const QString line = CodeSearch::trimKey(m_edtSearchKey->text());
    if (line.isEmpty())
        return askForKey();
    if (m_codeList->sortColumn() != CodeListView::NoColumn)
        m_codeList->clearSortColumn();
    m_details->setPanelsVisible(false);

    // The key is read as a customer's line: a brand it names wins over the chosen one (with a
    // note), words and quantities are set aside, several designations each get a block.
    const int brandId = m_cbbBrand->currentIndex() < 1 ? 0 : m_cbbBrand->currentData().toInt();
    // Here 0 stands for no chosen brand, where chosenBrand() gives an empty optional.
    const Decoder::DesignationDecoder decoder(m_db, brandId);
    const Decoder::LineDecoding reading = decoder.decodeLine(line);
    // The tab and the list are filled from the same reading, so they cannot disagree about the
    // line.
    m_equivalents->showLine(reading);
    m_decodedList->show(reading, decoder);
    // A line with words set aside but no designation still has something to show; the message is
    // for a line that gave neither.
    m_codeList->setEmptyText(reading.designations.isEmpty() && reading.setAside.isEmpty()
            ? QStringLiteral("“%1”中没有可解析的内容").arg(line)
            : QString());
    emit searched(m_codeList->rowCount());
}

void QueryPage::openBatchWindow()
{
    // The page opens no window itself: it hands the chosen brand's id, or 0 for all brands, to
    // whoever listens.
    emit batchWindowRequested(m_cbbBrand->currentIndex() < 1 ? 0 : m_cbbBrand->currentData().toInt());
}

void QueryPage::buildSizeMode()
{
    m_sizeResults = new SizeResultsView(m_pnlBottom);
    m_sizeResults->hide();
    // Shares the layout with the splitter; showSizeResults() shows one and hides the other, so the
    // visible one gets the whole panel.
    m_pnlBottom->layout()->addWidget(m_sizeResults);
    // The code list stays as it was: the count goes to the status bar as designations, not codes.
    connect(m_sizeResults, &SizeResultsView::listed, this,
        [this](int count) { emit statusMessage(QStringLiteral("按尺寸找到 %1 个型号").arg(count)); });
    connect(m_sizeResults, &SizeResultsView::decodeRequested, this,
        [this](const QString& designation) { runGuarded([&] { decodeFromSize(designation, false); }); });
    connect(m_sizeResults, &SizeResultsView::equivalentsRequested, this,
        [this](const QString& designation) { runGuarded([&] { decodeFromSize(designation, true); }); });
}

// A size typed in the key field, in any mode, lists the designations of that size.
bool QueryPage::searchSize()
{
    const bool isSize = SizeSearch::looksLikeSize(m_edtSearchKey->text());
    // Called for both outcomes, since a key that is no size has to bring the code list back.
    showSizeResults(isSize);
    if (isSize) {
        // Otherwise an index finishing later would fill the hidden code list and send out its
        // count over that of the sizes.
        dropWaitingSearch();
        m_sizeResults->showSize(m_edtSearchKey->text());
    }
    return isSize;
}

void QueryPage::showSizeResults(bool on)
{
    m_listAndDetails->setVisible(!on);
    m_sizeResults->setVisible(on);
    // Export and print write the code list, which the size results hide.
    m_listCommands->btnExport()->setEnabled(!on);
    m_listCommands->btnPrint()->setEnabled(!on);
}

// A designation picked from the sizes goes through the key field like a typed one.
void QueryPage::decodeFromSize(const QString& designation, bool equivalents)
{
    // The field's maximum length applies to setText too, so a longer designation would be cut.
    m_edtSearchKey->setText(designation);
    // Checking the button adds the equivalents tab through toggled but starts no search, so the
    // call below is the one that decodes.
    m_rbReverse->setChecked(true);
    search();
    // Comes last because the tab exists only once the reverse mode is on, and its content only
    // once the search has run.
    if (equivalents)
        m_pages->setCurrentWidget(m_equivalents);
}
