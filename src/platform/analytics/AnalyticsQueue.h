#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

class QSqlError;

// The persistent event queue: event payloads in arrival order, plus a few texts the client keeps
// (its anonymous identity, the last application version). Not thread-safe: use it from one thread.
//
// SQLite, because each append and removal is an atomic transaction: a process killed mid-write
// leaves only complete records behind, with no compaction of our own to get wrong.
class AnalyticsQueue final
{
public:
    struct Entry
    {
        qint64 id = 0; // grows with every append, never reused
        QByteArray payload;
    };

    // At most `capacity` entries are kept; beyond it the oldest are dropped.
    explicit AnalyticsQueue(qsizetype capacity = 5000);
    ~AnalyticsQueue();
    AnalyticsQueue(const AnalyticsQueue &) = delete;
    AnalyticsQueue &operator=(const AnalyticsQueue &) = delete;

    // Opens or creates the store at path. A file that is not a readable store is moved aside to
    // path + ".broken" and a fresh store is made. ":memory:" keeps the queue for this process only.
    Status open(const QString &path);
    bool isOpen() const { return m_db.isOpen(); }

    // Appends in one transaction; answers how many of the oldest entries were dropped for room.
    Result<qsizetype> append(const QList<QByteArray> &payloads);
    // The oldest entries, at most limit of them.
    Result<QList<Entry>> peek(qsizetype limit) const;
    // Removes every entry up to and including lastId.
    Status removeThrough(qint64 lastId);
    qsizetype count() const;

    std::optional<QString> meta(const QString &key) const;
    Status setMeta(const QString &key, const QString &value);

    static constexpr auto kErrorDomain = "AnalyticsQueue";

private:
    Status openAt(const QString &path);
    void close();
    static Error sqlError(const QSqlError &error, const QString &what);

    qsizetype m_capacity;
    QString m_connection;
    QSqlDatabase m_db;
};
