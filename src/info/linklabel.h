#pragma once

#include "clickablelabel.h"

#include <QUrl>

// An underlined label in the highlight colour that opens its link when clicked. The link is
// checked first: only web addresses and plain e-mail addresses ever leave the program.
class LinkLabel : public ClickableLabel
{
    Q_OBJECT
public:
    enum class Kind { Web, EMail };
    // The font is shown underlined.
    LinkLabel(Kind kind, const QFont& font, QWidget* parent = nullptr);

    // Fixed link target; when empty the label's own text is the link.
    void setLinkTarget(const QString& target) { m_target = target; }

    // The address this label would open now, or an empty QUrl when its text is no safe link.
    QUrl safeUrl() const;

private:
    void openLink();

    Kind m_kind;
    QString m_target;
};

namespace SafeLinks {

// http(s) addresses with a host and nothing else; empty for anything that is not one.
QUrl webUrl(const QString& text);
// mailto: for a bare name@domain address without query, spaces or other parts.
QUrl mailUrl(const QString& text);

} // namespace SafeLinks
