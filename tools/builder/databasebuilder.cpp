#include "databasebuilder.h"

#include "data/gbk.h"

#include <QHash>

namespace DatabaseBuilder {

const char* const SchemaSql = R"SQL(
CREATE TABLE t_brands (id_brand INTEGER PRIMARY KEY, brand TEXT NOT NULL UNIQUE);
CREATE TABLE t_product_type (id_product_type INTEGER PRIMARY KEY, product_type TEXT NOT NULL UNIQUE);
CREATE TABLE t_suffix_type (id_suffix_type INTEGER PRIMARY KEY, suffix_type TEXT NOT NULL UNIQUE);
CREATE TABLE t_suffix_origin (id_suffix_origin INTEGER PRIMARY KEY, suffix_origin TEXT NOT NULL UNIQUE);
CREATE TABLE t_suffixs (
    id_suffix INTEGER PRIMARY KEY,
    suffix_code TEXT NOT NULL DEFAULT '',
    descriptions TEXT NOT NULL DEFAULT '',
    id_brand INTEGER,
    position TEXT,
    id_suffix_type INTEGER,
    id_product_type INTEGER,
    id_suffix_origin INTEGER,
    note TEXT,
    image_guid TEXT,
    update_time TIMESTAMP DEFAULT NULL
);
CREATE INDEX ix_suffixs_code ON t_suffixs (suffix_code);
CREATE INDEX ix_suffixs_brand ON t_suffixs (id_brand);
CREATE INDEX ix_suffixs_suffix_type ON t_suffixs (id_suffix_type);
CREATE INDEX ix_suffixs_product_type ON t_suffixs (id_product_type);
CREATE INDEX ix_suffixs_origin ON t_suffixs (id_suffix_origin);
CREATE TABLE t_settings (settings TEXT PRIMARY KEY, value TEXT);
CREATE TABLE t_company (company_name TEXT, tel TEXT, qq TEXT, email TEXT, web TEXT);
CREATE TABLE t_version (release_date TEXT);
CREATE TABLE t_tips (id_tip INTEGER PRIMARY KEY, tips TEXT, tips_origin TEXT);
)SQL";

QByteArray passwordBytes(const QString& password)
{
    return Gbk::encode(password);
}

std::unique_ptr<SqliteDatabase> createDatabase(const QString& path, const QString& password)
{
    auto db = std::make_unique<SqliteDatabase>();
    db->setDatabaseName(path);
    db->setPassword(passwordBytes(password));
    db->create();
    db->execute(QString::fromUtf8(SchemaSql));
    return db;
}

int insertReference(SqliteDatabase& db, const QString& table, const QString& name)
{
    static const QHash<QString, QString> nameColumn {
        {QStringLiteral("t_brands"), QStringLiteral("brand")},
        {QStringLiteral("t_product_type"), QStringLiteral("product_type")},
        {QStringLiteral("t_suffix_type"), QStringLiteral("suffix_type")},
        {QStringLiteral("t_suffix_origin"), QStringLiteral("suffix_origin")},
    };
    const QString column = nameColumn.value(table);
    if (column.isEmpty())
        throw AppError(QStringLiteral("not a reference table: %1").arg(table));
    auto stmt = db.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (?);").arg(table, column));
    stmt.bindText(1, name);
    stmt.step();
    return int(db.lastInsertRowId());
}

int insertCode(SqliteDatabase& db, const CodeRow& row)
{
    auto stmt = db.prepare(QStringLiteral(
        "INSERT INTO t_suffixs (suffix_code, descriptions, id_brand, position, id_suffix_type, id_product_type, "
        "id_suffix_origin, note, image_guid) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?);"));
    stmt.bindText(1, row.code);
    stmt.bindText(2, row.descriptions);
    stmt.bindInt(3, row.brand);
    stmt.bindText(4, row.position);
    stmt.bindInt(5, row.suffixType);
    stmt.bindInt(6, row.productType);
    stmt.bindInt(7, row.origin);
    stmt.bindText(8, row.note);
    stmt.bindText(9, row.imageGuid);
    stmt.step();
    return int(db.lastInsertRowId());
}

void insertSetting(SqliteDatabase& db, const QString& key, const QString& value)
{
    auto stmt = db.prepare(QStringLiteral("INSERT INTO t_settings (settings, value) VALUES (?, ?);"));
    stmt.bindText(1, key);
    stmt.bindText(2, value);
    stmt.step();
}

const char* const FeatureSchemaSql = R"SQL(
CREATE TABLE t_feature_keys (
    feature_key TEXT PRIMARY KEY,
    feature_name TEXT NOT NULL,
    near_key TEXT,
    near_difference TEXT,
    role TEXT NOT NULL DEFAULT 'fit'
);
CREATE TABLE t_suffix_features (
    id_suffix INTEGER NOT NULL,
    feature_key TEXT NOT NULL,
    written INTEGER NOT NULL DEFAULT 1,
    PRIMARY KEY (id_suffix, feature_key)
);
)SQL";

void createFeatureTables(SqliteDatabase& db)
{
    db.execute(QString::fromUtf8(FeatureSchemaSql));
}

void insertFeatureKey(SqliteDatabase& db, const QString& key, const QString& name, const QString& nearKey,
    const QString& difference, const QString& role)
{
    auto stmt = db.prepare(QStringLiteral("INSERT INTO t_feature_keys (feature_key, feature_name, near_key, "
                                          "near_difference, role) VALUES (?, ?, ?, ?, ?);"));
    stmt.bindText(1, key);
    stmt.bindText(2, name);
    stmt.bindText(3, nearKey);
    stmt.bindText(4, difference);
    stmt.bindText(5, role);
    stmt.step();
}

void insertCodeFeature(SqliteDatabase& db, int codeId, const QString& key, bool written)
{
    auto stmt
        = db.prepare(QStringLiteral("INSERT INTO t_suffix_features (id_suffix, feature_key, written) VALUES (?, ?, ?);"));
    stmt.bindInt(1, codeId);
    stmt.bindText(2, key);
    stmt.bindInt(3, written ? 1 : 0);
    stmt.step();
}

} // namespace DatabaseBuilder
