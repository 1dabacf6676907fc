#include "aboutpage.h"

#include "data/codedatabase.h"
#include "linklabel.h"
#include "ui/application.h"
#include "ui/fonts.h"
#include "ui/guard.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel* addLabel(QLabel* label, const char* name, const QString& text, const QFont& font, const QPoint& at)
{
    label->setObjectName(QLatin1String(name));
    label->setText(text);
    label->setFont(font);
    label->move(at);
    label->adjustSize();
    return label;
}

void setTextColour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QLabel* addPicture(QWidget* parent, const char* name, const QString& resource, const QRect& place, bool stretch)
{
    auto* picture = new QLabel(parent);
    picture->setObjectName(QLatin1String(name));
    picture->setGeometry(place);
    picture->setScaledContents(stretch);
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picture->setPixmap(QPixmap(resource));
    return picture;
}

// The text with its caption in front, or nothing at all when there is no value.
QString captioned(const QString& caption, const QString& value)
{
    return value.isEmpty() ? QString() : caption + value;
}

// Off Windows the stand-in for Tahoma runs a little wider: a link may take the free room up to
// the next column rather than lose its last letters.
void fitLink(QLabel* link, int roomRight)
{
    const int needed = link->fontMetrics().horizontalAdvance(link->text()) + 1;
    link->resize(qBound(link->width(), needed, roomRight - link->x()), link->height());
}

} // namespace

AboutPage::AboutPage(CodeDatabase& db, QWidget* parent)
    : QWidget(parent)
    , m_db(db)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("关于"));
    setFont(Fonts::make(Fonts::Tahoma, 11));
    resize(608, 533);
    createControls();
    // Like any window being made, an error while it fills itself is shown and the page stays.
    try {
        showPublisherData();
    } catch (const std::exception& error) {
        Application::showError(error);
    }
}

