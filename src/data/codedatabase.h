#pragma once

#include "deploymentsettings.h"
#include "sqlitedatabase.h"

#include <QDate>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

// A row of t_brands.
struct BrandEntry
{
    qint64 id = 0;
    QString name;
};

// The data module: owns the one database connection and the small queries every page shares.
class CodeDatabase
{
public:
    // Opens <directory>/Kelvarion.db with the password unwrapped from <directory>/deployment.ini.
    // Throws on any failure; the caller reports it as a start-up failure.
    explicit CodeDatabase(const QString& directory);
    ~CodeDatabase();
    CodeDatabase(const CodeDatabase&) = delete;
    CodeDatabase& operator=(const CodeDatabase&) = delete;

    static constexpr const char* DatabaseFileName = "Kelvarion.db";
    static const QStringList& requiredTables();

    // The open connection every page prepares its own statements on.
    SqliteDatabase& connection() { return *m_db; }
    // The key material of the deployment.ini the file was opened with: what opens and protects
    // its explanations.
    const DeploymentSettings& keys() const { return m_keys; }

    bool settingEnabled(const QString& myField);
    void setSetting(const QString& myField, const QString& myValue);

    // Codes that use a reference entry; ids and counts are 64-bit, as SQLite's integers are.
    qint64 brandCodeCount(qint64 id_brand);
    qint64 bearingTypeCodeCount(qint64 id_product_type);
    qint64 categoryCodeCount(qint64 id_suffix_type);
    qint64 sourceCodeCount(qint64 id_suffix_origin);

    QString brandName(int id_brand);
    // Every brand, by name: what each brand drop-down lists.
    QList<BrandEntry> brands() { return readBrands(*m_db); }
    static QList<BrandEntry> readBrands(SqliteDatabase& db);
    // The brand a typed name means: blanks around either name and letter case do not count; the
    // first of `brands` that matches. None when no brand is called so.
    static std::optional<BrandEntry> findBrand(const QList<BrandEntry>& brands, const QString& name);
    QString bearingTypeName(int id_product_type);
    QString categoryName(int id_suffix_type);
    QString sourceName(int id_suffix_origin);

    QString companyName();
    QString phone();
    QString qqNumber();
    QString email();
    QString website();
    QString releaseDate();
    QString lastUpdateTime();

    void clearImageGuid(qint64 idSuffix);

    static QDate parseDate(const QString& text);
    static QString newGuid();
    // The Boolean reading of a stored setting value.
    static bool settingToBool(const QString& text);

private:
    static QString badPasswordText(const QString& iniPath);
    void checkDescriptionKey(const QString& iniPath) const;
    static bool isPlainDatabase(const QString& fileName);
    // Refuses a file that carries anything but plain tables and indexes, or lacks one of ours.
    void checkSchema();
    QString textOf(const QString& sql);
    QString textOf(const QString& sql, int id);
    qint64 countOf(const QString& sql, qint64 id);

    DeploymentSettings m_keys;
    std::unique_ptr<SqliteDatabase> m_db;
};

