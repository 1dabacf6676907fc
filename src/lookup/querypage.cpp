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
#include "meaningsearch.h"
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

// 100 codes at random, each as likely as any other, in random order. The ids are drawn from an
// index, which is a small fraction of the table, and only the 100 rows are read whole: drawing
// from the table itself reads every explanation in the file on each start.
const QString FirstListSql = QStringLiteral(
    R"(SELECT "id_suffix", "suffix_code", "id_brand", "position", "id_suffix_type", "id_product_type","image_guid" FROM "t_suffixs" WHERE "id_suffix" IN (SELECT "id_suffix" FROM "t_suffixs" ORDER BY RANDOM() LIMIT 100) ORDER BY RANDOM())");
// A search puts the ids of its matches in display order into a temporary table first, reading the
// code index alone; then the rows are read whole in that order, one by one, and the list fill lets
// the window repaint between them. Sorting the whole rows instead would read every matching
// explanation before the first row comes back, with the window frozen meanwhile.
const QString HitsTableSql
    = QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS search_hits (seq INTEGER PRIMARY KEY, id INTEGER NOT NULL);"
                     "DELETE FROM temp.search_hits;");
// Fuzzy: codes that contain the key, those equal to it first, then those that begin with it.
// A code's separators at either end do not count; % and _ in the key are plain characters.
// The inner ORDER BY keeps SQLite on the code index, which holds every column the ranking needs;
// without it SQLite reads the table, every explanation included.
const QString FuzzyHitsSql = QStringLiteral(
    R"(INSERT INTO temp.search_hits (id) SELECT id FROM (SELECT "id_suffix" AS id, "suffix_code" AS code FROM "t_suffixs" WHERE "suffix_code" LIKE ?1 ESCAPE '\' %1ORDER BY "suffix_code" LIMIT -1) ORDER BY CASE WHEN trim(code, '-/. ') LIKE ?2 ESCAPE '\' THEN 0 WHEN trim(code, '-/. ') LIKE ?3 ESCAPE '\' THEN 1 ELSE 2 END, code)");
// Exact: the whole code, give or take a separator at its ends ("4T" finds "4T-").
const QString ExactHitsSql = QStringLiteral(
    R"(INSERT INTO temp.search_hits (id) SELECT "id_suffix" FROM "t_suffixs" WHERE trim("suffix_code", '-/. ') LIKE ?2 ESCAPE '\' %1ORDER BY "suffix_code")");
// CROSS JOIN keeps the hits on the outside, so the rows come in their order without a sort.
const QString HitRowsSql = QStringLiteral(
    R"(SELECT s."id_suffix", s."suffix_code", s."id_brand", s."position", s."id_suffix_type", s."id_product_type", s."image_guid" FROM temp.search_hits AS h CROSS JOIN "t_suffixs" AS s ON s."id_suffix" = h.id ORDER BY h.seq)");
const QString BrandCondition = QStringLiteral(R"(and "id_brand" = ?4 )");

