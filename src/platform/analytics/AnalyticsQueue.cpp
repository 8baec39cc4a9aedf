/*
 * Keeps analytics payloads in SQLite on a connection of the queue's own. open() creates the
 * schema; a file SQLite reports as unreadable is set aside and replaced with a fresh store.
 * append() inserts a batch and trims to capacity in one transaction. peek() and removeThrough()
 * let a sender read the oldest rows and delete them once they are handled. A meta table holds
 * key-value texts, and every query needs a successful open() first.
 */
#include "platform/analytics/AnalyticsQueue.h"

#include "platform/DamagedDatabase.h"
#include "platform/OwnerOnly.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace {

// SQLite's name for a store held in this connection's memory only; it is never prepared as a file
// or set aside.
const QString kMemory = QStringLiteral(":memory:");

} // namespace

// A capacity of zero or less is raised to 1. A fresh UUID in the connection name keeps several
// queues in one process from sharing a QSqlDatabase connection.
AnalyticsQueue::AnalyticsQueue(qsizetype capacity)
    : m_capacity(std::max<qsizetype>(1, capacity))
    , m_connection(QStringLiteral("analytics-queue-") + QUuid::createUuid().toString(QUuid::Id128))
{
}

AnalyticsQueue::~AnalyticsQueue()
{
    close();
}

void AnalyticsQueue::close()
{
    // Does nothing when no connection is registered, so open() and the destructor can both call
    // it.
    if (!m_db.isValid())
        return;
    m_db.close();
    // The handle is released before removeDatabase, which otherwise warns that the connection is
    // still in use.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
}

Error AnalyticsQueue::sqlError(const QSqlError &error, const QString &what)
{
    bool numeric = false;
    // SQLite's native code is kept when it parses as a number, for example "11" gives 11;
    // otherwise the code is -1.
    const int code = error.nativeErrorCode().toInt(&numeric);
    return Error(QString::fromLatin1(kErrorDomain), numeric ? code : -1, what + QStringLiteral(": ") + error.text());
}

Status AnalyticsQueue::open(const QString &path)
{
    close();
    const Status opened = openAt(path);
    // Success, an in-memory store, or any failure other than an unreadable file is returned as it
    // is. Only a damaged file is moved aside, and the open is retried once.
    if (opened || path == kMemory || !DamagedDatabase::isUnreadable(opened.error().code()))
        return opened;
    // Keep the unreadable file for inspection, but never let it stop the queue from working.
    close();
    DamagedDatabase::setAside(path);
    return openAt(path);
}

Status AnalyticsQueue::openAt(const QString &path)
{
    // Made owner-only before SQLite makes it: its journal files take the database's permissions.
    if (path != kMemory)
        OwnerOnly::prepareFile(path);
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    m_db.setDatabaseName(path);
    // Another process of ours may hold the store for a moment.
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
    if (!m_db.open()) {
        Error error = sqlError(m_db.lastError(), QStringLiteral("cannot open the analytics queue"));
        close();
        return error;
    }
    // Write-ahead log with normal syncing: a killed process loses nothing committed, and a power
    // cut may lose the last events but never corrupts the store.
    const char *statements[] = {
        "PRAGMA journal_mode=WAL",
        "PRAGMA synchronous=NORMAL",
        "CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY AUTOINCREMENT, payload BLOB NOT NULL)",
        "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)",
    };
    QSqlQuery query(m_db);
    for (const char *statement : statements) {
        // The query is released before close(), so no active query remains on the connection being
        // removed.
        if (!query.exec(QString::fromLatin1(statement))) {
            Error error = sqlError(query.lastError(), QStringLiteral("cannot prepare the analytics queue"));
            query = QSqlQuery();
            close();
            return error;
        }
    }
    return Done{};
}

