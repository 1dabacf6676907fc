#include "startup.h"

#include "data/apppaths.h"
#include "data/codedatabase.h"
#include "data/errors.h"
#include "mainwindow.h"
#include "ui/application.h"
#include "ui/dialogs.h"
#include "ui/fonts.h"
#include "ui/resources.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

std::unique_ptr<CodeDatabase> openCodeDatabase(const QString& directory)
{
    QString cause;
    try {
        return std::make_unique<CodeDatabase>(directory);
    } catch (const AppError& error) {
        cause = error.message();
    } catch (const std::exception& error) {
        cause = QString::fromLocal8Bit(error.what());
    } catch (...) {
    }
    // The first line is what the user has always seen; the lines below say which file and why.
    QString text = QStringLiteral("程序启动出错，数据文件损坏或丢失！");
    if (!cause.isEmpty())
        text += QChar(u'\r') + cause;
    Dialogs::message(nullptr,
        { QMessageBox::Critical, QLatin1String(Application::Title), text, QMessageBox::Ok, QMessageBox::Ok });
    return nullptr;
}

void prepareApplication(QApplication& app)
{
    initKelvarionResources();
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(translator);
    Fonts::installSubstitutions();
    app.setFont(Fonts::make(Fonts::SongTi, 13));
    app.setWindowIcon(QIcon(QStringLiteral(":/app.png")));
}

int runKelvarion(QApplication& app)
{
    prepareApplication(app);
    std::unique_ptr<CodeDatabase> dataModule = openCodeDatabase(AppPaths::baseDir());
    if (!dataModule)
        return 1;
    int result = 0;
    {
        MainWindow mainWindow(*dataModule);
        mainWindow.show();
        result = app.exec();
    }
    dataModule.reset();
    return result;
}
