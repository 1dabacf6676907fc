#pragma once

#include "data/sqlitedatabase.h"
#include "protect.h"

#include <QString>
#include <memory>

// Creates encrypted databases in the program's layout: the sample data builder and the test
// fixtures both go through here.
namespace DatabaseBuilder {

extern const char* const SchemaSql;

// The password bytes exactly as the program hands them to the cipher.
QByteArray passwordBytes(const QString& password);

// A new encrypted file with all tables; given back open. Fails if the file exists.
std::unique_ptr<SqliteDatabase> createDatabase(const QString& path, const QString& password);

// Inserts a reference name (table is one of the four reference tables) and gives its key.
int insertReference(SqliteDatabase& db, const QString& table, const QString& name);

struct CodeRow
{
    QString code;
    QString descriptions; // stored as given (already protected, or plain for some tests)
    int brand = 0;
    QString position;
    int suffixType = 0;
    int productType = 0;
    int origin = 0;
    QString note;
    QString imageGuid;
};
int insertCode(SqliteDatabase& db, const CodeRow& row);

void insertSetting(SqliteDatabase& db, const QString& key, const QString& value);

// The feature keys that say what a code means independent of its maker, and which codes carry
// them: two plain tables beside the program's own.
extern const char* const FeatureSchemaSql;
void createFeatureTables(SqliteDatabase& db);
// role: what a missing counterpart does to an equivalent (fit, secondary, normal, implicit).
void insertFeatureKey(SqliteDatabase& db, const QString& key, const QString& name, const QString& nearKey,
    const QString& difference, const QString& role);
// written: the code is used when a designation is written for its brand (not only when read).
void insertCodeFeature(SqliteDatabase& db, int codeId, const QString& key, bool written);

} // namespace DatabaseBuilder
