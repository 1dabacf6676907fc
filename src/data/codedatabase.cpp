#include "codedatabase.h"

#include "aescipher.h"
#include "errors.h"
#include "gbk.h"
#include "protectedtext.h"
#include "sqlite3_api.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>
#include <optional>

const QStringList& CodeDatabase::requiredTables()
{
    static const QStringList tables {
        QStringLiteral("t_suffixs"),
        QStringLiteral("t_brands"),
        QStringLiteral("t_product_type"),
        QStringLiteral("t_suffix_type"),
        QStringLiteral("t_suffix_origin"),
        QStringLiteral("t_settings"),
        QStringLiteral("t_company"),
        QStringLiteral("t_version"),
        QStringLiteral("t_tips"),
    };
    return tables;
}

CodeDatabase::CodeDatabase(const QString& directory)
{
    m_db = std::make_unique<SqliteDatabase>();
    m_db->setDatabaseName(QDir(directory).filePath(QLatin1String(DatabaseFileName)));

    const QString iniPath = QDir(directory).filePath(QLatin1String(Deployment::FileName));
    m_keys = Deployment::load(iniPath);
    QString password;
    try {
        password = unwrapConstant(m_keys.wrappedDatabasePassword, m_keys);
    } catch (const AppError& error) {
        throw AppError(badPasswordText(iniPath) + QChar(u'\r') + error.message());
    }
    // Without a password the file would be opened as a plain, unencrypted database.
    if (password.isEmpty())
        throw AppError(badPasswordText(iniPath));
    checkDescriptionKey(iniPath);
    // The cipher takes 8-bit bytes in the Chinese ANSI code page.
    QByteArray bytes = Gbk::encode(password);
    password.fill(QChar(u'\0'));
    m_db->setPassword(bytes);
    wipeKeyBytes(bytes);

    try {
        m_db->open();
    } catch (const SqliteError& error) {
        if (error.code() == SQLITE_NOTADB && isPlainDatabase(m_db->databaseName()))
            throw AppError(QStringLiteral("数据文件 %1 没有加密，不是本程序的数据文件。")
                               .arg(QDir::toNativeSeparators(m_db->databaseName()))
                + QChar(u'\r') + error.message().section(QChar(u'\r'), -1));
        throw;
    }
    checkSchema();
}

bool CodeDatabase::isPlainDatabase(const QString& fileName)
{
    // An unencrypted file starts with the library's own header text; ours start with random bytes.
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3", 16);
}

void CodeDatabase::checkDescriptionKey(const QString& iniPath) const
{
    // A key that does not unwrap would open every explanation as garbage, and an editor saving
    // garbage back would destroy the text it stood for.
    const std::optional<QString> key
        = openProtectedTextStrictly(m_keys.wrappedDescriptionKey, m_keys.masterKeyText, AesKeyType::Bits192);
    const bool printable = key && !key->isEmpty()
        && std::all_of(key->cbegin(), key->cend(), [](QChar c) { return c.isPrint(); });
    if (!printable)
        throw AppError(QStringLiteral("部署文件 %1 中的 WrappedDescriptionKey 无法解出说明密钥。")
                           .arg(QDir::toNativeSeparators(iniPath)));
}

QString CodeDatabase::badPasswordText(const QString& iniPath)
{
    return QStringLiteral("部署文件 %1 中的 wrappedDatabasePassword 无法解出数据库密码。")
        .arg(QDir::toNativeSeparators(iniPath));
}

void CodeDatabase::checkSchema()
{
    // The file is data, never code: a trigger, a view or a virtual table would run statements
    // or library code of the file's own choosing when our statements touch it. Other plain
    // tables and indexes are inert, since nothing here reads them.
    const QString file = QDir::toNativeSeparators(m_db->databaseName());
    QStringList present;
    for (const SqliteSchemaObject& object : m_db->schemaObjects()) {
        QString refused;
        if (object.type == QLatin1String("trigger"))
            refused = QStringLiteral("触发器");
        else if (object.type == QLatin1String("view"))
            refused = QStringLiteral("视图");
        else if (object.type == QLatin1String("table") && object.rootPage == 0)
            refused = QStringLiteral("虚拟表");
        else if (object.type != QLatin1String("table") && object.type != QLatin1String("index"))
            refused = QStringLiteral("未知对象（%1）").arg(object.type);
        if (!refused.isEmpty())
            throw AppError(QStringLiteral("数据文件 %1 含有%2“%3”，程序不打开带有可执行内容的数据文件。")
                               .arg(file, refused, object.name));
        if (object.type == QLatin1String("table"))
            present << object.name;
    }
    if (present.isEmpty())
        throw AppError(QStringLiteral("数据文件 %1 中没有任何数据表（空文件或已损坏）。").arg(file));
    // Every page reads its own tables; a file without one of them is not the file we shipped.
    for (const QString& table : requiredTables()) {
        if (!present.contains(table, Qt::CaseInsensitive))
            throw AppError(QStringLiteral("数据文件 %1 缺少数据表 %2。").arg(file, table));
    }
}

CodeDatabase::~CodeDatabase()
{
    if (m_db)
        m_db->close();
}

QString CodeDatabase::textOf(const QString& sql)
{
    auto stmt = m_db->prepare(sql);
    stmt.step();
    return stmt.columnText(0);
}

QString CodeDatabase::textOf(const QString& sql, int id)
{
    auto stmt = m_db->prepare(sql);
    stmt.bindInt(1, id);
    stmt.step();
    return stmt.columnText(0);
}

