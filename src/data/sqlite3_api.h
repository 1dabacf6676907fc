#pragma once

// The one place that reaches the cipher library's C interface.
#ifndef SQLITE_HAS_CODEC
#define SQLITE_HAS_CODEC 1
#endif
#include <sqlite3.h>

#include <QString>

// The message of the connection's last failure with rc, the cause line above the library's text.
QString sqliteErrorText(sqlite3* db, int rc);
