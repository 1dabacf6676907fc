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
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

// The data module, or why it did not open: the box that says so belongs to the main thread.
struct Opened
{
    std::unique_ptr<CodeDatabase> module;
    QString cause;
};

Opened openQuietly(const QString& directory)
{
    Opened opened;
    try {
        opened.module = std::make_unique<CodeDatabase>(directory);
    } catch (const AppError& error) {
        opened.cause = error.message();
    } catch (const std::exception& error) {
        opened.cause = QString::fromLocal8Bit(error.what());
    } catch (...) {
    }
    return opened;
}

std::unique_ptr<CodeDatabase> reportFailure(Opened opened)
{
    if (opened.module)
        return std::move(opened.module);
    const QString& cause = opened.cause;
    // The first line is what the user has always seen; the lines below say which file and why.
    QString text = QStringLiteral("程序启动出错，数据文件损坏或丢失！");
    if (!cause.isEmpty())
        text += QChar(u'\r') + cause;
    Dialogs::message(nullptr,
        { QMessageBox::Critical, QLatin1String(Application::Title), text, QMessageBox::Ok, QMessageBox::Ok });
    return nullptr;
}

} // namespace

std::unique_ptr<CodeDatabase> openCodeDatabase(const QString& directory)
{
    return reportFailure(openQuietly(directory));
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
    // Deriving the data file's key is most of the start; the fonts are matched meanwhile, which is
    // most of what building the window costs. Nothing else touches the module until it is back.
    QFuture<Opened> opening = QtConcurrent::run(openQuietly, AppPaths::baseDir());
    prepareApplication(app);
    Fonts::warmUp();
    std::unique_ptr<CodeDatabase> dataModule = reportFailure(opening.takeResult());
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
