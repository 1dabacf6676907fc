#pragma once

#include "app/startup.h"
#include "ui/application.h"
#include "ui/dialogs.h"

#include <QTest>

// GUI tests run inside the program's own application object, so errors reach its handler,
// and with dialogs answered automatically, so no modal window can block a run.
#define KELVARION_TEST_MAIN(TestClass)                                                                                 \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        Application app(argc, argv);                                                                          \
        prepareApplication(app);                                                                                       \
        Dialogs::setAutomatic(true);                                                                                   \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        TestClass tc;                                                                                                  \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }
