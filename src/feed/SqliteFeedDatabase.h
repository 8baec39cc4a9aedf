#pragma once

#include "feed/FeedStore.h"

#include <QString>
#include <QStringList>

// One connection to the embedded feed's SQLite database, used on the thread that made it. Fields
// are kept in Firestore's typed encoding; the "createdAt" order (Firestore's: by value type, then
// value) and the "userId" text are kept in indexed columns beside them. SQL takes values only as
// bound parameters.
class SqliteFeedDatabase final
{
public:
    explicit SqliteFeedDatabase(QString path);
    ~SqliteFeedDatabase();
    SqliteFeedDatabase(const SqliteFeedDatabase &) = delete;
    SqliteFeedDatabase &operator=(const SqliteFeedDatabase &) = delete;

    Status insert(const QString &collection, const QJsonObject &fields);
    Result<QList<QJsonObject>> select(const FeedQuery &query);
    QStringList plan(const FeedQuery &query);

private:
    std::optional<Error> open();

    QString m_path;
    QString m_connection;
    bool m_open = false;
};