Result<qsizetype> AnalyticsQueue::append(const QList<QByteArray> &payloads)
{
    if (payloads.isEmpty())
        return qsizetype(0);
    // The inserts and the trim commit together, so a failure anywhere leaves the queue as it was.
    if (!m_db.transaction())
        return sqlError(m_db.lastError(), QStringLiteral("cannot write the analytics queue"));
    QSqlQuery insert(m_db);
    insert.prepare(QStringLiteral("INSERT INTO events (payload) VALUES (?)"));
    for (const QByteArray &payload : payloads) {
        insert.bindValue(0, payload);
        if (!insert.exec()) {
            Error error = sqlError(insert.lastError(), QStringLiteral("cannot write the analytics queue"));
            m_db.rollback();
            return error;
        }
    }
    // Keep the newest `capacity` entries.
    QSqlQuery trim(m_db);
    // The row at offset capacity from the newest is the first one beyond capacity, and it goes
    // along with everything older. With capacity 3 and ids 1 to 5, the subquery picks 2, so rows 1
    // and 2 are deleted. With capacity rows or fewer, the subquery is empty and nothing matches.
    trim.prepare(QStringLiteral(
        "DELETE FROM events WHERE id <= (SELECT id FROM events ORDER BY id DESC LIMIT 1 OFFSET ?)"));
    trim.bindValue(0, qint64(m_capacity));
    if (!trim.exec()) {
        Error error = sqlError(trim.lastError(), QStringLiteral("cannot trim the analytics queue"));
        m_db.rollback();
        return error;
    }
    // numRowsAffected gives -1 when the count is unknown, which is reported as none dropped.
    const qsizetype dropped = std::max(0, trim.numRowsAffected());
    if (!m_db.commit()) {
        Error error = sqlError(m_db.lastError(), QStringLiteral("cannot write the analytics queue"));
        m_db.rollback();
        return error;
    }
    return dropped;
}

Result<QList<AnalyticsQueue::Entry>> AnalyticsQueue::peek(qsizetype limit) const
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT id, payload FROM events ORDER BY id LIMIT ?"));
    // Ascending ids return the oldest rows first; in SQLite, a negative limit means no limit.
    query.bindValue(0, qint64(limit));
    if (!query.exec())
        return sqlError(query.lastError(), QStringLiteral("cannot read the analytics queue"));
    QList<Entry> entries;
    while (query.next())
        entries.append({query.value(0).toLongLong(), query.value(1).toByteArray()});
    return entries;
}

Status AnalyticsQueue::removeThrough(qint64 lastId)
{
    QSqlQuery query(m_db);
    // The delete covers a range, so ids that were already trimmed or removed below lastId do not
    // matter.
    query.prepare(QStringLiteral("DELETE FROM events WHERE id <= ?"));
    query.bindValue(0, lastId);
    if (!query.exec())
        return sqlError(query.lastError(), QStringLiteral("cannot remove from the analytics queue"));
    return Done{};
}

qsizetype AnalyticsQueue::count() const
{
    QSqlQuery query(m_db);
    // A failed query reads as 0, the same as an empty queue.
    if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM events")) || !query.next())
        return 0;
    return qsizetype(query.value(0).toLongLong());
}

std::optional<QString> AnalyticsQueue::meta(const QString &key) const
{
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("SELECT value FROM meta WHERE key = ?"));
    query.bindValue(0, key);
    // An absent key and a failed query both read as nullopt.
    if (!query.exec() || !query.next())
        return std::nullopt;
    return query.value(0).toString();
}

Status AnalyticsQueue::setMeta(const QString &key, const QString &value)
{
    QSqlQuery query(m_db);
    // INSERT OR REPLACE overwrites the value of an existing key.
    query.prepare(QStringLiteral("INSERT OR REPLACE INTO meta (key, value) VALUES (?, ?)"));
    query.bindValue(0, key);
    query.bindValue(1, value);
    if (!query.exec())
        return sqlError(query.lastError(), QStringLiteral("cannot write the analytics queue"));
    return Done{};
}
