#include "dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QPointer>
#include <QQueue>
#include <QSpacerItem>
#include <memory>

namespace {

struct TestState
{
    bool automatic = false;
    QQueue<QMessageBox::StandardButton> answers;
    QList<Dialogs::MessageRequest> messages;
    std::function<int(QDialog*)> modalHandler;
    std::function<void(const Dialogs::MessageRequest&)> messageHook;
    int modalCount = 0;
};

TestState& state()
{
    static TestState s;
    return s;
}

// How wide a window must be for its title bar to show the caption whole.
int captionWidth(const QString& caption)
{
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    // The title bar's own icon, close button and margins come on top of the text.
    return QFontMetrics(font).horizontalAdvance(caption) + 120;
}

} // namespace

namespace Dialogs {

QMessageBox* createMessageBox(QWidget* parent, const MessageRequest& request)
{
    auto* box = new QMessageBox(request.icon, request.caption, request.text, request.buttons, parent);
    if (request.defaultButton != QMessageBox::NoButton)
        box->setDefaultButton(request.defaultButton);
    // A short question would make the box narrower than its own title, which the title bar then
    // cuts; a spacer under the buttons keeps the box as wide as the caption needs.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(new QSpacerItem(captionWidth(request.caption), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
            grid->rowCount(), 0, 1, grid->columnCount());
    return box;
}

QMessageBox::StandardButton message(QWidget* parent, const MessageRequest& request)
{
    if (state().automatic) {
        state().messages << request;
        if (state().messageHook)
            state().messageHook(request);
        if (!state().answers.isEmpty())
            return state().answers.dequeue();
        if (request.defaultButton != QMessageBox::NoButton)
            return request.defaultButton;
        return QMessageBox::Ok;
    }
    const std::unique_ptr<QMessageBox> box(createMessageBox(parent, request));
    return static_cast<QMessageBox::StandardButton>(box->exec());
}

void error(QWidget* parent, const QString& caption, const QString& text)
{
    message(parent, { QMessageBox::Critical, caption, text, QMessageBox::Ok, QMessageBox::Ok });
}

void warning(QWidget* parent, const QString& caption, const QString& text)
{
    message(parent, { QMessageBox::Warning, caption, text, QMessageBox::Ok, QMessageBox::Ok });
}

bool confirm(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text)
{
    return message(parent, { icon, caption, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel })
        == QMessageBox::Ok;
}

int execModal(QDialog* dialog)
{
    if (!state().automatic)
        return dialog->exec();
    ++state().modalCount;
    QPointer<QDialog> guard(dialog);
    dialog->show();
    const int result = state().modalHandler ? state().modalHandler(dialog) : int(QDialog::Rejected);
    if (guard)
        guard->hide();
    return result;
}

void setAutomatic(bool on)
{
    state().automatic = on;
}

void queueAnswer(QMessageBox::StandardButton answer)
{
    state().answers.enqueue(answer);
}

void setModalHandler(std::function<int(QDialog*)> handler)
{
    state().modalHandler = std::move(handler);
}

void setMessageHook(std::function<void(const MessageRequest&)> hook)
{
    state().messageHook = std::move(hook);
}

QList<MessageRequest> takeMessages()
{
    return std::exchange(state().messages, {});
}

int takeModalCount()
{
    return std::exchange(state().modalCount, 0);
}

void resetForTest()
{
    const bool automatic = state().automatic;
    state() = TestState();
    state().automatic = automatic;
}

} // namespace Dialogs
