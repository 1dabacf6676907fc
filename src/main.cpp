#include "app/commandline.h"
#include "app/startup.h"
#include "data/apppaths.h"
#include "ui/application.h"

#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Decoding from a script opens no window and needs no display; the data module's icons
    // still want a GUI application, so it gets one without a screen.
    if (CommandLine::isDecodeCommand(arguments)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "minimal");
        QGuiApplication app(argc, argv);
        QTextStream in(stdin), out(stdout), err(stderr);
        return CommandLine::runDecode(app.arguments().mid(1), AppPaths::baseDir(), in, out, err);
    }
    Application app(argc, argv);
    return runKelvarion(app);
}
