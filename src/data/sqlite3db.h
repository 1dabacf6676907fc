#pragma once

#include "errors.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

struct sqlite3;
struct sqlite3_stmt;

inline constexpr int SQLITE3_ROW_AVAILABLE = 100; // what Step() answers while a row is there

// One Chinese line that tells the user what is wrong with the database file, chosen by SQLite's
// (extended) result code: locked, read-only, disk full, damaged, cannot be opened. Empty for
// failures that are not about the file, such as a bad statement or a broken constraint.
QString Sqlite3FileCause(int extendedCode, const QString& fileName);
// The message of a failure: the cause line, when there is one, above the library's own text.
QString Sqlite3FailureMessage(int extendedCode, const QString& fileName, const QString& libraryText);

// One row of the file's schema table.
struct Sqlite3SchemaObject
{
    QString type; // table, index, view, trigger
    QString name;
    QString table;
    qint64 rootPage = 0; // 0 for what has no b-tree of its own: views, triggers, virtual tables
    QString sql;
};

// One prepared statement. Move-only; finalised when it goes out of scope, on every path.
class Sqlite3Statement
{
public:
    Sqlite3Statement() = default;
    Sqlite3Statement(Sqlite3Statement&& other) noexcept;
    Sqlite3Statement& operator=(Sqlite3Statement&& other) noexcept;
    Sqlite3Statement(const Sqlite3Statement&) = delete;
    Sqlite3Statement& operator=(const Sqlite3Statement&) = delete;
    ~Sqlite3Statement();

    // Parameters are numbered from 1.
    void Bind_Int(int index, int value);
    void Bind_Int64(int index, qint64 value);
    void Bind_Str16(int index, const QString& value);
    void Bind_Null(int index);

    // 100 while a row is available, 101 when done; any error throws ESQLite3.
    int Step();
    void Reset();

    // Columns are numbered from 0. Without a current row these give 0 or the empty text.
    int Column_Int(int index) const;
    qint64 Column_Int64(int index) const;
    QString Column_Str16(int index) const;
    bool Column_IsNull(int index) const;
    int ColumnCount() const;

private:
    friend class Sqlite3Database;
    Sqlite3Statement(sqlite3* db, sqlite3_stmt* stmt);
    void check(int rc) const;
    bool hasRow() const { return m_stmt && m_hasRow; }

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    bool m_hasRow = false;
};

// One connection to an encrypted database file.
class Sqlite3Database
{
public:
    Sqlite3Database();
    ~Sqlite3Database();
    Sqlite3Database(const Sqlite3Database&) = delete;
    Sqlite3Database& operator=(const Sqlite3Database&) = delete;

    void setDatabaseName(const QString& fileName) { m_name = fileName; }
    QString DatabaseName() const { return m_name; }
    // 8-bit password bytes, handed to the cipher with their exact length. Wiped on Close.
    void setPassword(const QByteArray& password);

    // Read-write; never creates the file and opens nothing but a regular file (a pipe or a
    // device would block the first read for good). Confirms the key by reading the schema, so a
    // wrong password or a file that is no database fails here and not at a later query.
    void Open();
    // Creates a new, empty encrypted file (the data builder's only way in); fails if it exists.
    void Create();
    void Close();
    bool isOpen() const { return m_db != nullptr; }

    Sqlite3Statement Prepare16(const QString& sql);
    void Execute(const QString& sql); // one or more statements without results

    void StartTransaction(); // deferred
    void Commit();
    void Rollback();
    qint64 LastInsertRowID() const;
    // Rows changed, inserted or deleted by the most recent statement on this connection.
    int Changes() const;

    QList<Sqlite3SchemaObject> schemaObjects();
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

// Deferred transaction that rolls back unless committed; a failed commit rolls back too.
class Sqlite3Transaction
{
public:
    explicit Sqlite3Transaction(Sqlite3Database& db);
    ~Sqlite3Transaction();
    Sqlite3Transaction(const Sqlite3Transaction&) = delete;
    Sqlite3Transaction& operator=(const Sqlite3Transaction&) = delete;
    void commit();

private:
    Sqlite3Database& m_db;
    bool m_open = true;
};
