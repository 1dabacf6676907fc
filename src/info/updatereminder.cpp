/*
 * Warns with a modal dialog when the database's release date lies far from today.
 * checkDatabaseAge() reads the setting, then the release date, and lets isDue() compare; only
 * after that is a dialog built and run. The constructor lays out the controls at fixed pixel
 * positions, and the OK button closes the dialog through acknowledge().
 */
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
    // CustomizeWindowHint drops the default title bar set, leaving the parts named here: title,
    // system menu and close button, without minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(370, 188);
    setFont(Fonts::make(Fonts::Tahoma, 11));
    const QFont tipFont = Fonts::make(Fonts::SongTi, 13, true);

    m_lblTip = new QLabel(QStringLiteral("数据库版本已经比较老旧了。"), this);
    m_lblTip->setObjectName(QStringLiteral("lblTip"));
    m_lblTip->setFont(tipFont);
    m_lblTip->setGeometry(8, 76, 182, 13);

    m_webLink = new LinkLabel(LinkLabel::Kind::Web, Fonts::make(Fonts::Tahoma, 11), this);
    m_webLink->setObjectName(QStringLiteral("RzURLLabel1"));
    // The shown text has no scheme, which webUrl() asks for; without this target a click would do
    // nothing.
    m_webLink->setLinkTarget(QLatin1String(PublisherWeb));
    m_webLink->setText(QStringLiteral("www.tarnwick.example"));
    m_webLink->setGeometry(112, 136, 126, 13);

    m_btnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnOK->setGeometry(279, 131, 75, 25);
    m_btnOK->setDefault(true);
    connect(m_btnOK, &QPushButton::clicked, this, guarded(this, &UpdateReminder::acknowledge));

    m_banner = new QFrame(this);
    m_banner->setObjectName(QStringLiteral("RzPanel1"));
    m_banner->setGeometry(0, 0, 370, 57);
    m_banner->setFrameShape(QFrame::NoFrame);
    // A child widget fills itself with its palette's Window colour only when this is on; without
    // it the green would not show.
    m_banner->setAutoFillBackground(true);
    QPalette green = m_banner->palette();
    green.setColor(QPalette::Window, QColor(133, 184, 114));
    m_banner->setPalette(green);

    m_imgLight = new QLabel(m_banner);
    m_imgLight->setObjectName(QStringLiteral("imgLight"));
    m_imgLight->setGeometry(8, 1, 52, 48);
    m_imgLight->setScaledContents(true);
    m_imgLight->setPixmap(QPixmap(QStringLiteral(":/update/light.png")));

    m_visitHint = new QLabel(QStringLiteral("我们会不定期更新发布新版本，欢迎访问我们的网站 :)"), this);
    m_visitHint->setObjectName(QStringLiteral("Label1"));
    m_visitHint->setFont(tipFont);
    m_visitHint->setGeometry(8, 100, 346, 13);
}

void UpdateReminder::acknowledge()
{
    accept();
}

// A distance of 180 days either way is due, 179 is not. daysTo() gives 0 when either date is
// invalid, so an invalid date brings no reminder.
bool UpdateReminder::isDue(const QDate& today, const QDate& release)
{
    // A clock set back counts as well: only the distance matters.
    return qAbs(today.daysTo(release)) >= ReminderDays;
}

void UpdateReminder::checkDatabaseAge(CodeDatabase& db)
{
    if (!db.settingEnabled(QStringLiteral("PROMPT_UPDATE_DATABASE")))
        return;
    // Today takes the same way through text and parseDate() as the release date, so both are
    // compared in one form.
    const QDate today = CodeDatabase::parseDate(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    const QDate release = CodeDatabase::parseDate(db.releaseDate());
    if (!isDue(today, release))
        return;
    UpdateReminder reminder;
    Dialogs::execModal(&reminder);
}
