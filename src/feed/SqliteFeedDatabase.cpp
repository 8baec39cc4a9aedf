/*
 * Stores feed documents for the embedded feed in one SQLite table, each row holding a document's
 * fields as compact JSON beside columns copied out for ordering and filtering. insert checks that
 * every field is a typed Value and derives the "createdAt" rank and key and the "userId" text;
 * select and plan read those columns through matching indexes. Each operation opens the connection
 * lazily. When SQLite reports the file unreadable, insert, select and document set it aside once
 * per object and run again on a fresh file. Statements always bind their values as parameters,
 * never splicing them into SQL.
 */
#include "feed/SqliteFeedDatabase.h"

#include "feed/EmbeddedFeedStore.h"
#include "platform/DamagedDatabase.h"
#include "platform/Log.h"
#include "platform/OwnerOnly.h"
#include "platform/SqlValues.h"
#include "platform/firebase/FirestoreValue.h"

#include <QAtomicInteger>
#include <QDateTime>
#include <QDir>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// Run on every open; IF NOT EXISTS makes repeating it harmless. Each index lists its columns in
// the order of select's ORDER BY, so the newest-first read can walk the index backwards instead of
// sorting.
const char *const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS documents ("
    " collection TEXT NOT NULL,"
    " id TEXT NOT NULL,"
    " fields TEXT NOT NULL,"
    " userId TEXT,"
    " createdAtRank INTEGER,"
    " createdAtKey," // no type: integers, reals and texts keep their own kind and order
    " createTime TEXT NOT NULL,"
    " PRIMARY KEY (collection, id))",
    // The global feed: newest first within the collection.
    "CREATE INDEX IF NOT EXISTS documents_by_created"
    " ON documents (collection, createdAtRank, createdAtKey, id)",
    // The own history: one user's documents, newest first.
    "CREATE INDEX IF NOT EXISTS documents_by_user"
    " ON documents (collection, userId, createdAtRank, createdAtKey, id)",
};

// Failures carry EmbeddedFeedStore's domain and codes, so callers of the embedded feed see a
// single error domain.
Error databaseError(int code, const QString &text, const QSqlError &sqlError)
{
    return SqlValues::failure(QString::fromLatin1(EmbeddedFeedStore::kErrorDomain), code, text, sqlError);
}

// An empty "userId" is a valid one and must stay a text.
using SqlValues::text;

// rank orders by Firestore type first; key orders only within one rank.
struct OrderKey
{
    int rank;
    QVariant key;
};

// Where a Value sorts among Firestore's types (null, boolean, number, timestamp, string, bytes,
// reference, geo point, array, map), and its key within its type; absent for what is not a Value.
std::optional<OrderKey> orderKey(const QJsonValue &value)
{
    // A Value is an object with exactly one member, named for its type. A bare string, an empty
    // object or two members gives nullopt, and insert then refuses the document.
    const QJsonObject object = value.toObject();
    if (object.size() != 1)
        return std::nullopt;
    const QString type = object.begin().key();
    const QJsonValue payload = object.begin().value();
    if (type == QLatin1String("nullValue"))
        return OrderKey{0, 0};
    if (type == QLatin1String("booleanValue") && payload.isBool())
        return OrderKey{1, payload.toBool() ? 1 : 0};
    // Integers come as decimal text or a JSON number; text such as "12x" fails toLongLong and is
    // refused. Integers and doubles share rank 2, and because createdAtKey has no declared type
    // SQLite compares them numerically, so 3 sorts above 2.5.
    if (type == QLatin1String("integerValue") && (payload.isString() || payload.isDouble())) {
        bool ok = true;
        const qint64 number = payload.isString() ? payload.toString().toLongLong(&ok) : payload.toInteger();
        return ok ? std::optional<OrderKey>(OrderKey{2, number}) : std::nullopt;
    }
    if (type == QLatin1String("doubleValue") && payload.isDouble())
        return OrderKey{2, payload.toDouble()};
    // The key is the timestamp in microseconds; text that parseTimestampMicros cannot read is
    // refused.
    if (type == QLatin1String("timestampValue") && payload.isString()) {
        const auto micros = FirestoreValue::parseTimestampMicros(payload.toString());
        return micros ? std::optional<OrderKey>(OrderKey{3, *micros}) : std::nullopt;
    }
    if (payload.isString()) {
        if (type == QLatin1String("stringValue"))
            return OrderKey{4, text(payload.toString())};
        if (type == QLatin1String("bytesValue"))
            return OrderKey{5, text(payload.toString())};
        if (type == QLatin1String("referenceValue"))
            return OrderKey{6, text(payload.toString())};
    }
    // Geo points, arrays and maps get only a rank with a NULL key, so ties among them fall through
    // to id.
    if (payload.isObject()) {
        if (type == QLatin1String("geoPointValue"))
            return OrderKey{7, QVariant()};
        if (type == QLatin1String("arrayValue"))
            return OrderKey{8, QVariant()};
        if (type == QLatin1String("mapValue"))
            return OrderKey{9, QVariant()};
    }
    return std::nullopt;
}

