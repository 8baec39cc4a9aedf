/*
 * Calls Cloud Firestore's REST v1 document endpoints to create, get and delete documents and to
 * run a structured query. Each call first checks that a project id and a valid base URL are
 * configured. It then builds a percent-encoded path under the project's database, sends it through
 * the service's exchange with the headers that request() adds, and reads the JSON answer. A 404
 * from get or delete means the document is absent rather than an error, and parseQueryAnswer turns
 * the runQuery answer array into its documents.
 */
#include "platform/firebase/FirestoreClient.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

Error clientError(int code, const char *text)
{
    // The codes are the ErrorCode values; HTTP failures reach callers with their status as the
    // code instead.
    return Error(QString::fromLatin1(FirestoreClient::kErrorDomain), code, QString::fromLatin1(text));
}

} // namespace

FirestoreClient::FirestoreClient(Config config)
    : m_config(std::move(config))
{
}

QNetworkRequest FirestoreClient::request(const QString &encodedPath) const
{
    // Each request sends and accepts JSON and carries the service's app id and, for the emulator,
    // its authorisation.
    QNetworkRequest request = FirebaseService::jsonRequest(m_config.service.url(encodedPath));
    m_config.service.authorise(request);
    return request;
}

QCoro::Task<Result<QJsonObject>> FirestoreClient::createDocument(QString collection, QJsonObject fields) const
{
    // Checked before any request, so an unconfigured client fails at once with NotConfigured.
    if (m_config.projectId.isEmpty() || !m_config.service.baseUrl.isValid())
        co_return clientError(NotConfigured, "Cloud Firestore is not configured.");
    // The database id keeps "(" and ")" unencoded, so "(default)" stays as written. A "/" inside
    // collection is encoded, so the collection names a single path segment.
    const QString path = QStringLiteral("/v1/projects/%1/databases/%2/documents/%3")
                             .arg(QString::fromLatin1(QUrl::toPercentEncoding(m_config.projectId)),
                                  QString::fromLatin1(QUrl::toPercentEncoding(m_config.databaseId, "()")),
                                  QString::fromLatin1(QUrl::toPercentEncoding(collection)));
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("fields"), fields}}).toJson(QJsonDocument::Compact);
    auto answer = co_await m_config.service.exchange(request(path), QByteArrayLiteral("POST"), body, m_config.http,
                                                     QString::fromLatin1(kErrorDomain));
    if (!answer)
        co_return answer.error();
    const QJsonDocument document = QJsonDocument::fromJson(answer.value().body);
    // A 2xx answer whose body is not a JSON object is reported as InvalidAnswer.
    if (!document.isObject())
        co_return clientError(InvalidAnswer, "The document store sent an answer that could not be read.");
    co_return document.object();
}

QString FirestoreClient::documentsPath() const
{
    return QStringLiteral("/v1/projects/%1/databases/%2/documents")
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(m_config.projectId)),
             QString::fromLatin1(QUrl::toPercentEncoding(m_config.databaseId, "()")));
}

QString FirestoreClient::relativePath(const QString &name)
{
    const qsizetype at = name.lastIndexOf(QStringLiteral("/documents/"));
    // 11 is the length of "/documents/", so "projects/p/databases/d/documents/c/x" gives "c/x". A
    // name without that marker gives an empty string, and with several markers the last one wins.
    return at < 0 ? QString() : name.mid(at + 11);
}

QCoro::Task<Result<std::optional<QJsonObject>>> FirestoreClient::getDocument(QString path) const
{
    if (m_config.projectId.isEmpty() || !m_config.service.baseUrl.isValid())
        co_return clientError(NotConfigured, "Cloud Firestore is not configured.");
    // "/" is left unencoded so that "<collection>/<id>" stays two segments, while other reserved
    // characters in the ids are percent-encoded.
    const QString encoded = documentsPath() + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(path, "/"));
    const QString domain = QString::fromLatin1(kErrorDomain);
    auto answer = co_await m_config.service.exchange(request(encoded), QByteArrayLiteral("GET"), QByteArray(), m_config.http, domain);
    if (!answer) {
        // exchange reports a non-2xx answer in this domain with the HTTP status as its code.
        // Matching the domain as well keeps an error of another domain with code 404 from being
        // read as a missing document.
        if (answer.error().domain() == domain && answer.error().code() == 404)
            co_return std::optional<QJsonObject>();
        co_return answer.error();
    }
    const QJsonDocument document = QJsonDocument::fromJson(answer.value().body);
    if (!document.isObject())
        co_return clientError(InvalidAnswer, "The document store sent an answer that could not be read.");
    co_return std::optional<QJsonObject>(document.object());
}

QCoro::Task<Status> FirestoreClient::deleteDocument(QString path) const
{
    if (m_config.projectId.isEmpty() || !m_config.service.baseUrl.isValid())
        co_return clientError(NotConfigured, "Cloud Firestore is not configured.");
    const QString encoded = documentsPath() + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(path, "/"));
    const QString domain = QString::fromLatin1(kErrorDomain);
    auto answer = co_await m_config.service.exchange(request(encoded), QByteArrayLiteral("DELETE"), QByteArray(), m_config.http, domain);
    // The same 404 test as in getDocument lets the deletion of an absent document succeed.
    if (!answer && !(answer.error().domain() == domain && answer.error().code() == 404))
        co_return answer.error();
    co_return Done{};
}

QCoro::Task<Result<QList<QJsonObject>>> FirestoreClient::runQuery(QJsonObject structuredQuery) const
{
    if (m_config.projectId.isEmpty() || !m_config.service.baseUrl.isValid())
        co_return clientError(NotConfigured, "Cloud Firestore is not configured.");
    const QString path = QStringLiteral("/v1/projects/%1/databases/%2/documents:runQuery")
                             .arg(QString::fromLatin1(QUrl::toPercentEncoding(m_config.projectId)),
                                  QString::fromLatin1(QUrl::toPercentEncoding(m_config.databaseId, "()")));
    const QByteArray body =
        QJsonDocument(QJsonObject{{QStringLiteral("structuredQuery"), structuredQuery}}).toJson(QJsonDocument::Compact);
    auto answer = co_await m_config.service.exchange(request(path), QByteArrayLiteral("POST"), body, m_config.http,
                                                     QString::fromLatin1(kErrorDomain));
    if (!answer)
        co_return answer.error();
    // A 2xx answer can still carry an error element, which parseQueryAnswer reports as a failure.
    co_return parseQueryAnswer(answer.value().body);
}

Result<QList<QJsonObject>> FirestoreClient::parseQueryAnswer(const QByteArray &body, const Secret &credential)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    // An empty or non-JSON body is not an array, so it gives InvalidAnswer.
    if (!document.isArray())
        return clientError(InvalidAnswer, "The document store sent an answer that could not be read.");
    QList<QJsonObject> documents;
    for (const QJsonValue &element : document.array()) {
        const QJsonObject entry = element.toObject();
        // The first error element ends parsing and discards any documents collected before it. An
        // error without a numeric "code" is reported with code 500.
        if (entry.contains(QStringLiteral("error"))) {
            const QJsonObject error = entry.value(QStringLiteral("error")).toObject();
            return FirebaseService::errorFromObject(QString::fromLatin1(kErrorDomain), error.value(QStringLiteral("code")).toInt(500),
                                                    error, credential);
        }
        const QJsonValue found = entry.value(QStringLiteral("document"));
        // Elements without a "document" object are skipped, so an answer made only of such
        // elements gives an empty list.
        if (found.isObject())
            documents.append(found.toObject());
    }
    return documents;
}
