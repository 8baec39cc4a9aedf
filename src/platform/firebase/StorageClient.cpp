/*
 * Talks to Cloud Storage for Firebase through the v0 REST API of one bucket: uploads, metadata
 * reads, deletions and download URLs. Each request first makes the same configuration check and
 * builds its URL under objectsPath. It is then authorised and sent through the FirebaseService in
 * the config. The answer body goes to a static parser, which can also be used on its own. Object
 * names are percent-encoded so that each stays a single path segment.
 */
#include "platform/firebase/StorageClient.h"

#include <QJsonDocument>
#include <QUuid>

namespace {

Error storageError(int code, const char *text)
{
    return Error(QString::fromLatin1(StorageClient::kErrorDomain), code, QString::fromLatin1(text));
}

QString encoded(const QString &text)
{
    // QUrl::toPercentEncoding encodes every reserved character, "/" included, so "a/b.png" becomes
    // "a%2Fb.png" and stays one path segment.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

StorageClient::StorageClient(Config config)
    : m_config(std::move(config))
{
}

bool StorageClient::isConfigured() const
{
    // Both a bucket and a valid base URL are needed; without them requests fail with
    // NotConfigured.
    return !m_config.bucket.isEmpty() && m_config.service.baseUrl.isValid();
}

QString StorageClient::objectsPath() const
{
    // Example: the bucket "demo" gives "/v0/b/demo/o".
    return QStringLiteral("/v0/b/") + encoded(m_config.bucket) + QStringLiteral("/o");
}

QCoro::Task<Result<std::optional<QJsonObject>>> StorageClient::upload(QString objectName, QByteArray bytes) const
{
    if (!isConfigured())
        co_return storageError(NotConfigured, "Cloud Storage for Firebase is not configured.");
    QUrl url = m_config.service.url(objectsPath());
    // For an upload the name goes in the query, not the path.
    url.setQuery(QStringLiteral("name=") + encoded(objectName));

    // Metadata part first (name only: no content type is sent), then the bytes.
    const QByteArray boundary = QUuid::createUuid().toByteArray(QUuid::Id128);
    const QByteArray metadata = QJsonDocument(QJsonObject{{QStringLiteral("name"), objectName}}).toJson(QJsonDocument::Compact);
    QByteArray body;
    body.reserve(bytes.size() + metadata.size() + 256);
    // Each part opens with "--" and the boundary, then its header and a blank line. The closing
    // delimiter, the boundary between "--" and "--", follows the bytes after a CRLF.
    body += "--" + boundary + "\r\nContent-Type: application/json; charset=utf-8\r\n\r\n" + metadata + "\r\n";
    body += "--" + boundary + "\r\nContent-Type: application/octet-stream\r\n\r\n";
    body += bytes;
    body += "\r\n--" + boundary + "--";

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("multipart/related; boundary=" + boundary));
    request.setRawHeader("X-Goog-Upload-Protocol", "multipart");
    m_config.service.authorise(request);
    auto answer = co_await m_config.service.exchange(request, QByteArrayLiteral("POST"), body, m_config.http,
                                                     QString::fromLatin1(kErrorDomain));
    // Failures from exchange, error answers included, are returned unchanged.
    if (!answer)
        co_return answer.error();
    co_return parseUploadAnswer(answer.value().body);
}

QCoro::Task<Result<QJsonObject>> StorageClient::metadata(QString objectName) const
{
    if (!isConfigured())
        co_return storageError(NotConfigured, "Cloud Storage for Firebase is not configured.");
    QNetworkRequest request(m_config.service.url(objectsPath() + QLatin1Char('/') + encoded(objectName)));
    m_config.service.authorise(request);
    auto answer = co_await m_config.service.exchange(request, QByteArrayLiteral("GET"), QByteArray(), m_config.http,
                                                     QString::fromLatin1(kErrorDomain));
    if (!answer)
        co_return answer.error();
    co_return parseMetadataAnswer(answer.value().body);
}

QCoro::Task<Status> StorageClient::remove(QString objectName) const
{
    if (!isConfigured())
        co_return storageError(NotConfigured, "Cloud Storage for Firebase is not configured.");
    QNetworkRequest request(m_config.service.url(objectsPath() + QLatin1Char('/') + encoded(objectName)));
    m_config.service.authorise(request);
    const QString domain = QString::fromLatin1(kErrorDomain);
    auto answer = co_await m_config.service.exchange(request, QByteArrayLiteral("DELETE"), QByteArray(), m_config.http, domain);
    // A missing object is gone already.
    if (!answer && !(answer.error().domain() == domain && answer.error().code() == 404))
        co_return answer.error();
    co_return Done{};
}

std::optional<QJsonObject> StorageClient::parseUploadAnswer(const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    // An empty object counts as no metadata, the same as an answer that is not a JSON object.
    if (!document.isObject() || document.object().isEmpty())
        return std::nullopt;
    return document.object();
}

Result<QJsonObject> StorageClient::parseMetadataAnswer(const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    // A metadata answer must be a JSON object, though an empty one is accepted.
    if (!document.isObject())
        return storageError(InvalidAnswer, "The file store sent an answer that could not be read.");
    return document.object();
}

QUrl StorageClient::downloadUrl(const QString &objectName, const QString &token) const
{
    QUrl url = m_config.service.url(objectsPath() + QLatin1Char('/') + encoded(objectName));
    // The token is percent-encoded like the name. No configuration check is made here.
    url.setQuery(QStringLiteral("alt=media&token=") + encoded(token));
    return url;
}

std::optional<QString> StorageClient::firstDownloadToken(const QJsonObject &metadata)
{
    const QString tokens = metadata.value(QStringLiteral("downloadTokens")).toString();
    // Example: "t1, t2" gives "t1". A missing member or an empty first item gives absent.
    const QString first = tokens.section(QLatin1Char(','), 0, 0).trimmed();
    if (first.isEmpty())
        return std::nullopt;
    return first;
}
