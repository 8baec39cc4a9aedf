#pragma once

#include "feed/FeedStore.h"

#include <QSqlError>
#include <QString>
#include <QStringList>

// One connection to the embedded feed's SQLite database, used on the thread that made it. Fields
// are kept in Firestore's typed encoding; the "createdAt" order (Firestore's: by value type, then
// value) and the "userId" text are kept in indexed columns beside them. SQL takes values only as
// bound parameters. A file that is not a usable database is set aside (".broken", logged) and a new
// one takes its place.
class SqliteFeedDatabase final
{
public:
    explicit SqliteFeedDatabase(QString path);
    ~SqliteFeedDatabase();
    SqliteFeedDatabase(const SqliteFeedDatabase &) = delete;
    SqliteFeedDatabase &operator=(const SqliteFeedDatabase &) = delete;

    // The new document's path ("<collection>/<id>").
    Result<QString> insert(const QString &collection, const QJsonObject &fields);
    Result<QList<FeedDocument>> select(const FeedQuery &query);
    Result<std::optional<QJsonObject>> document(const QString &collection, const QString &id);
    Status remove(const QString &collection, const QString &id);
    QStringList plan(const FeedQuery &query);

private:
    std::optional<Error> open();
    std::optional<Error> openOnce(QSqlError &failure);
    void close();
    // Sets the file aside when the error says it is damaged, once per connection: true when the
    // operation may be tried again on a fresh file.
    bool setAsideIfDamaged(const QSqlError &error);

    QString m_path;
    QString m_connection;
    bool m_open = false;
    bool m_setAside = false;
};