void AboutPage::createControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pnlMain = new QFrame(this);
    m_pnlMain->setObjectName(QStringLiteral("pnlMain"));
    m_pnlMain->setFrameStyle(QFrame::Box | QFrame::Sunken);
    layout->addWidget(m_pnlMain);

    // Wider than the page: only its left part shows.
    m_background
        = addPicture(m_pnlMain, "Image1", QStringLiteral(":/about/background.png"), QRect(2, 2, 1181, 529), false);

    const QFont tahoma11 = Fonts::make(Fonts::Tahoma, 11);
    const QFont tahoma13 = Fonts::make(Fonts::Tahoma, 13);
    const QFont tahoma15 = Fonts::make(Fonts::Tahoma, 15);

    m_lblCompanyName = addLabel(new QLabel(m_pnlMain), "lblCompanyName", QStringLiteral("Tarnwick"),
        Fonts::make(Fonts::HeiTi, 17), QPoint(25, 417));
    m_lblCompanyName->resize(264, 33);
    m_lblTel = addLabel(new QLabel(m_pnlMain), "lblTel", QStringLiteral("电话:"), tahoma15, QPoint(25, 446));
    m_lblTel->resize(187, 18);
    m_lblQQ = addLabel(new QLabel(m_pnlMain), "lblQQ", QStringLiteral("QQ:"), tahoma15, QPoint(195, 446));
    m_lblQQ->resize(153, 18);
    m_lblWeb = new LinkLabel(LinkLabel::Kind::Web, tahoma13, m_pnlMain);
    m_lblWeb->setObjectName(QStringLiteral("lblWeb"));
    m_lblWeb->setLinkTarget(QLatin1String(PublisherWeb));
    m_lblWeb->setGeometry(195, 472, 174, 18);
    // No link target of its own: the address it shows is the one it opens.
    m_lblEmail = new LinkLabel(LinkLabel::Kind::EMail, tahoma13, m_pnlMain);
    m_lblEmail->setObjectName(QStringLiteral("lblEmail"));
    m_lblEmail->setGeometry(25, 472, 154, 18);
    for (QLabel* label : { m_lblCompanyName, m_lblTel, m_lblQQ })
        label->setTextFormat(Qt::PlainText);

    m_lblAppVer = addLabel(new QLabel(m_pnlMain), "lblAppVer", QStringLiteral("主程序版本:"), tahoma11, QPoint(404, 421));
    m_lblSuffixsCount
        = addLabel(new QLabel(m_pnlMain), "lblSuffixsCount", QStringLiteral("代码记录数："), tahoma11, QPoint(404, 492));
    m_lblDBVer = addLabel(new QLabel(m_pnlMain), "lblDBVer", QStringLiteral("数据库版本:"), tahoma11, QPoint(404, 444));
    m_lblDBSubVer = addLabel(new QLabel(m_pnlMain), "lblDBSubVer", QStringLiteral("Modified"), tahoma11, QPoint(404, 468));
    for (QLabel* label : { m_lblDBVer, m_lblDBSubVer })
        label->setTextFormat(Qt::PlainText);

    m_bearingPicture
        = addPicture(m_pnlMain, "Image2", QStringLiteral(":/about/image2.png"), QRect(276, 310, 80, 80), true);
    // Wholly inside the 608-pixel page: further right the badge loses its edge.
    m_badge = addPicture(m_pnlMain, "Image3", QStringLiteral(":/about/image3.png"), QRect(501, 2, 105, 105), false);
    m_wordmark = addPicture(m_pnlMain, "Image4", QStringLiteral(":/about/image4.png"), QRect(25, 316, 159, 51), false);

    m_seriesTitle = addLabel(new QLabel(m_pnlMain), "RzLabel1", QStringLiteral("Tarnwick 轴承技术资料系列软件"),
        Fonts::make(Fonts::YaHei, 21, true), QPoint(80, 113));
    setTextColour(m_seriesTitle, Qt::gray);

    m_lblTips = new ClickableLabel(m_pnlMain);
    addLabel(m_lblTips, "lblTips", QString(), tahoma15, QPoint(20, 24));
    setTextColour(m_lblTips, QColor(102, 102, 153));
    m_lblOrigin = new ClickableLabel(m_pnlMain);
    QFont italic = tahoma13;
    italic.setItalic(true);
    addLabel(m_lblOrigin, "lblOrigin", QString(), italic, QPoint(20, 55));
    setTextColour(m_lblOrigin, Qt::gray);
    connect(m_lblTips, &ClickableLabel::clicked, this, guarded(this, &AboutPage::showNextTip));
    connect(m_lblOrigin, &ClickableLabel::clicked, this, guarded(this, &AboutPage::showNextTip));

    struct Bullet
    {
        const char* name;
        const char* text;
        int top;
    };
    const Bullet bullets[] = {
        { "RzLabel2", "● 进口轴承前后缀代码意义查询", 159 },
        { "RzLabel3", "● 轴承品牌型号互换对照", 188 },
        { "RzLabel4", "● 轴承尺寸与结构参数速查", 217 },
        { "RzLabel5", "● 润滑与安装维护技术手册", 246 },
        { "RzLabel6", "● 企业定制轴承资料库", 276 },
    };
    static_assert(std::size(bullets) == std::tuple_size_v<decltype(m_productLines)>);
    for (size_t k = 0; k < std::size(bullets); ++k) {
        const Bullet& bullet = bullets[k];
        m_productLines[k] = addLabel(
            new QLabel(m_pnlMain), bullet.name, QString::fromUtf8(bullet.text), tahoma13, QPoint(80, bullet.top));
        setTextColour(m_productLines[k], QColor(51, 51, 51));
    }

    m_slogan = addLabel(new QLabel(m_pnlMain), "Label1", QStringLiteral("值得信赖的轴承技术资料"),
        Fonts::make(Fonts::KaiTi, 16), QPoint(25, 366));
    m_slogan->resize(229, 18);
    setTextColour(m_slogan, QColor(0, 128, 128));
}

void AboutPage::showPublisherData()
{
    m_lblAppVer->setText(QString::fromUtf8(AppVersion));
    m_lblAppVer->adjustSize();
    m_lblDBVer->setText(QStringLiteral("数据库版本: ") + m_db.releaseDate());
    m_lblDBVer->adjustSize();
    m_lblDBSubVer->setText(QStringLiteral("Modified  ") + m_db.lastUpdateTime());
    m_lblDBSubVer->adjustSize();
    m_lblSuffixsCount->hide();
    m_lblCompanyName->setText(m_db.companyName());
    m_lblTel->setText(captioned(QStringLiteral("电话: "), m_db.phone()));
    m_lblQQ->setText(captioned(QStringLiteral("QQ: "), m_db.qqNumber()));
    m_lblEmail->setText(m_db.email());
    fitLink(m_lblEmail, m_lblWeb->x() - 5);
    m_lblWeb->setText(m_db.website());
    fitLink(m_lblWeb, m_lblAppVer->x() - 5);
    showRandomTip();
}

void AboutPage::showNextTip()
{
    showRandomTip();
}

void AboutPage::showRandomTip()
{
    QString tip;
    QString origin;
    {
        auto stmt = m_db.connection().prepare(QStringLiteral("SELECT tips,tips_origin FROM t_tips ORDER BY RANDOM() LIMIT 1"));
        stmt.step();
        tip = stmt.columnText(0);
        origin = stmt.columnText(1);
    }
    m_lblTips->setText(tip);
    m_lblTips->adjustSize();
    m_lblOrigin->setText(origin);
    m_lblOrigin->adjustSize();
}
