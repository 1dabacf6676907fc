#pragma once

#include <QApplication>

// The application object. Its notify() is the one place where an error that leaves an event
// handler is caught: the message is shown in a box and the program goes on.
class Application : public QApplication
{
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    static constexpr const char* Title = "Kelvarion";
    // Shows an error the way the application's handler does.
    static void showError(const std::exception& error);
    static void showUnknownError();
};
