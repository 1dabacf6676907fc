#include "mainwindow.h"

#include "batch/batchdecodewindow.h"
#include "classify/classificationpage.h"
#include "help/helpwindow.h"
#include "data/apppaths.h"
#include "data/codedatabase.h"
#include "data/filewriter.h"
#include "info/aboutpage.h"
#include "info/updatereminder.h"
#include "lookup/querypage.h"
#include "search/meaningindex.h"
#include "settings/settingspage.h"
#include "ui/application.h"
#include "ui/dialogs.h"
#include "ui/firstpaint.h"
#include "ui/fonts.h"
#include "ui/guard.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <type_traits>
#include <utility>

namespace {

const QString TopKey = QStringLiteral("MAIN_FORM_POSITION/TOP");
const QString LeftKey = QStringLiteral("MAIN_FORM_POSITION/Left");
const QString WidthKey = QStringLiteral("MAIN_FORM_POSITION/Width");
const QString HeightKey = QStringLiteral("MAIN_FORM_POSITION/Height");
const QString SplitterKey = QStringLiteral("QUERY_PAGE/Splitter");
const QString BrandKey = QStringLiteral("QUERY_PAGE/Brand");
// "reverse" while the page decodes lines; any other value is the search of the two other modes.
const QString ModeKey = QStringLiteral("QUERY_PAGE/Mode");
const QString ReverseMode = QStringLiteral("reverse");
// Sizes beyond any screen are no size a user chose.
constexpr int MaxExtent = 20000;
// Far beyond any desktop, yet far from int's limits once a size is added.
constexpr int MaxCoordinate = 1000000;
const QColor PanelColour(243, 243, 243);

QToolButton* makeButton(const char* name, const QIcon& icon, const QString& caption, const QString& hint, int width)
{
    auto* button = new QToolButton;
    button->setObjectName(QLatin1String(name));
    button->setIcon(icon);
    button->setIconSize(QSize(32, 32));
    button->setText(caption); // the "&" gives the Alt accelerator
    button->setToolTip(hint);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setFixedSize(width, 58);
    return button;
}

QFrame* makeGroove(const char* name)
{
    auto* groove = new QFrame;
    groove->setObjectName(QLatin1String(name));
    groove->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    groove->setFixedSize(8, 50);
    return groove;
}

QWidget* makeSpace(const char* name, int width)
{
    auto* space = new QWidget;
    space->setObjectName(QLatin1String(name));
    space->setFixedSize(width, 1);
    return space;
}

QLabel* makePane(const char* name, int width, int fontSize)
{
    auto* pane = new QLabel;
    pane->setObjectName(QLatin1String(name));
    pane->setFont(Fonts::make(Fonts::SegoeUI, fontSize));
    pane->setAlignment(Qt::AlignCenter);
    if (width > 0)
        pane->setFixedWidth(width);
    return pane;
}

int readInteger(const QSettings& ini, const QString& key, int fallback)
{
    bool ok = false;
    const int value = ini.value(key).toString().toInt(&ok);
    return ok ? value : fallback;
}

} // namespace

