#pragma once

#include "sqlite3db.h"

#include <QDate>
#include <QIcon>
#include <QList>
#include <QString>
#include <memory>

// The data module: owns the one database connection and the small queries every page shares.
class TDM
{
public:
    // Opens <directory>/Kelvarion.db with the password unwrapped from <directory>/deployment.ini.
    // Throws on any failure; the caller reports it as a start-up failure.
    explicit TDM(const QString& directory);
    ~TDM();
    TDM(const TDM&) = delete;
    TDM& operator=(const TDM&) = delete;

    static constexpr const char* DatabaseFileName = "Kelvarion.db";
    static const QStringList& RequiredTables();

    QList<QIcon> il16;
    std::unique_ptr<Sqlite3Database> FDB;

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
extern TDM* DM;
