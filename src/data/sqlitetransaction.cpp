#include "sqlitetransaction.h"

#include "sqlite3_api.h"
#include "sqlitedatabase.h"

SqliteTransaction::SqliteTransaction(SqliteDatabase& db, Mode mode)
    : m_db(db)
{
    if (mode == Mode::Immediate)
        m_db.execute(QStringLiteral("BEGIN IMMEDIATE TRANSACTION;"));
    else
        m_db.beginTransaction();
}

SqliteTransaction::~SqliteTransaction()
{
    if (!m_open)
        return;
    // Never leave a transaction open: later writes would never be committed.
    if (m_db.handle() && !sqlite3_get_autocommit(m_db.handle())) {
        try {
            m_db.rollback();
        } catch (...) {
        }
    }
}

void SqliteTransaction::commit()
{
    m_db.commit();
    m_open = false;
}
