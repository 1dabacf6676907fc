#include "settingspage.h"

#include "data/codedatabase.h"
#include "referencelistcommands.h"
#include "referencelistconfig.h"
#include "referencelistview.h"
#include "ui/fonts.h"
#include "ui/guard.h"
#include "ui/pagestyle.h"
#include "ui/smallicons.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

void setBackground(QWidget* widget, const QColor& colour)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

// A fixed place, but never narrower or lower than the text needs in the font at hand.
void placeFitting(QWidget* widget, const QRect& place)
{
    const QSize needed = widget->sizeHint();
    widget->setGeometry(
        place.x(), place.y(), qMax(place.width(), needed.width()), qMax(place.height(), needed.height()));
}

} // namespace

SettingsPage::SettingsPage(CodeDatabase& db, QWidget* parent)
    : QWidget(parent)
    , m_db(db)
{
    setObjectName(QStringLiteral("frmSettings"));
    setFont(Fonts::make(Fonts::Tahoma, 11));
    resize(599, 420);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("RzPageControl1"));
    PageStyle::roundTabs(m_pages, PageStyle::SheetColour);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);

    buildGeneralTab();
    m_brandList = buildListTab(ReferenceListConfig::brands(), QStringLiteral(":/settings/brands.png"), 2, m_brandSheet);
    m_bearingTypeList = buildListTab(
        ReferenceListConfig::productTypes(), QStringLiteral(":/settings/product_types.png"), 3, m_bearingTypeSheet);
    m_codeCategoryList = buildListTab(
        ReferenceListConfig::suffixTypes(), QStringLiteral(":/settings/suffix_types.png"), 4, m_categorySheet);
    m_codeSourceList
        = buildListTab(ReferenceListConfig::origins(), QStringLiteral(":/settings/origins.png"), 5, m_sourceSheet);
    m_pages->setCurrentWidget(m_generalSheet);
    loadSettings();
}

SettingsPage::Sheet SettingsPage::addSheet(const QString& name, const QString& caption, const QString& picture,
    const QString& heading, const QString& headingName, int number)
{
    QWidget* sheet = PageStyle::makeSheet(name);
    m_pages->addTab(sheet, caption);
    sheet->installEventFilter(this);

    auto* image = new QLabel(sheet);
    image->setObjectName(QStringLiteral("Image%1").arg(number));
    image->setGeometry(10, 8, 32, 32);
    image->setPixmap(QPixmap(picture));
    auto* label = new QLabel(heading, sheet);
    label->setObjectName(headingName);
    label->setFont(Fonts::make(Fonts::Tahoma, 13, true));
    label->move(60, 17);
    label->adjustSize();

    // Below the heading: a bevel line across the tab, then the panel, which grows with the tab.
    auto* bevel = new QFrame;
    bevel->setObjectName(QStringLiteral("RzBevel%1").arg(number));
    bevel->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    bevel->setFixedHeight(2);
    auto* panel = new QFrame;
    setBackground(panel, QPalette().color(QPalette::Base));
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(0, 46, 0, 0);
    column->setSpacing(0);
    column->addWidget(bevel);
    column->addSpacing(6);
    column->addWidget(panel, 1);
    return { sheet, panel };
}

void SettingsPage::buildGeneralTab()
{
    const QString caption = QStringLiteral("通用设置");
    const Sheet tab = addSheet(QStringLiteral("TabSheet1"), caption, QStringLiteral(":/settings/general.png"), caption,
        QStringLiteral("lblGeneral"), 1);
    m_generalSheet = tab.sheet;
    tab.panel->setObjectName(QStringLiteral("Panel1"));

    struct Box
    {
        QCheckBox** box;
        const char* name;
        const char16_t* caption;
        const char* key;
        QRect place;
    };
    const Box boxes[] = {
        { &m_chkPromptBeforeExit, "chkPromptBeforeExit", u"程序退出前提示", "PROMPT_BEFORE_EXIT", { 32, 31, 103, 15 } },
        { &m_chkOpenQueryFormFirst, "chkOpenQueryFormFirst", u"程序启动时打开“查询”窗口", "OPEN_QUERY_FORM_FIRST",
            { 32, 62, 159, 15 } },
        { &m_chkDatabaseUpdate, "chkDatabaseUpdate", u"程序启动时提醒更新数据库", "PROMPT_UPDATE_DATABASE",
            { 32, 93, 163, 15 } },
    };
    QWidget* previous = nullptr;
    for (const Box& spec : boxes) {
        auto* box = new QCheckBox(QString::fromUtf16(spec.caption), tab.panel);
        box->setObjectName(QLatin1String(spec.name));
        box->setProperty(SettingsKey, QLatin1String(spec.key));
        placeFitting(box, spec.place);
        // Also when the tab's show sets the box: a state that changes is written back.
        connect(box, &QCheckBox::toggled, this, [this, box] { runGuarded([&] { settingToggled(box); }); });
        if (previous)
            setTabOrder(previous, box);
        previous = box;
        *spec.box = box;
    }

    m_ageHint = new QLabel(QStringLiteral("（通过对比数据库时间戳与系统时间间隔进行判断，默认180天）"), tab.panel);
    m_ageHint->setObjectName(QStringLiteral("lbl2"));
    m_ageHint->setFont(Fonts::make(Fonts::Tahoma, 11));
    placeFitting(m_ageHint, { 201, 94, 342, 13 });
}

