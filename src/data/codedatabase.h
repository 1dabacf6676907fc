#pragma once

#include "sqlitedatabase.h"

#include <QDate>
#include <QIcon>
#include <QList>
#include <QString>
#include <memory>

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
    // The 16×16 pictures of the code lists and their menus; picture 3 marks an attachment.
    const QList<QIcon>& smallIcons() const { return m_smallIcons; }

    bool settingEnabled(const QString& myField);
    void setSetting(const QString& myField, const QString& myValue);

    // Codes that use a reference entry; ids and counts are 64-bit, as SQLite's integers are.
    qint64 brandCodeCount(qint64 id_brand);
    qint64 bearingTypeCodeCount(qint64 id_product_type);
    qint64 categoryCodeCount(qint64 id_suffix_type);
    qint64 sourceCodeCount(qint64 id_suffix_origin);

    QString brandName(int id_brand);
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
    static void checkDescriptionKey(const QString& iniPath);
    static bool isPlainDatabase(const QString& fileName);
    // Refuses a file that carries anything but plain tables and indexes, or lacks one of ours.
    void checkSchema();
    QString textOf(const QString& sql);
    QString textOf(const QString& sql, int id);
    qint64 countOf(const QString& sql, qint64 id);
    void loadImages();

    QList<QIcon> m_smallIcons;
    std::unique_ptr<SqliteDatabase> m_db;
};

