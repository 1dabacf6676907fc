#pragma once

#include "errors.h"
#include "sqlitestatement.h"
#include "sqlitetransaction.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

struct sqlite3;

// One Chinese line that tells the user what is wrong with the database file, chosen by SQLite's
// (extended) result code: locked, read-only, disk full, damaged, cannot be opened. Empty for
// failures that are not about the file, such as a bad statement or a broken constraint.
QString sqliteFileCause(int extendedCode, const QString& fileName);
// The message of a failure: the cause line, when there is one, above the library's own text.
QString sqliteFailureMessage(int extendedCode, const QString& fileName, const QString& libraryText);

// One row of the file's schema table.
struct SqliteSchemaObject
{
    QString type; // table, index, view, trigger
    QString name;
    QString table;
    qint64 rootPage = 0; // 0 for what has no b-tree of its own: views, triggers, virtual tables
    QString sql;
};

// One connection to an encrypted database file.
class SqliteDatabase
{
public:
    SqliteDatabase();
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    void setDatabaseName(const QString& fileName) { m_name = fileName; }
    QString databaseName() const { return m_name; }
    // 8-bit password bytes, handed to the cipher with their exact length. Wiped on Close.
    void setPassword(const QByteArray& password);

    // Read-write; never creates the file and opens nothing but a regular file (a pipe or a
    // device would block the first read for good). Confirms the key by reading the schema, so a
    // wrong password or a file that is no database fails here and not at a later query.
    void open();
    // Creates a new, empty encrypted file (the data builder's only way in); fails if it exists.
    void create();
    void close();
    bool isOpen() const { return m_db != nullptr; }
    // A second, unopened connection to the same file with the same key, for work on another thread.
    std::unique_ptr<SqliteDatabase> sibling() const;

    SqliteStatement prepare(const QString& sql);
    void execute(const QString& sql); // one or more statements without results

    void beginTransaction(); // deferred
    void commit();
    void rollback();
    qint64 lastInsertRowId() const;
    // Rows changed, inserted or deleted by the most recent statement on this connection.
    int changes() const;

    QList<SqliteSchemaObject> schemaObjects();
    sqlite3* handle() const { return m_db; }

private:
    void openWithFlags(int flags);
    void applyKey();
    [[noreturn]] void fail(int rc) const;
    [[noreturn]] void failToOpen(int rc, const QString& libraryText) const;

    QString m_name;
    QByteArray m_password;
    sqlite3* m_db = nullptr;
};

