#pragma once

#include <QSqlError>
#include <QString>

// SQLite files that are not a usable store (other bytes, a database cut short or damaged): set aside
// for inspection under path + ".broken", so that a fresh store takes their place instead of every
// later write failing.
namespace DamagedDatabase {

// The error says the file itself is unusable (SQLITE_CORRUPT, SQLITE_NOTADB), not that it is busy,
// full or locked.
bool isUnreadable(const QSqlError &error);
bool isUnreadable(int sqliteCode);

// Whether the file at path now reads as a sound database (another process may have set the damaged
// one aside already). A missing file counts as sound: a new one will be made.
bool isSound(const QString &path);

// Moves the file to path + ".broken" (replacing an earlier one) and removes its journal files. The
// path it went to; empty when it could not be moved and was removed instead.
QString setAside(const QString &path);

} // namespace DamagedDatabase