// The key as a LIKE pattern that matches it literally.
QString escapeLike(const QString& key)
{
    QString escaped;
    escaped.reserve(key.size() + 4);
    for (const QChar c : key) {
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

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
    buildPageControl();
    buildTopPanel();
    buildBottomPanel();
    auto* sheetLayout = new QVBoxLayout(m_tabSheet1);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    sheetLayout->setSpacing(0);
    sheetLayout->addWidget(m_pnlTop);
    sheetLayout->addWidget(m_pnlBottom, 1);
    loadFirstList();
    connect(m_codeList->suffixModel(), &QAbstractItemModel::rowsRemoved, this,
        [this] { emit searched(m_codeList->rowCount()); });
}

QueryPage::~QueryPage() = default;

void QueryPage::buildPageControl()
{
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("RzPageControl1"));
    PageStyle::roundTabs(m_pages, PageStyle::SheetColour);
    m_tabSheet1 = PageStyle::makeSheet(QStringLiteral("TabSheet1"));
    m_pages->addTab(m_tabSheet1, QStringLiteral("代码查询"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
}

void QueryPage::buildTopPanel()
{
    m_pnlTop = new QWidget(m_tabSheet1);
    m_pnlTop->setObjectName(QStringLiteral("pnlTop"));
    m_pnlTop->setFixedHeight(50);
    m_pnlTop->setMinimumWidth(597);

    m_rzLabel2 = PageStyle::captionLabel(QStringLiteral("RzLabel2"), QStringLiteral("品牌："), m_pnlTop, { 25, 19 });
    m_cbbBrand = new QComboBox(m_pnlTop);
    m_cbbBrand->setObjectName(QStringLiteral("cbbBrand"));
    m_cbbBrand->setEditable(false);
    m_cbbBrand->setGeometry(62, 15, 100, 22);
    m_rzLabel1 = PageStyle::captionLabel(QStringLiteral("RzLabel1"), QStringLiteral("查询关键字："), m_pnlTop, { 180, 19 });

    m_edtSearchKey = new QLineEdit(m_pnlTop);
    m_edtSearchKey->setObjectName(QStringLiteral("edtSearchKey"));
    m_edtSearchKey->setGeometry(255, 15, 130, 21);
    // Codes are short; a pasted page of text would only make the database refuse the pattern.
    m_edtSearchKey->setMaxLength(MaxKeyLength);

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

    m_edtSearchKey->installEventFilter(this);
    m_cbbBrand->installEventFilter(this);
    markKeyboardFocus(m_cbbBrand);
    connect(m_btnSearch, &QToolButton::clicked, this, guarded(this, &QueryPage::search));
    connect(m_rbFuzzy, &QRadioButton::clicked, this, guarded(this, &QueryPage::search));
    connect(m_rbExact, &QRadioButton::clicked, this, guarded(this, &QueryPage::search));
    connect(m_cbbBrand, &QComboBox::activated, this, guarded(this, &QueryPage::brandPicked));
}

void QueryPage::buildBottomPanel()
{
    m_pnlBottom = new QWidget(m_tabSheet1);
    m_pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    m_rzSplitter1 = new QSplitter(Qt::Vertical, m_pnlBottom);
    m_rzSplitter1->setObjectName(QStringLiteral("RzSplitter1"));
    m_rzSplitter1->setHandleWidth(6);
    m_rzSplitter1->setChildrenCollapsible(false);

    const CodeListConfig config = CodeListConfig::queryPage();
    m_codeList = new CodeListView(m_db, config, m_rzSplitter1);
    m_details = new CodeDetailsPanel(m_db, config, m_rzSplitter1);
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
    m_rzSplitter1->addWidget(m_codeList);
    m_rzSplitter1->addWidget(m_details);
    m_rzSplitter1->setSizes({ 184, 422 - 184 - 6 });
    m_rzSplitter1->setStretchFactor(0, 44);
    m_rzSplitter1->setStretchFactor(1, 56);

    auto* layout = new QVBoxLayout(m_pnlBottom);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_rzSplitter1);
}

void QueryPage::loadFirstList()
{
    buildDecodeMode();
    // A first list that cannot be read is reported once; the page still comes up, ready to search.
    runGuarded([this] {
        CodeListView::UpdateScope update(m_codeList);
        try {
            auto stmt = m_db.connection().prepare(FirstListSql);
            fillRows(m_codeList, stmt);
        } catch (...) {
            m_codeList->clear();
            throw;
        }
    });
}

void QueryPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        runGuarded([this] { refreshOnShow(); });
}

void QueryPage::refreshOnShow()
{
    loadBrandList();
    m_edtSearchKey->setFocus();
}

void QueryPage::loadBrandList()
{
    const QString wanted = m_cbbBrand->count() > 0 ? m_cbbBrand->currentText() : m_startBrand;
    // The first entry is selected, whatever happens to the reading below, unless the wanted one is found.
    int selected = 0;
    const auto select = qScopeGuard([&] { m_cbbBrand->setCurrentIndex(selected); });
    const QList<BrandEntry> brands = m_db.brands();
    m_cbbBrand->setUpdatesEnabled(false);
    m_cbbBrand->clear();
    m_cbbBrand->addItem(QStringLiteral("全部品牌"));
    for (const BrandEntry& brand : brands)
        m_cbbBrand->addItem(brand.name, int(brand.id));
    m_cbbBrand->setUpdatesEnabled(true);
    if (!wanted.isEmpty())
        selected = std::max(0, m_cbbBrand->findText(wanted, Qt::MatchFixedString | Qt::MatchCaseSensitive));
}

QueryPage::Place QueryPage::place() const
{
    Place place;
    place.splitterSizes = m_rzSplitter1->sizes();
    place.brand = m_cbbBrand->count() == 0 ? m_startBrand
        : m_cbbBrand->currentIndex() > 0   ? m_cbbBrand->currentText()
                                           : QString();
    return place;
}

