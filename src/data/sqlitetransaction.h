#pragma once

class SqliteDatabase;

// Transaction that rolls back unless committed; a failed commit rolls back too.
class SqliteTransaction
{
public:
    // Immediate takes the write lock at once, so what the transaction reads before it writes
    // cannot be changed by another program in between.
    enum class Mode { Deferred, Immediate };
    explicit SqliteTransaction(SqliteDatabase& db, Mode mode = Mode::Deferred);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;
    void commit();

private:
    SqliteDatabase& m_db;
    bool m_open = true;
};
