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
    static const QStringList& RequiredTables();

    QList<QIcon> il16;
    std::unique_ptr<SqliteDatabase> FDB;

    bool ReadGeneralSetings(const QString& myField);
    void UpdateGeneralSetings(const QString& myField, const QString& myValue);

    int ReturnBrandSuffixCount(int id_brand);
    int ReturnProductTypeCount(int id_product_type);
    int ReturnSuffixTypeCount(int id_suffix_type);
    int ReturnSuffixOriginCount(int id_suffix_origin);

    QString ReturnSuffixBarnd(int id_brand);
    QString ReturnProductType(int id_product_type);
    QString ReturnSuffixType(int id_suffix_type);
    QString ReturnSuffixOigin(int id_suffix_origin);

    QString ReturnCompanyName();
    QString ReturnTel();
    QString ReturnQQNo();
    QString ReturnEmail();
    QString ReturnWeb();
    QString ReturnDBVer();
    QString ReturnDBVer2();

    void DelImageGuid(qint64 IDSuffix);

    static QDate ConvertDate(const QString& text);
    static QString GenerateGuid();
    // The Boolean reading of a stored setting value.
    static bool SettingToBool(const QString& text);

private:
    static QString badPasswordText(const QString& iniPath);
    static bool isPlainDatabase(const QString& fileName);
    // Refuses a file that carries anything but plain tables and indexes, or lacks one of ours.
    void checkSchema();
    QString textOf(const QString& sql);
    QString textOf(const QString& sql, int id);
    int countOf(const QString& sql, int id);
    void loadImages();
};

// The one data module of the running program.
extern CodeDatabase* DM;
