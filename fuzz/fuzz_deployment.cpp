// The deployment-file reader: whatever lies in deployment.ini, loading it either gives the
// three values or an error with a message, and unwrapping what it gave never does worse.

#include "data/deploymentsettings.h"
#include "data/errors.h"
#include "data/protectedtext.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QTemporaryDir* workDir = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    workDir = new QTemporaryDir;
    if (!workDir->isValid())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = workDir->filePath(QStringLiteral("deployment.ini"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), qsizetype(size));
    }
    DeploymentSettings values;
    try {
        values = Deployment::load(path);
    } catch (const AppError& error) {
        if (error.message().isEmpty())
            std::abort(); // the user must be told something
        return 0;
    }
    if (!values.isComplete())
        std::abort(); // load() promised all three
    try {
        unwrapConstant(values.wrappedDatabasePassword, values);
    } catch (const AppError&) {
    }
    // Whatever key the file unwraps to, an explanation protected with it opens again unchanged.
    const QString plain = QStringLiteral("两侧带金属防尘盖。");
    QString opened;
    try {
        opened = decryptDescription(encryptDescription(plain, values), values);
    } catch (const AppError&) {
        return 0; // the key itself did not unwrap
    }
    if (opened != plain)
        std::abort();
    return 0;
}
