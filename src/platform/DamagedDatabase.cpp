/*
 * Classifies SQLite failures as damage to the file itself rather than a passing condition, checks
 * whether a file now reads as sound, and moves a damaged file aside along with its journals.
 * isSound opens a short-lived read-only connection of its own and removes it before returning.
 */
#include "platform/DamagedDatabase.h"

#include <QAtomicInteger>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace DamagedDatabase {

namespace {

constexpr int kCorrupt = 11; // SQLITE_CORRUPT
constexpr int kNotADatabase = 26; // SQLITE_NOTADB

} // namespace

bool isUnreadable(int sqliteCode)
{
    // Extended codes carry the primary one in their low byte.
    const int primary = sqliteCode & 0xff;
    // Example: an extended code of 267 masks to 11 and counts as corrupt.
    return primary == kCorrupt || primary == kNotADatabase;
}

bool isUnreadable(const QSqlError &error)
{
    bool numeric = false;
    // A native code that is empty or not a number is never read as damage.
    const int code = error.nativeErrorCode().toInt(&numeric);
    return numeric && isUnreadable(code);
}

bool isSound(const QString &path)
{
    if (!QFileInfo::exists(path))
        return true;
    // Each probe gets its own connection name, so probes on different threads never share one; the
    // atomic counter keeps the names distinct.
    static QAtomicInteger<quint64> counter;
    const QString connection = QStringLiteral("pixovera-probe-%1").arg(counter.fetchAndAddRelaxed(1));
    bool sound = false;
    {
        // The inner scope ends this handle before removeDatabase, which otherwise finds the
        // connection still in use.
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        database.setDatabaseName(path);
        // Read-only, so the probe never makes or changes the file; the busy timeout waits up to
        // five seconds while another process holds it.
        database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        if (database.open()) {
            QSqlQuery check(database);
            // quick_check answers with a single "ok" row when it finds no damage; any other first
            // row, or a failed query, counts as unsound.
            sound = check.exec(QStringLiteral("PRAGMA quick_check")) && check.next()
                && check.value(0).toString() == QLatin1String("ok");
        }
        database.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return sound;
}

QString setAside(const QString &path)
{
    const QString aside = path + QStringLiteral(".broken");
    // An earlier ".broken" copy is removed first because QFile::rename does not overwrite an
    // existing target.
    QFile::remove(aside);
    const bool moved = QFile::rename(path, aside);
    if (!moved)
        QFile::remove(path);
    // The journal files are removed whether or not the move worked, so nothing of the old store is
    // left beside path.
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    QFile::remove(path + QStringLiteral("-journal"));
    return moved ? aside : QString();
}

} // namespace DamagedDatabase
