#include "sqlite3db.h"

#include "qaes.h"
#include "sqlite3_api.h"

#include <QFileInfo>
#include <utility>

namespace {

QString messageOf(sqlite3* db, int rc)
{
    if (db)
        return QString::fromUtf8(sqlite3_errmsg(db));
    return QString::fromUtf8(sqlite3_errstr(rc));
}

} // namespace

// ---- Sqlite3Statement ----

Sqlite3Statement::Sqlite3Statement(sqlite3* db, sqlite3_stmt* stmt)
    : m_db(db)
    , m_stmt(stmt)
{
}

Sqlite3Statement::Sqlite3Statement(Sqlite3Statement&& other) noexcept
    : m_db(std::exchange(other.m_db, nullptr))
    , m_stmt(std::exchange(other.m_stmt, nullptr))
    , m_hasRow(std::exchange(other.m_hasRow, false))
{
}

Sqlite3Statement& Sqlite3Statement::operator=(Sqlite3Statement&& other) noexcept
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

Sqlite3Statement::~Sqlite3Statement()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

void Sqlite3Statement::check(int rc) const
{
    if (rc != SQLITE_OK)
        throw ESQLite3(rc, messageOf(m_db, rc));
}

void Sqlite3Statement::Bind_Int(int index, int value)
{
    check(sqlite3_bind_int(m_stmt, index, value));
}

void Sqlite3Statement::Bind_Int64(int index, qint64 value)
{
    check(sqlite3_bind_int64(m_stmt, index, value));
}

void Sqlite3Statement::Bind_Str16(int index, const QString& value)
{
    // A null QString would bind as SQL NULL; the program always means a text.
    static const char16_t empty[] = u"";
    const void* data = value.isNull() ? static_cast<const void*>(empty) : static_cast<const void*>(value.utf16());
    check(sqlite3_bind_text16(m_stmt, index, data, int(value.size() * 2), SQLITE_TRANSIENT));
}

void Sqlite3Statement::Bind_Null(int index)
{
    check(sqlite3_bind_null(m_stmt, index));
}

int Sqlite3Statement::Step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) {
        m_hasRow = true;
        return SQLITE_ROW;
    }
    m_hasRow = false;
    if (rc == SQLITE_DONE)
        return SQLITE_DONE;
    throw ESQLite3(rc, messageOf(m_db, rc));
}

void Sqlite3Statement::Reset()
{
    m_hasRow = false;
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

int Sqlite3Statement::Column_Int(int index) const
{
    return hasRow() ? sqlite3_column_int(m_stmt, index) : 0;
}

qint64 Sqlite3Statement::Column_Int64(int index) const
{
    return hasRow() ? sqlite3_column_int64(m_stmt, index) : 0;
}

QString Sqlite3Statement::Column_Str16(int index) const
{
    if (!hasRow())
        return QString();
    const auto* text = static_cast<const QChar*>(sqlite3_column_text16(m_stmt, index));
    if (!text)
        return QString();
    return QString(text, sqlite3_column_bytes16(m_stmt, index) / 2);
}

bool Sqlite3Statement::Column_IsNull(int index) const
{
    return !hasRow() || sqlite3_column_type(m_stmt, index) == SQLITE_NULL;
}

int Sqlite3Statement::ColumnCount() const
{
    return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

// ---- Sqlite3Database ----

Sqlite3Database::Sqlite3Database()
{
    sqlite3_initialize();
}

Sqlite3Database::~Sqlite3Database()
{
    Close();
    QAESWipe(m_password);
}

void Sqlite3Database::setPassword(const QByteArray& password)
{
    QAESWipe(m_password);
    m_password = password;
    m_password.detach();
}

void Sqlite3Database::fail(int rc) const
{
    throw ESQLite3(rc, messageOf(m_db, rc));
}

void Sqlite3Database::openWithFlags(int flags)
{
    Close();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(m_name.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = messageOf(db, rc);
        sqlite3_close(db);
        throw ESQLite3(rc, message);
    }
    m_db = db;
    sqlite3_busy_timeout(m_db, 3000);
    try {
        applyKey();
    } catch (...) {
        Close();
        throw;
    }
}

void Sqlite3Database::applyKey()
{
    if (m_password.isEmpty())
        return;
    const int rc = sqlite3_key(m_db, m_password.constData(), int(m_password.size()));
    if (rc != SQLITE_OK)
        fail(rc);
    // Files are kept in the 3.x page format so that both 3.x and 4.x libraries open them;
    // a 3.x library does not know this pragma and ignores it.
    Execute(QStringLiteral("PRAGMA cipher_compatibility = 3;"));
}

void Sqlite3Database::Open()
{
    openWithFlags(SQLITE_OPEN_READWRITE);
    try {
        // The cipher only notices a wrong key at the first read.
        auto stmt = Prepare16(QStringLiteral("SELECT count(*) FROM sqlite_master;"));
        stmt.Step();
    } catch (...) {
        Close();
        throw;
    }
}

void Sqlite3Database::Create()
{
    if (QFileInfo::exists(m_name))
        throw ESQLite3(SQLITE_CANTOPEN, QStringLiteral("database file already exists: %1").arg(m_name));
    openWithFlags(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

void Sqlite3Database::Close()
{
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

Sqlite3Statement Sqlite3Database::Prepare16(const QString& sql)
{
    if (!m_db)
        throw ESQLite3(SQLITE_MISUSE, QStringLiteral("database is not open"));
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare16_v2(m_db, sql.utf16(), int(sql.size() * 2), &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        fail(rc);
    }
    return Sqlite3Statement(m_db, stmt);
}

void Sqlite3Database::Execute(const QString& sql)
{
    if (!m_db)
        throw ESQLite3(SQLITE_MISUSE, QStringLiteral("database is not open"));
    char* error = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const QString message = error ? QString::fromUtf8(error) : messageOf(m_db, rc);
        sqlite3_free(error);
        throw ESQLite3(rc, message);
    }
}

void Sqlite3Database::StartTransaction()
{
    Execute(QStringLiteral("BEGIN DEFERRED TRANSACTION;"));
}

void Sqlite3Database::Commit()
{
    Execute(QStringLiteral("COMMIT TRANSACTION;"));
}

void Sqlite3Database::Rollback()
{
    Execute(QStringLiteral("ROLLBACK TRANSACTION;"));
}

qint64 Sqlite3Database::LastInsertRowID() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

int Sqlite3Database::Changes() const
{
    return m_db ? sqlite3_changes(m_db) : 0;
}

QStringList Sqlite3Database::tableNames()
{
    QStringList names;
    auto stmt = Prepare16(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table';"));
    while (stmt.Step() == SQLITE_ROW)
        names << stmt.Column_Str16(0);
    return names;
}

// ---- Sqlite3Transaction ----

Sqlite3Transaction::Sqlite3Transaction(Sqlite3Database& db)
    : m_db(db)
{
    m_db.StartTransaction();
}

Sqlite3Transaction::~Sqlite3Transaction()
{
    if (!m_open)
        return;
    // Never leave a transaction open: later writes would never be committed.
    if (m_db.handle() && !sqlite3_get_autocommit(m_db.handle())) {
        try {
            m_db.Rollback();
        } catch (...) {
        }
    }
}

void Sqlite3Transaction::commit()
{
    m_db.Commit();
    m_open = false;
}
