#include "app/commandline.h"
#include "app/startup.h"
#include "data/apppaths.h"
#include "ui/application.h"

#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Decoding from a script opens no window and needs no display; the data module's icons
    // still want a GUI application, so it gets one without a screen.
    if (CommandLine::isDecodeCommand(arguments) || CommandLine::isEquivalentsCommand(arguments)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "minimal");
        QGuiApplication app(argc, argv);
#ifdef Q_OS_WIN
        // A console shows bytes in its own code page (936 on Chinese Windows); we speak UTF-8.
        // Files and pipes get UTF-8 as they are.
        if (GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_CHAR)
            SetConsoleOutputCP(CP_UTF8);
        if (GetFileType(GetStdHandle(STD_INPUT_HANDLE)) == FILE_TYPE_CHAR)
            SetConsoleCP(CP_UTF8);
#endif
        QTextStream in(stdin), out(stdout), err(stderr);
        if (CommandLine::isEquivalentsCommand(arguments))
            return CommandLine::runEquivalents(app.arguments().mid(1), AppPaths::baseDir(), in, out, err);
        return CommandLine::runDecode(app.arguments().mid(1), AppPaths::baseDir(), in, out, err);
    }
    Application app(argc, argv);
    return runKelvarion(app);
}