void QueryPage::restorePlace(const Place& place)
{
    if (place.splitterSizes.size() == 2 && place.splitterSizes[0] > 0 && place.splitterSizes[1] > 0)
        m_rzSplitter1->setSizes(place.splitterSizes);
    m_startBrand = place.brand;
}

QString QueryPage::trimKey(const QString& text)
{
    return trimControls(text);
}

bool QueryPage::isOnlyWildcards(const QString& text)
{
    const QString key = trimKey(text);
    if (key.isEmpty())
        return false;
    return std::all_of(key.cbegin(), key.cend(), [](QChar c) { return c == u'%'; });
}

QString QueryPage::normaliseKey(const QString& text)
{
    // Full-width letters and digits from a Chinese input method become the ASCII the codes use.
    QString key = trimControls(text.normalized(QString::NormalizationForm_KC));
    const auto isSeparator = [](QChar c) { return c == u'-' || c == u'/' || c == u'.' || c.unicode() <= u' '; };
    qsizetype begin = 0;
    qsizetype end = key.size();
    while (begin < end && isSeparator(key.at(begin)))
        ++begin;
    while (end > begin && isSeparator(key.at(end - 1)))
        --end;
    return key.mid(begin, end - begin);
}

bool QueryPage::looksLikeDesignation(const QString& key)
{
    // Digits followed by letters (6205ZZ), or a separator inside (6205-2RS, NU 210).
    static const QRegularExpression whole(QStringLiteral("\\d+[A-Za-z]|\\S[-/. ]\\S"));
    return whole.match(key).hasMatch();
}

void QueryPage::search()
{
    if (m_rbReverse->isChecked())
        return decodeDesignation();
    if (isOnlyWildcards(m_edtSearchKey->text()))
        return;
    const QString key = normaliseKey(m_edtSearchKey->text());
    if (key.isEmpty())
        return askForKey();
    if (m_codeList->sortColumn() != CodeListView::NoColumn)
        m_codeList->clearSortColumn();
    m_details->setPanelsVisible(false);

    const bool allBrands = m_cbbBrand->currentIndex() < 1;
    const bool byMeaning = MeaningSearch::isMeaningKey(key);
    std::vector<MeaningIndex::Found> ranked;
    if (byMeaning)
        ranked = rankByMeaning(key, allBrands ? 0 : m_cbbBrand->currentData().toInt());
    CodeListView::UpdateScope update(m_codeList);
    m_codeList->clear();
    m_details->setHighlight(byMeaning ? key : QString());
    if (byMeaning) {
        fillRanked(ranked);
    } else {
        const QString literal = escapeLike(key);
        m_db.connection().execute(HitsTableSql);
        auto hits = m_db.connection().prepare(
            (m_rbExact->isChecked() ? ExactHitsSql : FuzzyHitsSql).arg(allBrands ? QString() : BrandCondition));
        if (!m_rbExact->isChecked()) {
            hits.bindText(1, QLatin1Char('%') + literal + QLatin1Char('%'));
            hits.bindText(3, literal + QLatin1Char('%'));
        }
        hits.bindText(2, literal);
        if (!allBrands)
            hits.bindInt(4, m_cbbBrand->currentData().toInt());
        hits.step();
        fillHits();
    }
    const int found = m_codeList->rowCount();
    QString nothing;
    if (found == 0) {
        nothing = QStringLiteral("未找到与“%1”匹配的代码").arg(key);
        if (looksLikeDesignation(key))
            nothing += QStringLiteral("。\n这像是一个完整的型号：选中“反向”即可逐段解析。");
    }
    m_codeList->setEmptyText(nothing);
    emit searched(found);
}

void QueryPage::askForKey()
{
    const QString request = QStringLiteral("请输入查询关键字");
    m_codeList->setEmptyText(request);
    emit statusMessage(request);
}

void QueryPage::brandPicked()
{
    if (!m_edtSearchKey->text().isEmpty())
        search();
    else
        m_edtSearchKey->setFocus();
}

bool QueryPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edtSearchKey && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        QPalette p = m_edtSearchKey->palette();
        p.setColor(QPalette::Base,
            event->type() == QEvent::FocusIn ? QColor(Qt::yellow) : QApplication::palette().color(QPalette::Base));
        m_edtSearchKey->setPalette(p);
    }
    // Enter runs the search; the key itself goes on to the control as usual.
    if ((watched == m_edtSearchKey || watched == m_cbbBrand) && isEnterKey(event))
        runGuarded([this] { search(); });
    return QWidget::eventFilter(watched, event);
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