QString newDocumentId()
{
    static const QLatin1String alphabet("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    QString id;
    for (int i = 0; i < 20; ++i)
        id += alphabet.at(QRandomGenerator::system()->bounded(int(alphabet.size())));
    return id;
}

// Rows whose createdAtRank is NULL have no createdAt field and never appear in the feed. The
// userId clause is added only for one user's history, and that decides how many values bindSelect
// must add.
QString selectStatement(const FeedQuery &query)
{
    QString statement = QStringLiteral("SELECT fields, id FROM documents WHERE collection = ? AND createdAtRank IS NOT NULL");
    if (query.userId)
        statement += QStringLiteral(" AND userId = ?");
    return statement + QStringLiteral(" ORDER BY createdAtRank DESC, createdAtKey DESC, id DESC LIMIT ?");
}

// Binds in the order of the placeholders. SQLite treats a negative LIMIT as no limit, so a limit
// of -1 is clamped to 0 and returns no rows.
void bindSelect(QSqlQuery &sql, const FeedQuery &query)
{
    sql.addBindValue(text(query.collection));
    if (query.userId)
        sql.addBindValue(text(*query.userId));
    sql.addBindValue(std::max(0, query.limit));
}

} // namespace

SqliteFeedDatabase::SqliteFeedDatabase(QString path)
    : m_path(std::move(path))
{
    // Shared by every instance, so each object gets its own name in Qt's process-wide connection
    // registry: "pixovera-feed-0", then "pixovera-feed-1".
    static QAtomicInteger<quint64> counter;
    m_connection = QStringLiteral("pixovera-feed-%1").arg(counter.fetchAndAddRelaxed(1));
}

SqliteFeedDatabase::~SqliteFeedDatabase()
{
    close();
}

void SqliteFeedDatabase::close()
{
    if (QSqlDatabase::contains(m_connection)) {
        // The false argument fetches the connection without opening it. removeDatabase expects no
        // query to still use the connection, which is why callers reset their QSqlQuery before
        // calling setAsideIfDamaged.
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
    m_open = false;
}

std::optional<Error> SqliteFeedDatabase::open()
{
    // The connection is kept after the first success. A failure leaves m_open false, so the next
    // operation tries again.
    if (m_open)
        return std::nullopt;
    QSqlError failure;
    std::optional<Error> error = openOnce(failure);
    // The second attempt happens only when the file was judged unreadable and has just been dealt
    // with.
    if (error && setAsideIfDamaged(failure))
        error = openOnce(failure);
    return error;
}

std::optional<Error> SqliteFeedDatabase::openOnce(QSqlError &failure)
{
    // Made owner-only before SQLite makes it: its journal files take the database's permissions.
    OwnerOnly::prepareFile(m_path);
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    database.setDatabaseName(m_path);
    // A lock held by another connection or process is waited on for up to 5000 ms before the
    // statement fails as busy.
    database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!database.open()) {
        failure = database.lastError();
        return databaseError(EmbeddedFeedStore::DatabaseUnavailable, QStringLiteral("The feed database could not be opened."),
                             failure);
    }
    for (const char *statement : kSchema) {
        QSqlQuery sql(database);
        if (!sql.exec(QString::fromLatin1(statement))) {
            failure = sql.lastError();
            return databaseError(EmbeddedFeedStore::DatabaseUnavailable,
                                 QStringLiteral("The feed database could not be prepared."), failure);
        }
    }
    // Set only after every schema statement has run.
    m_open = true;
    return std::nullopt;
}

bool SqliteFeedDatabase::setAsideIfDamaged(const QSqlError &error)
{
    // Acting once per object also limits the recursive retries in insert, select and document to a
    // single one.
    if (m_setAside || !DamagedDatabase::isUnreadable(error))
        return false;
    m_setAside = true;
    // The connection is released before anything touches the file.
    close();
    // Another process may have replaced it with a fresh one meanwhile: that one stays.
    if (DamagedDatabase::isSound(m_path))
        return true;
    const QString aside = DamagedDatabase::setAside(m_path);
    const QString reason = error.databaseText();
    // An empty path from setAside selects the "removed" wording.
    Log::line(aside.isEmpty()
                  ? QStringLiteral("The feed database %1 could not be read (%2); removed, a new one is started")
                        .arg(QDir::toNativeSeparators(m_path), reason)
                  : QStringLiteral("The feed database %1 could not be read (%2); moved to %3, a new one is started")
                        .arg(QDir::toNativeSeparators(m_path), reason, QDir::toNativeSeparators(aside)));
    return true;
}

