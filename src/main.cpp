#include "ui/application.h"
#include "app/startup.h"

int main(int argc, char** argv)
{
    KelvarionApplication app(argc, argv);
    return runKelvarion(app);
}
