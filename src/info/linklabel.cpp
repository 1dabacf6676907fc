/*
 * Turns a label's text or its fixed target into a link that a left click hands to the desktop.
 * openLink() asks safeUrl() at the moment of the click, which sends the address through webUrl()
 * or mailUrl(); an empty QUrl from either ends the click without effect.
 */
#include "linklabel.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QRegularExpression>

LinkLabel::LinkLabel(Kind kind, const QFont& font, QWidget* parent)
    : ClickableLabel(parent)
    , m_kind(kind)
{
    QFont underlined = font;
    underlined.setUnderline(true);
    setFont(underlined);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, colours.color(QPalette::Highlight));
    setPalette(colours);
    setCursor(Qt::PointingHandCursor);
    connect(this, &ClickableLabel::clicked, this, &LinkLabel::openLink);
}

QUrl LinkLabel::safeUrl() const
{
    const QString link = m_target.isEmpty() ? text() : m_target;
    return m_kind == Kind::Web ? SafeLinks::webUrl(link) : SafeLinks::mailUrl(link);
}

void LinkLabel::openLink()
{
    // A link that cannot be opened is not reported, as with any link the system refuses.
    const QUrl url = safeUrl();
    if (url.isValid())
        QDesktopServices::openUrl(url);
}

namespace SafeLinks {

QUrl webUrl(const QString& text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty()
        || !url.userInfo().isEmpty())
        return QUrl();
    return url;
}

QUrl mailUrl(const QString& text)
{
    // Only name@domain: no second address, no query (attach=, body=), no spaces or quotes.
    static const QRegularExpression plainAddress(
        QStringLiteral("^[A-Za-z0-9._%+-]+@[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?"
                       "(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?)*\\.[A-Za-z]{2,}$"));
    const QString address = text.trimmed();
    if (!plainAddress.match(address).hasMatch())
        return QUrl();
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address);
    return url;
}

} // namespace SafeLinks
