#include "sqlitedatabase.h"

#include "aescipher.h"
#include "sqlite3_api.h"

#include <QDir>
#include <QFileInfo>
#include <utility>

namespace {

QString fileOf(sqlite3* db)
{
    const char* name = db ? sqlite3_db_filename(db, "main") : nullptr;
    return name ? QString::fromUtf8(name) : QString();
}

// The extended code behind rc when the connection still holds it, else rc itself.
int extendedCodeOf(sqlite3* db, int rc)
{
    if (!db)
        return rc;
    const int extended = sqlite3_extended_errcode(db);
    return (extended & 0xff) == (rc & 0xff) ? extended : rc;
}

QString messageOf(sqlite3* db, int rc, const QString& fileName, const QString& libraryText)
{
    return sqliteFailureMessage(extendedCodeOf(db, rc), fileName, libraryText);
}

QString messageOf(sqlite3* db, int rc)
{
    const QString text = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    return messageOf(db, rc, fileOf(db), text);
}

// Why a file could not be opened, told from what the file system shows of it.
QString cannotOpenCause(const QString& fileName)
{
    const QString file = QDir::toNativeSeparators(fileName);
    const QFileInfo info(fileName);
    if (!info.exists())
        return QStringLiteral("数据文件 %1 不存在。").arg(file);
    if (!info.isFile())
        return QStringLiteral("%1 不是普通文件，不能作为数据文件打开。").arg(file);
    if (!info.isReadable())
        return QStringLiteral("没有读取数据文件 %1 的权限。").arg(file);
    if (!QFileInfo(info.absolutePath()).isWritable())
        return QStringLiteral("数据文件 %1 所在的文件夹是只读的，无法写入。").arg(file);
    return QStringLiteral("无法打开数据文件 %1。").arg(file);
}

} // namespace

QString sqliteErrorText(sqlite3* db, int rc)
{
    return messageOf(db, rc);
}

QString sqliteFileCause(int extendedCode, const QString& fileName)
{
    if (fileName.isEmpty())
        return QString();
    const QString file = QDir::toNativeSeparators(fileName);
    switch (extendedCode & 0xff) {
    case SQLITE_BUSY:
        return QStringLiteral("数据文件 %1 正被其他程序锁定，请关闭占用它的程序后重试。").arg(file);
    case SQLITE_READONLY:
        return QStringLiteral("数据文件 %1 是只读的，无法保存更改。").arg(file);
    case SQLITE_FULL:
        return QStringLiteral("磁盘已满，无法写入数据文件 %1。").arg(file);
    case SQLITE_CORRUPT:
        return QStringLiteral("数据文件 %1 已损坏。").arg(file);
    case SQLITE_NOTADB:
        return QStringLiteral("数据文件 %1 已损坏，或与部署文件 deployment.ini 不配套。").arg(file);
    case SQLITE_IOERR:
        // A read that comes up short means the file ends before its own pages do.
        if (extendedCode == SQLITE_IOERR_SHORT_READ)
            return QStringLiteral("数据文件 %1 已损坏（文件不完整）。").arg(file);
        return QStringLiteral("读写数据文件 %1 时发生磁盘错误。").arg(file);
    case SQLITE_CANTOPEN:
        return cannotOpenCause(fileName);
    case SQLITE_PERM:
        return QStringLiteral("没有访问数据文件 %1 的权限。").arg(file);
    default:
        return QString();
    }
}

QString sqliteFailureMessage(int extendedCode, const QString& fileName, const QString& libraryText)
{
    const QString cause = sqliteFileCause(extendedCode, fileName);
    if (cause.isEmpty())
        return libraryText;
    return cause + QChar(u'\r') + libraryText;
}

// ---- SqliteDatabase ----

SqliteDatabase::SqliteDatabase()
{
    sqlite3_initialize();
}

SqliteDatabase::~SqliteDatabase()
{
    close();
    wipeKeyBytes(m_password);
}

void SqliteDatabase::setPassword(const QByteArray& password)
{
    wipeKeyBytes(m_password);
    m_password = password;
    m_password.detach();
}

void SqliteDatabase::fail(int rc) const
{
    throw SqliteError(rc, messageOf(m_db, rc, m_name, QString::fromUtf8(sqlite3_errmsg(m_db))));
}

