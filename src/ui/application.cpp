#include "application.h"

#include "data/errors.h"
#include "dialogs.h"

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv)
{
    setApplicationName(QLatin1String(Title));
    // No display name: the platform would append it to every window title, and the main
    // window's caption names the program already.
    setOrganizationName(QStringLiteral("Tarnwick"));
}

void Application::showError(const std::exception& error)
{
    const auto* appError = dynamic_cast<const AppError*>(&error);
    const QString text = appError ? appError->message() : QString::fromLocal8Bit(error.what());
    Dialogs::error(activeWindow(), QLatin1String(Title), text);
}

void Application::showUnknownError()
{
    Dialogs::error(activeWindow(), QLatin1String(Title), QStringLiteral("未知错误"));
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        showError(error);
    } catch (...) {
        showUnknownError();
    }
    return false;
}
