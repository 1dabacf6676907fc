#pragma once

#include "errors.h"

#include <QByteArrayView>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

inline constexpr int SqliteRowAvailable = 100; // what step() answers while a row is there

// One prepared statement. Move-only; finalised when it goes out of scope, on every path.
class SqliteStatement
{
public:
    SqliteStatement() = default;
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    ~SqliteStatement();

    // Parameters are numbered from 1.
    void bindInt(int index, int value);
    void bindInt64(int index, qint64 value);
    void bindText(int index, const QString& value);
    void bindNull(int index);

    // 100 while a row is available, 101 when done; any error throws SqliteError.
    int step();
    void reset();

    // Columns are numbered from 0. Without a current row these give 0 or the empty text.
    int columnInt(int index) const;
    qint64 columnInt64(int index) const;
    QString columnText(int index) const;
    // The stored text as SQLite keeps it (UTF-8), for columns read in bulk without a conversion
    // or a copy; valid until the statement steps again.
    QByteArrayView columnUtf8(int index) const;
    bool columnIsNull(int index) const;
    int columnCount() const;

private:
    friend class SqliteDatabase;
    SqliteStatement(sqlite3* db, sqlite3_stmt* stmt);
    void check(int rc) const;
    bool hasRow() const { return m_stmt && m_hasRow; }

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    bool m_hasRow = false;
};