void SqliteDatabase::failToOpen(int rc, const QString& libraryText) const
{
    throw SqliteError(rc, sqliteFailureMessage(rc, m_name, libraryText));
}

void SqliteDatabase::openWithFlags(int flags)
{
    close();
    // Without a key the library reads and writes clear text: a codec that turned the password
    // into nothing would otherwise leave the data unencrypted without a word.
    if (m_password.isEmpty())
        throw AppError(QStringLiteral("数据文件 %1 没有密码，程序不打开也不写入未加密的数据文件。")
                           .arg(QDir::toNativeSeparators(m_name)));
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(m_name.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString text = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        failToOpen(rc, text);
    }
    m_db = db;
    sqlite3_busy_timeout(m_db, 3000);
    try {
        applyKey();
        // Page checks that catch a corrupt cell before it is read past its page.
        execute(QStringLiteral("PRAGMA cell_size_check = ON;"));
    } catch (...) {
        close();
        throw;
    }
}

void SqliteDatabase::applyKey()
{
    const int rc = sqlite3_key(m_db, m_password.constData(), int(m_password.size()));
    if (rc != SQLITE_OK)
        fail(rc);
    // Files are kept in the 3.x page format so that both 3.x and 4.x libraries open them;
    // a 3.x library does not know this pragma and ignores it.
    execute(QStringLiteral("PRAGMA cipher_compatibility = 3;"));
}

void SqliteDatabase::open()
{
    if (!QFileInfo(m_name).isFile())
        failToOpen(SQLITE_CANTOPEN, QString::fromUtf8(sqlite3_errstr(SQLITE_CANTOPEN)));
    openWithFlags(SQLITE_OPEN_READWRITE);
    try {
        // The cipher only notices a wrong key at the first read.
        auto stmt = prepare(QStringLiteral("SELECT count(*) FROM sqlite_master;"));
        stmt.step();
    } catch (...) {
        close();
        throw;
    }
}

void SqliteDatabase::create()
{
    if (QFileInfo::exists(m_name))
        throw SqliteError(SQLITE_CANTOPEN, QStringLiteral("database file already exists: %1").arg(m_name));
    openWithFlags(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

std::unique_ptr<SqliteDatabase> SqliteDatabase::sibling() const
{
    auto other = std::make_unique<SqliteDatabase>();
    other->setDatabaseName(m_name);
    other->setPassword(m_password);
    return other;
}

void SqliteDatabase::close()
{
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

SqliteStatement SqliteDatabase::prepare(const QString& sql)
{
    if (!m_db)
        throw SqliteError(SQLITE_MISUSE, QStringLiteral("database is not open"));
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare16_v2(m_db, sql.utf16(), int(sql.size() * 2), &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        fail(rc);
    }
    return SqliteStatement(m_db, stmt);
}

void SqliteDatabase::execute(const QString& sql)
{
    if (!m_db)
        throw SqliteError(SQLITE_MISUSE, QStringLiteral("database is not open"));
    char* error = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const QString text = QString::fromUtf8(error ? error : sqlite3_errmsg(m_db));
        sqlite3_free(error);
        throw SqliteError(rc, messageOf(m_db, rc, m_name, text));
    }
}

void SqliteDatabase::beginTransaction()
{
    execute(QStringLiteral("BEGIN DEFERRED TRANSACTION;"));
}

void SqliteDatabase::commit()
{
    execute(QStringLiteral("COMMIT TRANSACTION;"));
}

void SqliteDatabase::rollback()
{
    execute(QStringLiteral("ROLLBACK TRANSACTION;"));
}

qint64 SqliteDatabase::lastInsertRowId() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

int SqliteDatabase::changes() const
{
    return m_db ? sqlite3_changes(m_db) : 0;
}

QList<SqliteSchemaObject> SqliteDatabase::schemaObjects()
{
    QList<SqliteSchemaObject> objects;
    auto stmt = prepare(QStringLiteral("SELECT type, name, tbl_name, rootpage, sql FROM sqlite_master;"));
    while (stmt.step() == SQLITE_ROW)
        objects.append({ stmt.columnText(0), stmt.columnText(1), stmt.columnText(2), stmt.columnInt64(3),
            stmt.columnText(4) });
    return objects;
}
