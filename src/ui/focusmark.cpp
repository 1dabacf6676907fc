#include "focusmark.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace {

// Lies over the control and lets every click through to it; only its frame is painted.
class FocusMark : public QWidget
{
public:
    explicit FocusMark(QWidget* control)
        : QWidget(control)
    {
        setObjectName(QStringLiteral("focusMark"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        control->installEventFilter(this);
        follow(control);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::Resize:
        case QEvent::Show:
            follow(static_cast<QWidget*>(watched));
            break;
        default:
            break;
        }
        return false;
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.drawRect(rect().adjusted(1, 1, -1, -1));
    }

private:
    void follow(QWidget* control)
    {
        setGeometry(control->rect());
        setVisible(control->hasFocus());
        raise();
    }
};

} // namespace

void markKeyboardFocus(QWidget* control)
{
    new FocusMark(control);
}
