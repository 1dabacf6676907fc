#include "benchdatabase.h"
#include "samplebuilder.h"

#include "data/deploymentsettings.h"
#include "data/errors.h"
#include "data/codedatabase.h"
#include "databasebuilder.h"
#include "protect.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTextStream>
#include <cstdio>

namespace BenchDatabase {

namespace {

    // No Q, R, S or X: only the two marked families can match the two search keys.
    const QString Alphabet = QStringLiteral("ABCDEFGHJKLMNPTUVWYZ0123456789-");

    QString randomTail(QRandomGenerator& random, int minLength, int maxLength)
    {
        const int length = minLength + int(random.bounded(maxLength - minLength + 1));
        QString text;
        for (int k = 0; k < length; ++k)
            text += Alphabet.at(int(random.bounded(Alphabet.size())));
        return text;
    }

    // The explanation column of the sample data's code files.
    QStringList sampleExplanations(const QString& sampleDir)
    {
        QStringList texts;
        for (const QString& path : SampleBuilder::codeFiles(sampleDir)) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
                throw AppError(QStringLiteral("cannot read %1").arg(file.fileName()));
            QTextStream in(&file);
            in.readLine(); // header
            while (!in.atEnd()) {
                const QStringList fields = in.readLine().split(QLatin1Char('\t'));
                if (fields.size() >= 7 && !fields.at(6).isEmpty())
                    texts << fields.at(6);
            }
        }
        if (texts.isEmpty())
            throw AppError(QStringLiteral("no explanations in %1").arg(sampleDir));
        return texts;
    }

    void build(const QString& directory, const QString& sampleDir)
    {
        const Protect::KeyMaterial keys = Protect::KeyMaterial::random();
        Deployment::save(QDir(directory).filePath(QLatin1String(Deployment::FileName)), keys.wrap());
        auto db = DatabaseBuilder::createDatabase(
            QDir(directory).filePath(QLatin1String(CodeDatabase::DatabaseFileName)), keys.databasePassword);

        // Each sample text is protected once; the codes take them at random, which keeps the
        // sample's distribution of lengths.
        QStringList explanations;
        for (const QString& plain : sampleExplanations(sampleDir))
            explanations << Protect::encryptText(plain, keys.descriptionKey, AesKeyType::Bits256);

        QRandomGenerator random(20240601);
        db->beginTransaction();
        DatabaseBuilder::insertSetting(*db, QStringLiteral("PROMPT_BEFORE_EXIT"), QStringLiteral("0"));
        DatabaseBuilder::insertSetting(*db, QStringLiteral("PROMPT_UPDATE_DATABASE"), QStringLiteral("0"));
        DatabaseBuilder::insertSetting(*db, QStringLiteral("OPEN_QUERY_FORM_FIRST"), QStringLiteral("-1"));
        db->execute(QStringLiteral("INSERT INTO t_company VALUES ('出版者', '0571-88000000', '800012345', "
                                   "'bench@example.com', 'https://example.com');"));
        db->execute(QStringLiteral("INSERT INTO t_version VALUES ('%1');")
                        .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
        db->execute(QStringLiteral("INSERT INTO t_tips (tips, tips_origin) VALUES ('学而时习之。', '论语');"));
        insertReferences(*db, BrandCount);
        for (int n = 1; n <= CodeCount; ++n) {
            const QString& descriptions = explanations.at(int(random.bounded(explanations.size())));
            DatabaseBuilder::insertCode(*db, rowFor(n, random, BrandCount, descriptions));
        }
        db->commit();
        db->close();
    }

} // namespace

DatabaseBuilder::CodeRow rowFor(int n, QRandomGenerator& random, int brands, const QString& descriptions)
{
    DatabaseBuilder::CodeRow row;
    if (n % 100 == 0)
        row.code = randomTail(random, 0, 2) + QLatin1String(SmallKey) + randomTail(random, 1, 3);
    else if (n % 4 == 1)
        row.code = randomTail(random, 0, 2) + QLatin1String(LargeKey) + randomTail(random, 1, 3);
    else
        row.code = randomTail(random, 2, 6);
    row.descriptions = descriptions;
    row.brand = 1 + int(random.bounded(brands));
    row.position = n % 10 == 0 ? QStringLiteral("前缀") : QStringLiteral("后缀");
    row.suffixType = 1 + int(random.bounded(SuffixTypeCount));
    row.productType = 1 + int(random.bounded(ProductTypeCount));
    row.origin = 1 + int(random.bounded(OriginCount));
    if (n % 97 == 0)
        row.imageGuid = QStringLiteral("00000000-0000-0000-0000-%1").arg(n, 12, 10, QLatin1Char('0'));
    return row;
}

void insertReferences(SqliteDatabase& db, int brands)
{
    const struct
    {
        const char* table;
        const char* prefix;
        int count;
    } references[] = { { "t_brands", "品牌", brands }, { "t_product_type", "轴承类型", ProductTypeCount },
        { "t_suffix_type", "代码分类", SuffixTypeCount }, { "t_suffix_origin", "资料来源", OriginCount } };
    for (const auto& r : references) {
        for (int k = 1; k <= r.count; ++k)
            DatabaseBuilder::insertReference(
                db, QString::fromLatin1(r.table), QString::fromUtf8(r.prefix) + QString::number(k));
    }
}

QString ensure(const QString& sampleDir)
{
    const QString folder = QDir(QDir::tempPath()).filePath(QLatin1String(Version));
    if (QFile::exists(QDir(folder).filePath(QLatin1String(CodeDatabase::DatabaseFileName))))
        return folder;
    // Built aside and renamed when complete, so an interrupted build is never taken for the cache.
    const QString part = folder + QStringLiteral(".part-%1").arg(QCoreApplication::applicationPid());
    QDir(part).removeRecursively();
    QDir().mkpath(part);
    std::printf("building %d codes in %s (once) ...\n", CodeCount, qPrintable(folder));
    std::fflush(stdout);
    QElapsedTimer timer;
    timer.start();
    build(part, sampleDir);
    QDir(folder).removeRecursively();
    if (!QDir().rename(part, folder))
        throw AppError(QStringLiteral("cannot rename %1 to %2").arg(part, folder));
    std::printf("built in %.1f s\n", timer.elapsed() / 1000.0);
    return folder;
}

} // namespace BenchDatabase
