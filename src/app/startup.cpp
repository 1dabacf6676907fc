#include "startup.h"

#include "data/apppaths.h"
#include "data/fromDM.h"
#include "data/resources.h"
#include "formMain.h"
#include "ui/application.h"
#include "ui/dialogs.h"
#include "ui/fonts.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

std::unique_ptr<TDM> openDataModule(const QString& directory)
{
    try {
        return std::make_unique<TDM>(directory);
    } catch (...) {
        // Whatever went wrong, the user is told the same: the data files are damaged or missing.
        Dialogs::message(nullptr,
            { QMessageBox::Critical, QLatin1String(KelvarionApplication::Title),
                QStringLiteral("程序启动出错，数据文件损坏或丢失！"), QMessageBox::Ok, QMessageBox::Ok });
        return nullptr;
    }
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
    std::unique_ptr<TDM> dataModule = openDataModule(AppPaths::baseDir());
    if (!dataModule)
        return 1;
    DM = dataModule.get();
    int result = 0;
    {
        TfrmKelvarionMain mainWindow;
        mainWindow.show();
        result = app.exec();
    }
    DM = nullptr;
    dataModule.reset();
    return result;
}