std::vector<MeaningIndex::Found> QueryPage::rankByMeaning(const QString& key, int brand)
{
    if (!m_meaningIndex) {
        if (!m_ownIndex)
            m_ownIndex = std::make_unique<MeaningIndex>(m_db);
        m_meaningIndex = m_ownIndex.get();
    }
    if (!m_meaningIndex->isReady())
        m_codeList->clear();
    // The window keeps painting while the index is being built; clicks wait until it is done.
    return m_meaningIndex->find(key, brand, [this](int percent) {
        m_codeList->setEmptyText(QStringLiteral("正在建立说明索引，请稍候……%1%").arg(percent));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
}

void QueryPage::fillRanked(const std::vector<MeaningIndex::Found>& found)
{
    // The index holds what the rows show, as of this search: no second pass over the file.
    RowNames names(m_db);
    std::vector<CodeListRow> rows;
    rows.reserve(found.size());
    for (const MeaningIndex::Found& f : found) {
        CodeListRow row;
        row.idSuffix = f.id;
        row.code = f.code;
        row.brand = names.brand(f.brand);
        row.position = f.position;
        row.category = names.category(f.category);
        row.bearingType = names.bearingType(f.bearingType);
        row.imageGuid = f.imageGuid;
        rows.push_back(std::move(row));
    }
    fillRows(m_codeList, std::move(rows));
}

void QueryPage::fillHits()
{
    auto rows = m_db.connection().prepare(HitRowsSql);
    fillRows(m_codeList, rows);
}

void QueryPage::buildDecodeMode()
{
    m_rbReverse->setToolTip(QStringLiteral("解析整个型号：前缀、基本代号、后缀"));
    connect(m_rbReverse, &QRadioButton::clicked, this, guarded(this, &QueryPage::search));
    m_decodedList = new DecodedCodeList(m_codeList);
    // The decoded designation at the other makers: a tab beside the decoded rows while "反向" is on.
    m_equivalents = new EquivalentsPanel(m_db, this);
    m_equivalents->hide();
    connect(m_rbReverse, &QRadioButton::toggled, this, [this](bool on) {
        const int at = m_pages->indexOf(m_equivalents);
        if (on && at < 0)
            m_pages->addTab(m_equivalents, QStringLiteral("互换对照"));
        else if (!on && at >= 0)
            m_pages->removeTab(at);
    });

    // The list as a file or on paper.
    auto* output = new ListOutput(m_codeList, [this] {
        ListOutput::Heading heading;
        heading.title = QStringLiteral("轴承代码查询结果");
        heading.key = trimKey(m_edtSearchKey->text());
        heading.brand = m_cbbBrand->currentText();
        for (const QRadioButton* mode : findChildren<QRadioButton*>()) {
            if (mode->isChecked())
                heading.mode = mode->text();
        }
        heading.date = QDate::currentDate();
        return heading;
    }, this);
    connect(output, &ListOutput::saved, this, &QueryPage::statusMessage);
    m_listCommands = new ListCommandBar(output, this);
    connect(m_listCommands, &ListCommandBar::batchRequested, this, guarded(this, &QueryPage::openBatchWindow));
    m_pages->setCornerWidget(m_listCommands, Qt::TopRightCorner);
}

// The key field takes no more than the decoder reads.
static_assert(QueryPage::MaxKeyLength <= Decoder::MaxDesignationLength);

void QueryPage::decodeDesignation()
{
    const QString designation = trimKey(m_edtSearchKey->text());
    if (designation.isEmpty())
        return askForKey();
    if (m_codeList->sortColumn() != CodeListView::NoColumn)
        m_codeList->clearSortColumn();
    m_details->setPanelsVisible(false);

    const int brandId = m_cbbBrand->currentIndex() < 1 ? 0 : m_cbbBrand->currentData().toInt();
    const Decoder::DesignationDecoder decoder(m_db, brandId);
    const Decoder::Decoding decoding = decoder.decode(designation);
    m_equivalents->showDecoding(decoding);
    m_decodedList->show(decoding, decoder);
    emit searched(m_codeList->rowCount());
}

void QueryPage::openBatchWindow()
{
    emit batchWindowRequested(m_cbbBrand->currentIndex() < 1 ? 0 : m_cbbBrand->currentData().toInt());
}
