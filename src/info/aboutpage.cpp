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
        FormCreate();
    } catch (const std::exception& error) {
        Application::showError(error);
    }
}

void AboutPage::createControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pnlMain = new QFrame(this);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    pnlMain->setFrameStyle(QFrame::Box | QFrame::Sunken);
    layout->addWidget(pnlMain);

    // Wider than the page: only its left part shows.
    Image1 = addPicture(pnlMain, "Image1", QStringLiteral(":/about/background.png"), QRect(2, 2, 1181, 529), false);

    const QFont tahoma11 = Fonts::make(Fonts::Tahoma, 11);
    const QFont tahoma13 = Fonts::make(Fonts::Tahoma, 13);
    const QFont tahoma15 = Fonts::make(Fonts::Tahoma, 15);

    lblCompanyName = addLabel(new QLabel(pnlMain), "lblCompanyName", QStringLiteral("Tarnwick"),
        Fonts::make(Fonts::HeiTi, 17), QPoint(25, 417));
    lblCompanyName->resize(264, 33);
    lblTel = addLabel(new QLabel(pnlMain), "lblTel", QStringLiteral("电话:"), tahoma15, QPoint(25, 446));
    lblTel->resize(187, 18);
    lblQQ = addLabel(new QLabel(pnlMain), "lblQQ", QStringLiteral("QQ:"), tahoma15, QPoint(195, 446));
    lblQQ->resize(153, 18);
    lblWeb = new LinkLabel(LinkLabel::Kind::Web, tahoma13, pnlMain);
    lblWeb->setObjectName(QStringLiteral("lblWeb"));
    lblWeb->setLinkTarget(QLatin1String(PublisherWeb));
    lblWeb->setGeometry(195, 472, 174, 18);
    // No link target of its own: the address it shows is the one it opens.
    lblEmail = new LinkLabel(LinkLabel::Kind::EMail, tahoma13, pnlMain);
    lblEmail->setObjectName(QStringLiteral("lblEmail"));
    lblEmail->setGeometry(25, 472, 154, 18);
    for (QLabel* label : { lblCompanyName, lblTel, lblQQ })
        label->setTextFormat(Qt::PlainText);

    lblAppVer = addLabel(new QLabel(pnlMain), "lblAppVer", QStringLiteral("主程序版本:"), tahoma11, QPoint(404, 421));
    lblSuffixsCount
        = addLabel(new QLabel(pnlMain), "lblSuffixsCount", QStringLiteral("代码记录数："), tahoma11, QPoint(404, 492));
    lblDBVer = addLabel(new QLabel(pnlMain), "lblDBVer", QStringLiteral("数据库版本:"), tahoma11, QPoint(404, 444));
    lblDBSubVer = addLabel(new QLabel(pnlMain), "lblDBSubVer", QStringLiteral("Modified"), tahoma11, QPoint(404, 468));
    for (QLabel* label : { lblDBVer, lblDBSubVer })
        label->setTextFormat(Qt::PlainText);

    Image2 = addPicture(pnlMain, "Image2", QStringLiteral(":/about/image2.png"), QRect(276, 310, 80, 80), true);
    // Wholly inside the 608-pixel page: further right the badge loses its edge.
    Image3 = addPicture(pnlMain, "Image3", QStringLiteral(":/about/image3.png"), QRect(501, 2, 105, 105), false);
    Image4 = addPicture(pnlMain, "Image4", QStringLiteral(":/about/image4.png"), QRect(25, 316, 159, 51), false);

    RzLabel1 = addLabel(new QLabel(pnlMain), "RzLabel1", QStringLiteral("Tarnwick 轴承技术资料系列软件"),
        Fonts::make(Fonts::YaHei, 21, true), QPoint(80, 113));
    setTextColour(RzLabel1, Qt::gray);

    lblTips = new ClickableLabel(pnlMain);
    addLabel(lblTips, "lblTips", QString(), tahoma15, QPoint(20, 24));
    setTextColour(lblTips, QColor(102, 102, 153));
    lblOrigin = new ClickableLabel(pnlMain);
    QFont italic = tahoma13;
    italic.setItalic(true);
    addLabel(lblOrigin, "lblOrigin", QString(), italic, QPoint(20, 55));
    setTextColour(lblOrigin, Qt::gray);
    connect(lblTips, &ClickableLabel::clicked, this, guarded(this, &AboutPage::showNextTip));
    connect(lblOrigin, &ClickableLabel::clicked, this, guarded(this, &AboutPage::showNextTip));

    // The publisher's product range, one bulleted line each.
    struct Bullet
    {
        QLabel*& label;
        const char* name;
        const char* text;
        int top;
    };
    const Bullet bullets[] = {
        { RzLabel2, "RzLabel2", "● 进口轴承前后缀代码意义查询", 159 },
        { RzLabel3, "RzLabel3", "● 轴承品牌型号互换对照", 188 },
        { RzLabel4, "RzLabel4", "● 轴承尺寸与结构参数速查", 217 },
        { RzLabel5, "RzLabel5", "● 润滑与安装维护技术手册", 246 },
        { RzLabel6, "RzLabel6", "● 企业定制轴承资料库", 276 },
    };
    for (const Bullet& bullet : bullets) {
        bullet.label = addLabel(
            new QLabel(pnlMain), bullet.name, QString::fromUtf8(bullet.text), tahoma13, QPoint(80, bullet.top));
        setTextColour(bullet.label, QColor(51, 51, 51));
    }

    Label1 = addLabel(new QLabel(pnlMain), "Label1", QStringLiteral("值得信赖的轴承技术资料"),
        Fonts::make(Fonts::KaiTi, 16), QPoint(25, 366));
    Label1->resize(229, 18);
    setTextColour(Label1, QColor(0, 128, 128));
}

void AboutPage::FormCreate()
{
    lblAppVer->setText(QString::fromUtf8(AppVersion));
    lblAppVer->adjustSize();
    lblDBVer->setText(QStringLiteral("数据库版本: ") + m_db.releaseDate());
    lblDBVer->adjustSize();
    lblDBSubVer->setText(QStringLiteral("Modified  ") + m_db.lastUpdateTime());
    lblDBSubVer->adjustSize();
    lblSuffixsCount->hide();
    lblCompanyName->setText(m_db.companyName());
    lblTel->setText(captioned(QStringLiteral("电话: "), m_db.phone()));
    lblQQ->setText(captioned(QStringLiteral("QQ: "), m_db.qqNumber()));
    lblEmail->setText(m_db.email());
    fitLink(lblEmail, lblWeb->x() - 5);
    lblWeb->setText(m_db.website());
    fitLink(lblWeb, lblAppVer->x() - 5);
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
    lblTips->setText(tip);
    lblTips->adjustSize();
    lblOrigin->setText(origin);
    lblOrigin->adjustSize();
}
