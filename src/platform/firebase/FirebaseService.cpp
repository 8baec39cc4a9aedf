/*
 * Builds FirebaseService values for Firestore and Storage from deployment settings, letting an
 * emulator host variable in the environment take over. It also provides the URL, request,
 * authorisation and error helpers that the Firebase clients share. exchange sends a request
 * through HttpClient and turns a non-2xx answer into an Error through errorFromAnswer, errorObject
 * and errorFromObject, which redact a passed credential from the service's message.
 */
#include "platform/firebase/FirebaseService.h"

#include "platform/DeploymentSettings.h"
#include "platform/Redaction.h"
#include "platform/net/UrlPath.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

FirebaseService fromSettings(const DeploymentSettings &settings, DeploymentSettings::Key urlKey,
                             const QProcessEnvironment &environment, const char *emulatorVariable)
{
    FirebaseService service;
    // An emulator variable that emulatorUrl accepts takes precedence over the configured URL; an
    // empty or unusable one falls back to the settings.
    if (const auto emulator = FirebaseService::emulatorUrl(environment.value(QString::fromLatin1(emulatorVariable))))
        service = FirebaseService::forEmulator(*emulator);
    else
        service.baseUrl = QUrl(settings.value(urlKey));
    // The app identifier comes from the settings in both cases, so requests to the emulator also
    // carry X-Firebase-GMPID.
    service.appId = settings.value(DeploymentSettings::Key::FirebaseAppId);
    return service;
}

// The "error" object of an answer; runQuery wraps it in an array.
QJsonObject errorObject(const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    // An array answer uses its first element's error. Anything without an "error" object,
    // including a body that is not JSON, yields an empty object, which errorFromObject turns into
    // the generic status text.
    if (document.isArray() && !document.array().isEmpty())
        return document.array().first().toObject().value(QStringLiteral("error")).toObject();
    return document.object().value(QStringLiteral("error")).toObject();
}

} // namespace

FirebaseService FirebaseService::firestore(const DeploymentSettings &settings, const QProcessEnvironment &environment)
{
    return fromSettings(settings, DeploymentSettings::Key::FirebaseFirestoreUrl, environment, "FIRESTORE_EMULATOR_HOST");
}

FirebaseService FirebaseService::storage(const DeploymentSettings &settings, const QProcessEnvironment &environment)
{
    return fromSettings(settings, DeploymentSettings::Key::FirebaseStorageUrl, environment, "FIREBASE_STORAGE_EMULATOR_HOST");
}

FirebaseService FirebaseService::forEmulator(const QUrl &baseUrl)
{
    FirebaseService service;
    service.baseUrl = baseUrl;
    service.emulator = true;
    return service;
}

std::optional<QUrl> FirebaseService::emulatorUrl(const QString &hostVariable)
{
    const QString host = hostVariable.trimmed();
    if (host.isEmpty())
        return std::nullopt;
    const QUrl url(host.contains(QStringLiteral("://")) ? host : QStringLiteral("http://") + host, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return std::nullopt;
    // Only scheme, host and port remain, so url() can append its paths directly.
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
}

QUrl FirebaseService::url(const QString &encodedPath) const
{
    // StripTrailingSlash keeps a lone "/", which would make "//v1/…".
    QUrl result = baseUrl.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
    // A base path of "/" becomes empty here, so appending "/v1/x" gives "/v1/x".
    const QString base = UrlPath::withoutTrailingSlashes(result.path(QUrl::FullyEncoded));
    result.setPath(base + encodedPath, QUrl::TolerantMode);
    return result;
}

Error FirebaseService::errorFromObject(const QString &domain, int status, const QJsonObject &error, const Secret &credential)
{
    // An absent or empty message, including one that redaction leaves empty, falls back to the
    // status text below.
    const QString message = Redaction::redacted(error.value(QStringLiteral("message")).toString(), {credential});
    if (!message.isEmpty())
        return Error(domain, status, message);
    return Error(domain, status, QStringLiteral("The server answered with HTTP status %1.").arg(status));
}

Error FirebaseService::errorFromAnswer(const QString &domain, const HttpClient::Response &response, const Secret &credential)
{
    return errorFromObject(domain, response.statusCode, errorObject(response.body), credential);
}

QCoro::Task<Result<HttpClient::Response>> FirebaseService::exchange(QNetworkRequest request, QByteArray verb, QByteArray body,
                                                                    HttpClient::Options http, QString errorDomain) const
{
    auto answer = co_await HttpClient::send(std::move(request), std::move(verb), std::move(body), http);
    // Transport failures pass through unchanged. Only an answer that arrived with a non-success
    // status becomes an error, and no credential is given for redaction.
    if (answer && !answer.value().isSuccess())
        co_return errorFromAnswer(errorDomain, answer.value());
    co_return answer;
}

QNetworkRequest FirebaseService::jsonRequest(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("Accept", "application/json");
    return request;
}

void FirebaseService::authorise(QNetworkRequest &request) const
{
    if (!appId.isEmpty())
        request.setRawHeader("X-Firebase-GMPID", appId.toUtf8());
    if (emulator)
        request.setRawHeader("Authorization", "Bearer owner");
}
