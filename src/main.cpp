#include "app/commandline.h"
#include "app/startup.h"
#include "ui/application.h"

int main(int argc, char** argv)
{
    // The command line only decides which of the two runs this is; Qt reads it again, on
    // Windows from the wide command line.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (CommandLine::commandOf(arguments) != CommandLine::Command::Window)
        return CommandLine::runConsole(argc, argv);
    Application app(argc, argv);
    return runKelvarion(app);
}