MainWindow::MainWindow(CodeDatabase& db, QWidget* parent)
    : QMainWindow(parent)
    , m_db(db)
    , m_meaningIndex(std::make_unique<MeaningIndex>(db.connection(), db.keys()))
{
    setObjectName(QStringLiteral("frmKelvarionMain"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(Fonts::make(Fonts::SongTi, 13));
    for (int i = 0; i < 6; ++i)
        m_toolbarIcons << QIcon(QStringLiteral(":/toolbar/%1.png").arg(i));

    auto* client = new QWidget(this);
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    createToolbar();
    column->addWidget(m_toolbar);
    m_pageArea = new QScrollArea;
    m_pageArea->setObjectName(QStringLiteral("ScrollBox1"));
    m_pageArea->setFrameShape(QFrame::NoFrame);
    m_pageArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pageArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pageArea->setWidgetResizable(true);
    column->addWidget(m_pageArea, 1);
    setCentralWidget(client);
    createStatusBar();
    // The original layout's size is the smallest; the lists grow with the window.
    setMinimumSize(DefaultWidth, DefaultHeight);
    resize(DefaultWidth, DefaultHeight);

    // As with any window being made, an error in the start is shown, the remaining steps are
    // skipped and the window opens as far as it got.
    try {
        showFirstPage();
    } catch (const std::exception& error) {
        Application::showError(error);
    }
}

MainWindow::~MainWindow()
{
    // The pages go first: the query page searches with the index.
    delete m_pageArea->takeWidget();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The index for searches by meaning is built in the background once the window has painted
    // its first page: started beside the first paint, its reading slowed the start.
    if (!event->spontaneous())
        afterFirstPaint(this, [this] { runGuarded([this] { m_meaningIndex->start(); }); });
}

void MainWindow::createToolbar()
{
    m_toolbar = new QFrame;
    m_toolbar->setObjectName(QStringLiteral("tlbrMain"));
    m_toolbar->setFixedHeight(85);
    // Selects by objectName: tests/test_mainwindow.cpp checks that every "#name" still names a widget.
    m_toolbar->setStyleSheet(QStringLiteral("#tlbrMain { border: none; border-top: 2px groove #c8c8c8;"
                                            " background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                                            " stop:0 #fdfdfd, stop:1 rgb(243, 243, 243)); }"));
    m_btnSearch = makeButton(
        "btnSearch", m_toolbarIcons[0], QStringLiteral("查询（&F）"), QStringLiteral("通过 关键字 查询代码意义"), 74);
    m_btnClassify = makeButton(
        "btnClassify", m_toolbarIcons[1], QStringLiteral("分类（&C）"), QStringLiteral("根据 分类 查询代码意义"), 83);
    m_btnSetting
        = makeButton("btnSetting", m_toolbarIcons[2], QStringLiteral("设置（&S）"), QStringLiteral("软件设置选项"), 83);
    m_btnAbout = makeButton(
        "btnAbout", m_toolbarIcons[3], QStringLiteral("关于（&A）"), QStringLiteral("程序及数据库版本等信息"), 83);
    // In the room the spacer before the logo had, so the toolbar keeps its width.
    auto* btnHelp = makeButton("btnHelp", m_toolbarIcons[5], QStringLiteral("帮助"),
        QStringLiteral("型号的构成、各页面的用法和数据来源（F1）"), 52);
    m_logo = new QLabel;
    m_logo->setObjectName(QStringLiteral("Image1"));
    m_logo->setPixmap(QPixmap(QStringLiteral(":/logo.png")));
    m_logo->setFixedSize(186, 75);
    m_logo->setToolTip(QStringLiteral("Tarnwick 轴承技术资料"));

    auto* row = new QHBoxLayout(m_toolbar);
    row->setContentsMargins(10, 0, 0, 0);
    row->setSpacing(0);
    // A groove between neighbouring buttons; the two empty spaces before the logo are kept
    // from the original layout under their names.
    for (QWidget* control : std::initializer_list<QWidget*> { m_btnSearch, makeGroove("rzspcr1"), m_btnClassify,
             makeGroove("rzspcr2"), m_btnSetting, makeGroove("rzspcr3"), m_btnAbout, makeGroove("rzspcrHelp"), btnHelp,
             makeSpace("rzspcr4", 0), makeSpace("RzSpacer1", 0) })
        row->addWidget(control, 0, Qt::AlignVCenter);
    row->addStretch(1); // the logo sits at the right end
    row->addWidget(m_logo, 0, Qt::AlignVCenter);

    connect(m_btnSearch, &QToolButton::clicked, this, guarded(this, &MainWindow::showQueryPage));
    connect(m_btnClassify, &QToolButton::clicked, this, guarded(this, &MainWindow::showClassificationPage));
    connect(m_btnSetting, &QToolButton::clicked, this, guarded(this, &MainWindow::showSettingsPage));
    connect(m_btnAbout, &QToolButton::clicked, this, guarded(this, &MainWindow::showAboutPage));
    const auto showHelp = [this] { runGuarded([&] { HelpWindow::showFor(this); }); };
    connect(btnHelp, &QToolButton::clicked, this, showHelp);
    // F1 from any window of the program, the batch window and the help itself included.
    auto* f1 = new QShortcut(QKeySequence::HelpContents, this, showHelp);
    f1->setObjectName(QStringLiteral("scHelp"));
    f1->setContext(Qt::ApplicationShortcut);
}

void MainWindow::createStatusBar()
{
    m_statusBar = new QStatusBar;
    m_statusBar->setObjectName(QStringLiteral("RzStatusBar1"));
    m_statusBar->setSizeGripEnabled(false);
    m_statusBar->setFixedHeight(25);
    m_statusBar->setStyleSheet(QStringLiteral("#RzStatusBar1 { background: rgb(243, 243, 243); border: none; }"
                                              " #RzStatusBar1::item { border: none; }"));
    m_rightsPane = makePane("RzStatusPane1", 220, 11);
    m_statusHint = makePane("RzStatusPane2", 245, 11);
    m_statusHint->setText(QStringLiteral("提示"));
    m_contactPane = makePane("RzStatusPane3", 0, 15);
    m_contactPane->setText(QString::fromUtf8(ContactLine));
    QPalette green = m_contactPane->palette();
    green.setColor(QPalette::WindowText, QColor(0, 128, 0));
    m_contactPane->setPalette(green);
    m_statusBar->addWidget(m_rightsPane);
    m_statusBar->addWidget(m_statusHint);
    m_statusBar->addWidget(m_contactPane);
    setStatusBar(m_statusBar);
}

void MainWindow::showStatusMessage(const QString& text)
{
    // The pane keeps its width: a long path is cut in the middle, so that both what happened
    // and the file's name stay in sight; the whole line is the tooltip.
    const int room = m_statusHint->contentsRect().width() - 2 * m_statusHint->margin() - 4;
    m_statusHint->setText(m_statusHint->fontMetrics().elidedText(text, Qt::ElideMiddle, room));
    m_statusHint->setToolTip(text);
}

QWidget* MainWindow::currentPage() const
{
    return m_pageArea->widget();
}

QueryPage* MainWindow::queryPage() const
{
    if (auto* query = qobject_cast<QueryPage*>(currentPage()))
        return query;
    return m_keptQueryPage;
}

void MainWindow::showFirstPage()
{
    setWindowTitle(QString::fromUtf8(Caption));
    readPosition();
    UpdateReminder::checkDatabaseAge(m_db);
    if (m_db.settingEnabled(QStringLiteral("OPEN_QUERY_FORM_FIRST")))
        showPageOf<QueryPage>(m_btnSearch);
    else
        showPageOf<AboutPage>(m_btnAbout);
    m_rightsPane->setText(QString::fromUtf8(RightsNotice));
}

void MainWindow::readPosition()
{
    const QSettings ini(AppPaths::filePath(QLatin1String(PositionFile)), QSettings::IniFormat);
    // Clamped before any sum: Left = 2147483647 plus a width overflows.
    const int top = std::clamp(readInteger(ini, TopKey, DefaultTop), -MaxCoordinate, MaxCoordinate);
    const int left = std::clamp(readInteger(ini, LeftKey, DefaultLeft), -MaxCoordinate, MaxCoordinate);
    QSize size(DefaultWidth, DefaultHeight);
    const int width = readInteger(ini, WidthKey, 0);
    const int height = readInteger(ini, HeightKey, 0);
    if (width >= DefaultWidth && height >= DefaultHeight && width <= MaxExtent && height <= MaxExtent)
        size = QSize(width, height);

    for (const QString& size : ini.value(SplitterKey).toString().split(u' ', Qt::SkipEmptyParts))
        m_queryPlace.splitterSizes << std::clamp(size.toInt(), 0, MaxExtent);
    m_queryPlace.brand = QString::fromUtf8(QByteArray::fromPercentEncoding(ini.value(BrandKey).toString().toLatin1()));
    m_queryPlace.reverse = ini.value(ModeKey).toString() == ReverseMode;

    QList<QRect> available;
    for (const QScreen* screen : QGuiApplication::screens())
        available << screen->availableGeometry();
    const QSize frame(FrameAllowanceWidth, FrameAllowanceHeight);
    const QRect placed = placeOnScreen(QRect(QPoint(left, top), size + frame), available);
    resize((placed.size() - frame).expandedTo(QSize(DefaultWidth, DefaultHeight)));
    move(placed.topLeft());
}

QRect MainWindow::placeOnScreen(const QRect& wanted, const QList<QRect>& available)
{
    if (available.isEmpty())
        return wanted;
    for (const QRect& area : available) {
        if (area.contains(wanted))
            return wanted;
    }
    // The screen it overlaps most; failing that, the one whose centre is nearest.
    const auto overlap = [&](const QRect& area) {
        const QRect common = area.intersected(wanted);
        return qint64(common.width()) * common.height();
    };
    const auto distance = [&](const QRect& area) { return (area.center() - wanted.center()).manhattanLength(); };
    const QRect area = *std::min_element(available.cbegin(), available.cend(), [&](const QRect& a, const QRect& b) {
        const qint64 oa = overlap(a), ob = overlap(b);
        return oa != ob ? oa > ob : distance(a) < distance(b);
    });
    const QSize size = wanted.size().boundedTo(area.size());
    const int x = std::clamp(wanted.x(), area.left(), area.left() + area.width() - size.width());
    const int y = std::clamp(wanted.y(), area.top(), area.top() + area.height() - size.height());
    return QRect(QPoint(x, y), size);
}

template <class Page> void MainWindow::showPage()
{
    if (!qobject_cast<Page*>(currentPage())) {
        // The new page first: a page that cannot be built leaves the old one in place.
        std::unique_ptr<QWidget> page;
        if constexpr (std::is_same_v<Page, QueryPage>) {
            page.reset(std::exchange(m_keptQueryPage, nullptr));
            if (!page) {
                auto query = std::make_unique<QueryPage>(m_db);
                query->setMeaningIndex(m_meaningIndex.get());
                query->restorePlace(m_queryPlace);
                connect(query.get(), &QueryPage::searched, this, [this](int count) {
                    m_statusHint->setText(QStringLiteral("找到 %1 个代码").arg(QLocale().toString(count)));
                });
                connect(query.get(), &QueryPage::batchWindowRequested, this,
                    guarded(this, &MainWindow::showBatchWindow));
                connect(query.get(), &QueryPage::statusMessage, this, &MainWindow::showStatusMessage);
                page = std::move(query);
            }
        } else {
            page = std::make_unique<Page>(m_db);
        }
        page->setWindowFlags(Qt::Widget);
        QWidget* old = m_pageArea->takeWidget();
        if (auto* query = qobject_cast<QueryPage*>(old)) {
            m_queryPlace = query->place();
            query->hide();
            query->setParent(this);
            m_keptQueryPage = query;
        } else {
            delete old;
        }
        m_pageArea->setWidget(page.get());
        page.release()->show();
    }
    m_pageArea->update();
}

void MainWindow::showBatchWindow(int brandId)
{
    if (!m_batchWindow) {
        m_batchWindow = new BatchDecodeWindow(m_db, brandId, this);
        m_batchWindow->setModal(false);
    }
    m_batchWindow->show();
    m_batchWindow->raise();
    m_batchWindow->activateWindow();
}

template <class Page> void MainWindow::showPageOf(QToolButton* button)
{
    showPage<Page>();
    m_statusHint->setText(button->toolTip());
}

void MainWindow::showQueryPage()
{
    showPageOf<QueryPage>(m_btnSearch);
}

void MainWindow::showClassificationPage()
{
    showPageOf<ClassificationPage>(m_btnClassify);
}

void MainWindow::showSettingsPage()
{
    showPageOf<SettingsPage>(m_btnSetting);
}

void MainWindow::showAboutPage()
{
    showPageOf<AboutPage>(m_btnAbout);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    bool mayClose = true;
    try {
        mayClose = confirmClose();
    } catch (const std::exception& error) {
        // A setting that cannot be read must not keep the program from ending.
        Application::showError(error);
    }
    if (!mayClose) {
        event->ignore();
        return;
    }
    try {
        savePosition();
    } catch (const std::exception& error) {
        // A position that cannot be written must not keep the program from ending either.
        Application::showError(error);
    }
    event->accept();
}

bool MainWindow::confirmClose()
{
    if (!m_db.settingEnabled(QStringLiteral("PROMPT_BEFORE_EXIT")))
        return true;
    return Dialogs::confirm(this, QMessageBox::Question, QStringLiteral("程序提示"), QStringLiteral("确认退出程序吗?"));
}

void MainWindow::savePosition()
{
    const QueryPage* query = queryPage();
    const QueryPage::Place place = query ? query->place() : m_queryPlace;
    QStringList sizes;
    for (const int size : place.splitterSizes)
        sizes << QString::number(size);
    // A maximised window is remembered by the place and size it returns to.
    const QPoint frameOffset = geometry().topLeft() - pos();
    const QRect normal = isMaximized() ? normalGeometry().translated(-frameOffset) : QRect(pos(), size());
    // Written whole through the one file writer: a full disk leaves the old file as it was.
    const QString text = QStringLiteral("[MAIN_FORM_POSITION]\r\nTOP=%1\r\nLeft=%2\r\nWidth=%3\r\nHeight=%4\r\n")
                             .arg(normal.top())
                             .arg(normal.left())
                             .arg(normal.width())
                             .arg(normal.height())
        // The brand percent-encoded: a name may hold anything, the file's syntax included.
        + QStringLiteral("[QUERY_PAGE]\r\nSplitter=%1\r\nBrand=%2\r\nMode=%3\r\n")
              .arg(sizes.join(u' '), QString::fromLatin1(place.brand.toUtf8().toPercentEncoding()),
                  place.reverse ? ReverseMode : QStringLiteral("search"));
    FileWriter::write(AppPaths::filePath(QLatin1String(PositionFile)), text.toUtf8());
}