Result<QString> SqliteFeedDatabase::insert(const QString &collection, const QJsonObject &fields)
{
    // Like Firestore, refuse a document with a field that is not a Value.
    std::optional<OrderKey> created;
    // Every field is checked before the database is opened, so a refused document never reaches
    // it.
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const auto key = orderKey(it.value());
        if (!key)
            return Error(QString::fromLatin1(EmbeddedFeedStore::kErrorDomain), EmbeddedFeedStore::InvalidArgument,
                         QStringLiteral("The document's field \u201c%1\u201d is not a valid value.").arg(it.key()));
        if (it.key() == QLatin1String("createdAt"))
            created = key;
    }
    if (auto error = open())
        return *error;
    // When toString yields nothing, the userId column stays NULL and the row is left out of every
    // user's history.
    const auto userId = FirestoreValue::toString(fields.value(QStringLiteral("userId")));

    QSqlQuery sql(QSqlDatabase::database(m_connection, false));
    sql.prepare(QStringLiteral("INSERT INTO documents (collection, id, fields, userId, createdAtRank, createdAtKey, createTime)"
                               " VALUES (?, ?, ?, ?, ?, ?, ?)"));
    const QString id = newDocumentId();
    sql.addBindValue(text(collection));
    sql.addBindValue(id);
    // The stored JSON is what select and document parse back.
    sql.addBindValue(QString::fromUtf8(QJsonDocument(fields).toJson(QJsonDocument::Compact)));
    sql.addBindValue(userId ? text(*userId) : QVariant());
    sql.addBindValue(created ? QVariant(created->rank) : QVariant());
    sql.addBindValue(created ? created->key : QVariant());
    sql.addBindValue(FirestoreValue::formatTimestamp(QDateTime::currentDateTimeUtc()));
    if (!sql.exec()) {
        const QSqlError failure = sql.lastError();
        // The query must go before setAsideIfDamaged closes the connection. The retry then derives
        // a new id and inserts into the fresh file.
        sql = QSqlQuery();
        if (setAsideIfDamaged(failure))
            return insert(collection, fields);
        return databaseError(EmbeddedFeedStore::WriteFailed, QStringLiteral("The document could not be stored."), failure);
    }
    // For example "posts/" followed by the 20-character id.
    return QString(collection + QLatin1Char('/') + id);
}

Result<QList<FeedDocument>> SqliteFeedDatabase::select(const FeedQuery &query)
{
    if (auto error = open())
        return *error;
    QSqlQuery sql(QSqlDatabase::database(m_connection, false));
    // Rows are read once, in order, so Qt need not keep earlier rows.
    sql.setForwardOnly(true);
    sql.prepare(selectStatement(query));
    bindSelect(sql, query);
    QList<FeedDocument> documents;
    bool read = sql.exec();
    while (read && sql.next())
        documents.append(FeedDocument{query.collection + QLatin1Char('/') + sql.value(1).toString(),
                                      QJsonDocument::fromJson(sql.value(0).toString().toUtf8()).object()});
    // A damaged page may show only part way through the rows.
    const QSqlError failure = sql.lastError();
    // An error raised after some rows were read fails the whole read, and the rows already
    // collected are dropped.
    read = read && failure.type() == QSqlError::NoError;
    if (!read) {
        sql = QSqlQuery();
        if (setAsideIfDamaged(failure))
            return select(query);
        return databaseError(EmbeddedFeedStore::QueryFailed, QStringLiteral("The feed could not be read."), failure);
    }
    return documents;
}

Result<std::optional<QJsonObject>> SqliteFeedDatabase::document(const QString &collection, const QString &id)
{
    if (auto error = open())
        return *error;
    QSqlQuery sql(QSqlDatabase::database(m_connection, false));
    sql.prepare(QStringLiteral("SELECT fields FROM documents WHERE collection = ? AND id = ?"));
    sql.addBindValue(text(collection));
    sql.addBindValue(text(id));
    if (!sql.exec()) {
        const QSqlError failure = sql.lastError();
        sql = QSqlQuery();
        if (setAsideIfDamaged(failure))
            return document(collection, id);
        return databaseError(EmbeddedFeedStore::QueryFailed, QStringLiteral("The feed could not be read."), failure);
    }
    // A missing document is a success holding an empty optional, not an error.
    if (!sql.next())
        return std::optional<QJsonObject>();
    // Text that is not valid JSON comes back as an empty object.
    return std::optional<QJsonObject>(QJsonDocument::fromJson(sql.value(0).toString().toUtf8()).object());
}

Status SqliteFeedDatabase::remove(const QString &collection, const QString &id)
{
    if (auto error = open())
        return *error;
    QSqlQuery sql(QSqlDatabase::database(m_connection, false));
    sql.prepare(QStringLiteral("DELETE FROM documents WHERE collection = ? AND id = ?"));
    sql.addBindValue(text(collection));
    sql.addBindValue(text(id));
    // A DELETE that matches no row still succeeds, so removing an unknown id returns Done.
    if (!sql.exec())
        return databaseError(EmbeddedFeedStore::WriteFailed, QStringLiteral("The document could not be deleted."), sql.lastError());
    return Done{};
}

QStringList SqliteFeedDatabase::plan(const FeedQuery &query)
{
    if (open())
        return {};
    QSqlQuery sql(QSqlDatabase::database(m_connection, false));
    // Runs the same statement and bindings as select, so the plan shows whether select uses
    // documents_by_created or documents_by_user.
    sql.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + selectStatement(query));
    bindSelect(sql, query);
    QStringList details;
    if (sql.exec()) {
        while (sql.next())
            details.append(sql.value(3).toString());
    }
    return details;
}
