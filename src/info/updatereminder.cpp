#include "updatereminder.h"

#include "data/codedatabase.h"
#include "linklabel.h"
#include "ui/dialogs.h"
#include "ui/fonts.h"
#include "ui/guard.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

UpdateReminder::UpdateReminder(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUpdate"));
    setWindowTitle(QStringLiteral("数据库更新提示"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(370, 188);
    setFont(Fonts::make(Fonts::Tahoma, 11));
    const QFont tipFont = Fonts::make(Fonts::SongTi, 13, true);

    lblTip = new QLabel(QStringLiteral("数据库版本已经比较老旧了。"), this);
    lblTip->setObjectName(QStringLiteral("lblTip"));
    lblTip->setFont(tipFont);
    lblTip->setGeometry(8, 76, 182, 13);

    RzURLLabel1 = new LinkLabel(LinkLabel::Kind::Web, Fonts::make(Fonts::Tahoma, 11), this);
    RzURLLabel1->setObjectName(QStringLiteral("RzURLLabel1"));
    RzURLLabel1->setLinkTarget(QLatin1String(PublisherWeb));
    RzURLLabel1->setText(QStringLiteral("www.tarnwick.example"));
    RzURLLabel1->setGeometry(112, 136, 126, 13);

    btnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(279, 131, 75, 25);
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, guarded(this, &UpdateReminder::btnOKClick));

    RzPanel1 = new QFrame(this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    RzPanel1->setGeometry(0, 0, 370, 57);
    RzPanel1->setFrameShape(QFrame::NoFrame);
    RzPanel1->setAutoFillBackground(true);
    QPalette green = RzPanel1->palette();
    green.setColor(QPalette::Window, QColor(133, 184, 114));
    RzPanel1->setPalette(green);

    imgLight = new QLabel(RzPanel1);
    imgLight->setObjectName(QStringLiteral("imgLight"));
    imgLight->setGeometry(8, 1, 52, 48);
    imgLight->setScaledContents(true);
    imgLight->setPixmap(QPixmap(QStringLiteral(":/update/light.png")));

    Label1 = new QLabel(QStringLiteral("我们会不定期更新发布新版本，欢迎访问我们的网站 :)"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(tipFont);
    Label1->setGeometry(8, 100, 346, 13);
}

void UpdateReminder::btnOKClick()
{
    accept();
}

bool UpdateReminder::isDue(const QDate& today, const QDate& release)
{
    // A clock set back counts as well: only the distance matters.
    return qAbs(today.daysTo(release)) >= ReminderDays;
}

void UpdateReminder::checkDatabaseAge(CodeDatabase& db)
{
    if (!db.settingEnabled(QStringLiteral("PROMPT_UPDATE_DATABASE")))
        return;
    const QDate today = CodeDatabase::parseDate(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    const QDate release = CodeDatabase::parseDate(db.releaseDate());
    if (!isDue(today, release))
        return;
    UpdateReminder reminder;
    Dialogs::execModal(&reminder);
}
