#include "sqlitestatement.h"

#include "sqlite3_api.h"

#include <utility>

SqliteStatement::SqliteStatement(sqlite3* db, sqlite3_stmt* stmt)
    : m_db(db)
    , m_stmt(stmt)
{
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : m_db(std::exchange(other.m_db, nullptr))
    , m_stmt(std::exchange(other.m_stmt, nullptr))
    , m_hasRow(std::exchange(other.m_hasRow, false))
{
}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept
{
    if (this != &other) {
        if (m_stmt)
            sqlite3_finalize(m_stmt);
        m_db = std::exchange(other.m_db, nullptr);
        m_stmt = std::exchange(other.m_stmt, nullptr);
        m_hasRow = std::exchange(other.m_hasRow, false);
    }
    return *this;
}

SqliteStatement::~SqliteStatement()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

void SqliteStatement::check(int rc) const
{
    if (rc != SQLITE_OK)
        throw SqliteError(rc, sqliteErrorText(m_db, rc));
}

void SqliteStatement::bindInt(int index, int value)
{
    check(sqlite3_bind_int(m_stmt, index, value));
}

void SqliteStatement::bindInt64(int index, qint64 value)
{
    check(sqlite3_bind_int64(m_stmt, index, value));
}

void SqliteStatement::bindText(int index, const QString& value)
{
    // A null QString would bind as SQL NULL; the program always means a text.
    static const char16_t empty[] = u"";
    const void* data = value.isNull() ? static_cast<const void*>(empty) : static_cast<const void*>(value.utf16());
    check(sqlite3_bind_text16(m_stmt, index, data, int(value.size() * 2), SQLITE_TRANSIENT));
}

void SqliteStatement::bindNull(int index)
{
    check(sqlite3_bind_null(m_stmt, index));
}

int SqliteStatement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) {
        m_hasRow = true;
        return SQLITE_ROW;
    }
    m_hasRow = false;
    if (rc == SQLITE_DONE)
        return SQLITE_DONE;
    throw SqliteError(rc, sqliteErrorText(m_db, rc));
}

void SqliteStatement::reset()
{
    m_hasRow = false;
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

int SqliteStatement::columnInt(int index) const
{
    return hasRow() ? sqlite3_column_int(m_stmt, index) : 0;
}

qint64 SqliteStatement::columnInt64(int index) const
{
    return hasRow() ? sqlite3_column_int64(m_stmt, index) : 0;
}

QString SqliteStatement::columnText(int index) const
{
    if (!hasRow())
        return QString();
    const auto* text = static_cast<const QChar*>(sqlite3_column_text16(m_stmt, index));
    if (!text)
        return QString();
    return QString(text, sqlite3_column_bytes16(m_stmt, index) / 2);
}

QByteArrayView SqliteStatement::columnUtf8(int index) const
{
    if (!hasRow())
        return {};
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, index));
    if (!text)
        return {};
    return QByteArrayView(text, sqlite3_column_bytes(m_stmt, index));
}

bool SqliteStatement::columnIsNull(int index) const
{
    return !hasRow() || sqlite3_column_type(m_stmt, index) == SQLITE_NULL;
}

int SqliteStatement::columnCount() const
{
    return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}
