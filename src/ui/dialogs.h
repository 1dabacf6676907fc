#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>
#include <functional>

class QDialog;
class QWidget;

// Every message box and modal dialog of the program goes through here, so that tests can
// answer them without a window ever blocking.
namespace Dialogs {

struct MessageRequest
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString caption;
    QString text;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

QMessageBox::StandardButton message(QWidget* parent, const MessageRequest& request);
// The box message() runs, built but not shown; the caller owns it. For checking how it lays out.
QMessageBox* createMessageBox(QWidget* parent, const MessageRequest& request);

// Modal error box with a single OK, as the application's error handler shows it.
void error(QWidget* parent, const QString& caption, const QString& text);
void warning(QWidget* parent, const QString& caption, const QString& text);
// OK and Cancel with Cancel as the default; true for OK.
bool confirm(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text);

// Runs a dialog modally and gives its result code.
int execModal(QDialog* dialog);

// ---- for tests ----
// In automatic mode nothing is shown modally: a message gives the next queued answer, or its
// default button (OK when it has none); a dialog is shown, handed to the modal handler, and
// closed with the handler's result (Rejected without a handler).
void setAutomatic(bool on);
void queueAnswer(QMessageBox::StandardButton answer);
void setModalHandler(std::function<int(QDialog*)> handler);
// Runs while a message waits for its automatic answer: what the user might do meanwhile.
void setMessageHook(std::function<void(const MessageRequest&)> hook);
QList<MessageRequest> takeMessages();
int takeModalCount();
void resetForTest();

} // namespace Dialogs
