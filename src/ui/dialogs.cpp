#include "dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QQueue>

namespace {

struct TestState
{
    bool automatic = false;
    QQueue<QMessageBox::StandardButton> answers;
    QList<Dialogs::MessageRequest> messages;
    std::function<int(QDialog*)> modalHandler;
    int modalCount = 0;
};

TestState& state()
{
    static TestState s;
    return s;
}

} // namespace

namespace Dialogs {

QMessageBox::StandardButton message(QWidget* parent, const MessageRequest& request)
{
    if (state().automatic) {
        state().messages << request;
        if (!state().answers.isEmpty())
            return state().answers.dequeue();
        if (request.defaultButton != QMessageBox::NoButton)
            return request.defaultButton;
        return QMessageBox::Ok;
    }
    QMessageBox box(request.icon, request.caption, request.text, request.buttons, parent);
    if (request.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(request.defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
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
    QApplication::processEvents();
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