qint64 CodeDatabase::countOf(const QString& sql, qint64 id)
{
    auto stmt = m_db->prepare(sql);
    stmt.bindInt64(1, id);
    stmt.step();
    return stmt.columnInt64(0);
}

bool CodeDatabase::settingToBool(const QString& text)
{
    bool isNumber = false;
    const double number = QLocale::c().toDouble(text, &isNumber);
    if (isNumber)
        return number != 0.0;
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    throw ConversionError(QStringLiteral("“%1”不是有效的布尔值").arg(text));
}

bool CodeDatabase::settingEnabled(const QString& myField)
{
    auto stmt = m_db->prepare(QStringLiteral("SELECT value FROM t_settings WHERE settings=?;"));
    stmt.bindText(1, myField);
    stmt.step();
    return settingToBool(stmt.columnText(0));
}

void CodeDatabase::setSetting(const QString& myField, const QString& myValue)
{
    SqliteTransaction transaction(*m_db);
    {
        auto stmt = m_db->prepare(QStringLiteral("UPDATE t_settings SET VALUE=? WHERE settings=?;"));
        stmt.bindText(1, myValue);
        stmt.bindText(2, myField);
        stmt.step();
    }
    transaction.commit();
}

qint64 CodeDatabase::brandCodeCount(qint64 id_brand)
{
    return countOf(QStringLiteral("SELECT COUNT(*) FROM t_suffixs WHERE  id_brand =? ;"), id_brand);
}

qint64 CodeDatabase::bearingTypeCodeCount(qint64 id_product_type)
{
    return countOf(QStringLiteral("SELECT COUNT(*) FROM t_suffixs WHERE  id_product_type =? ;"), id_product_type);
}

qint64 CodeDatabase::categoryCodeCount(qint64 id_suffix_type)
{
    return countOf(QStringLiteral("SELECT COUNT(*) FROM t_suffixs WHERE  id_suffix_type =? ;"), id_suffix_type);
}

qint64 CodeDatabase::sourceCodeCount(qint64 id_suffix_origin)
{
    return countOf(QStringLiteral("SELECT COUNT(*) FROM t_suffixs WHERE  id_suffix_origin =? ;"), id_suffix_origin);
}

QString CodeDatabase::brandName(int id_brand)
{
    return textOf(QStringLiteral("SELECT brand FROM t_brands WHERE id_brand = ?;"), id_brand);
}

QList<BrandEntry> CodeDatabase::readBrands(SqliteDatabase& db)
{
    QList<BrandEntry> brands;
    auto stmt = db.prepare(QStringLiteral(R"(SELECT "id_brand", "brand" FROM "t_brands" Order BY brand)"));
    while (stmt.step() == SqliteRowAvailable)
        brands.append({ stmt.columnInt64(0), stmt.columnText(1) });
    return brands;
}

std::optional<BrandEntry> CodeDatabase::findBrand(const QList<BrandEntry>& brands, const QString& name)
{
    const QString wanted = name.trimmed();
    for (const BrandEntry& brand : brands) {
        if (brand.name.trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return brand;
    }
    return std::nullopt;
}

QString CodeDatabase::bearingTypeName(int id_product_type)
{
    return textOf(
        QStringLiteral("SELECT product_type FROM t_product_type WHERE id_product_type = ?;"), id_product_type);
}

QString CodeDatabase::categoryName(int id_suffix_type)
{
    return textOf(QStringLiteral("SELECT suffix_type FROM t_suffix_type WHERE id_suffix_type = ?;"), id_suffix_type);
}

QString CodeDatabase::sourceName(int id_suffix_origin)
{
    return textOf(
        QStringLiteral("SELECT Suffix_origin FROM t_suffix_origin WHERE id_suffix_origin = ?;"), id_suffix_origin);
}

QString CodeDatabase::companyName()
{
    return textOf(QStringLiteral("select company_name from t_company limit 1"));
}

QString CodeDatabase::phone()
{
    return textOf(QStringLiteral("select tel from t_company limit 1"));
}

QString CodeDatabase::qqNumber()
{
    return textOf(QStringLiteral("select qq from t_company limit 1"));
}

QString CodeDatabase::email()
{
    return textOf(QStringLiteral("select email from t_company limit 1"));
}

QString CodeDatabase::website()
{
    return textOf(QStringLiteral("select web from t_company limit 1"));
}

QString CodeDatabase::releaseDate()
{
    return textOf(QStringLiteral("SELECT release_date FROM t_version LIMIT 1;"));
}

QString CodeDatabase::lastUpdateTime()
{
    return textOf(
        QStringLiteral("SELECT datetime(update_time,'localtime') FROM t_suffixs order by update_time DESC LIMIT 1;"));
}

void CodeDatabase::clearImageGuid(qint64 idSuffix)
{
    SqliteTransaction transaction(*m_db);
    {
        auto stmt = m_db->prepare(QStringLiteral("UPDATE t_suffixs SET image_guid=? WHERE id_suffix=?;"));
        stmt.bindText(1, QStringLiteral(""));
        stmt.bindInt64(2, idSuffix);
        stmt.step();
    }
    transaction.commit();
}

QDate CodeDatabase::parseDate(const QString& text)
{
    // Year, month, day in that order whatever the locale says; "/" may stand for "-".
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{4})[-/]([0-9]{1,2})[-/]([0-9]{1,2})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (match.hasMatch()) {
        const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
        if (date.isValid())
            return date;
    }
    throw ConversionError(QStringLiteral("“%1”不是有效的日期").arg(text));
}

QString CodeDatabase::newGuid()
{
    const QUuid uuid = QUuid::createUuid();
    if (uuid.isNull())
        return QString();
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}