ReferenceListView* SettingsPage::buildListTab(
    const ReferenceListConfig& config, const QString& picture, int number, QWidget*& sheet)
{
    const Sheet tab = addSheet(config.sheetName, config.subject, picture,
        QStringLiteral("新增、编辑、删除 ") + config.subject, config.headingName, number);
    m_commandControls << tab.sheet->findChild<QLabel*>(config.headingName);
    tab.panel->setObjectName(config.panelName);
    auto* list = new ReferenceListView(m_db, config, tab.panel);
    auto* fill = new QVBoxLayout(tab.panel);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(list);
    m_listSheets.append({ tab.sheet, list });
    sheet = tab.sheet;

    addCommandButton(
        tab.sheet, config.buttonPrefix + QStringLiteral("Edit"), QStringLiteral("编辑"), 460, 1, &editReferenceEntry, list);
    addCommandButton(
        tab.sheet, config.buttonPrefix + QStringLiteral("New"), QStringLiteral("新增"), 500, 0, &newReferenceEntry, list);
    addCommandButton(
        tab.sheet, config.buttonPrefix + QStringLiteral("Del"), QStringLiteral("删除"), 540, 2, &deleteReferenceEntry, list);
    return list;
}

void SettingsPage::addCommandButton(
    QWidget* sheet, const QString& name, const QString& hint, int left, int icon, Command command, ReferenceListView* list)
{
    auto* button = new QToolButton(sheet);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setGeometry(left, 13, 23, 22);
    button->setToolTip(hint);
    button->setIcon(SmallIcons::all().at(icon));
    connect(button, &QToolButton::clicked, this, [this, command, list] { runGuarded([&] { command(this, list); }); });
    m_commandControls << button;
}

void SettingsPage::loadSettings()
{
    // This edition keeps the reference lists read-only: their commands stay out of sight.
    for (QWidget* control : std::as_const(m_commandControls))
        control->hide();
    // The key stays hidden; the name column takes its room.
    for (ReferenceListView* list : { m_brandList, m_bearingTypeList, m_codeCategoryList, m_codeSourceList }) {
        list->setColumnHidden(ReferenceListModel::ColKey, true);
        list->setColumnWidth(ReferenceListModel::ColName, list->columnWidth(ReferenceListModel::ColName) + 45);
    }
}

bool SettingsPage::eventFilter(QObject* watched, QEvent* event)
{
    // Each showing of a tab reads its contents afresh.
    if (event->type() == QEvent::Show && !event->spontaneous()) {
        if (watched == m_generalSheet)
            runGuarded([this] { showGeneralTab(); });
        for (const auto& [sheet, list] : std::as_const(m_listSheets)) {
            if (watched == sheet) {
                ReferenceListView* shown = list; // clang 14 will not capture a structured binding
                runGuarded([shown] { loadReferenceList(shown); });
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SettingsPage::showGeneralTab()
{
    for (QCheckBox* box : { m_chkPromptBeforeExit, m_chkOpenQueryFormFirst, m_chkDatabaseUpdate })
        box->setChecked(m_db.settingEnabled(box->property(SettingsKey).toString()));
}

void SettingsPage::settingToggled(QCheckBox* sender)
{
    m_db.setSetting(
        sender->property(SettingsKey).toString(), sender->isChecked() ? QStringLiteral("-1") : QStringLiteral("0"));
}
