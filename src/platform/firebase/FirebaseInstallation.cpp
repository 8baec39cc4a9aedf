/*
 * Keeps a Firebase installation identifier (FID) with its refresh and auth tokens, and hands out a
 * current pair. credentials() reads the FID and token expiry from a JSON state file and the two
 * tokens from SecretStore. It registers a new installation when the FID or refresh token is
 * missing, refreshes the auth token when it is missing or near expiry, and otherwise returns the
 * stored pair. registerInstallation and refreshToken post to the Installations REST API through
 * request(), and both persist their outcome with store() before returning. A refresh that the
 * server answers with 401 or 404 falls back to a new registration.
 */
#include "platform/firebase/FirebaseInstallation.h"

#include "platform/AtomicFile.h"
#include "platform/OwnerOnly.h"
#include "platform/Redaction.h"
#include "platform/SecretStore.h"
#include "platform/firebase/FirebaseService.h"
#include "platform/net/HttpClient.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>

namespace {

const QString kRefreshTokenName = QStringLiteral("firebaseRefreshToken");
const QString kAuthTokenName = QStringLiteral("firebaseAuthToken");

Error installationError(int code, const QString &text)
{
    return Error(QString::fromLatin1(FirebaseInstallation::kErrorDomain), code, text);
}

// "604800s" → milliseconds.
qint64 parseDuration(const QString &text)
{
    QString digits = text;
    if (digits.endsWith(QLatin1Char('s')))
        digits.chop(1);
    bool ok = false;
    const double seconds = digits.toDouble(&ok);
    // Text that is not a number, zero or a negative value gives 0, so the token counts as expiring
    // now and the next credentials() call refreshes it; "3600s" gives 3600000.
    return ok && seconds > 0 ? qint64(seconds * 1000.0) : 0;
}

} // namespace

FirebaseInstallation::FirebaseInstallation(Project project, QString dataDirectory)
    : m_project(std::move(project))
    , m_stateFile(dataDirectory + QStringLiteral("/firebase-installation.json"))
{
}

QString FirebaseInstallation::makeFid()
{
    QByteArray bytes(17, Qt::Uninitialized);
    // Four 32-bit draws fill bytes 0 to 15, and one more draw fills byte 16.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), 4);
    bytes[16] = char(QRandomGenerator::system()->generate() & 0xff);
    // Byte 0 becomes 0x70 to 0x7F, whose top six bits are 28 to 31. Base64url writes those values
    // as "c" to "f", which is the first letter isValidFid demands.
    bytes[0] = char(0x70 + (quint8(bytes[0]) % 16));
    const QByteArray encoded = bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    // 17 bytes are 136 bits, which encode to 23 base64 characters; the first 22 are kept.
    return QString::fromLatin1(encoded.left(22));
}

bool FirebaseInstallation::isValidFid(const QString &fid)
{
    // One of "c" to "f" followed by 21 word characters or hyphens, 22 characters in all, the
    // length makeFid produces.
    static const QRegularExpression pattern(QStringLiteral("^[cdef][\\w-]{21}$"));
    return pattern.match(fid).hasMatch();
}

QNetworkRequest FirebaseInstallation::request(const QUrl &url) const
{
    QNetworkRequest prepared = FirebaseService::jsonRequest(url);
    prepared.setRawHeader("x-goog-api-key", m_project.apiKey.reveal().toUtf8());
    if (!m_project.iosBundleId.isEmpty())
        prepared.setRawHeader("X-Ios-Bundle-Identifier", m_project.iosBundleId.toUtf8());
    return prepared;
}

QCoro::Task<Result<FirebaseInstallation::Credentials>> FirebaseInstallation::credentials()
{
    QFile file(m_stateFile);
    QJsonObject state;
    // A missing or unreadable file, or text that is not a JSON object, leaves state empty. The FID
    // check below then fails and a new registration follows.
    if (file.open(QIODevice::ReadOnly))
        state = QJsonDocument::fromJson(file.readAll()).object();
    const QString fid = state.value(QStringLiteral("fid")).toString();
    // A missing expiry reads as 0, so a stored token without one is always refreshed.
    const qint64 expiresAt = qint64(state.value(QStringLiteral("authTokenExpiresAtMs")).toDouble());
    const Secret refresh = SecretStore::read(kRefreshTokenName);
    const Secret auth = SecretStore::read(kAuthTokenName);
    // Both tokens are registered with Redaction as soon as they are read, before any request uses
    // them.
    Redaction::addSecret(refresh);
    Redaction::addSecret(auth);

    if (!isValidFid(fid) || refresh.isEmpty())
        co_return co_await registerInstallation();
    // A token with less than an hour left is refreshed, as the SDKs do.
    if (auth.isEmpty() || QDateTime::currentMSecsSinceEpoch() + 3600 * 1000 >= expiresAt)
        co_return co_await refreshToken(fid, refresh);
    // Reached only with a valid FID, a refresh token and an auth token expiring more than an hour
    // from now. An expiry two hours ahead returns here; one 59 minutes ahead was sent to
    // refreshToken above.
    co_return Credentials{fid, auth};
}

QCoro::Task<Result<FirebaseInstallation::Credentials>> FirebaseInstallation::registerInstallation()
{
    // Each registration makes a fresh FID. The server may assign a different one, which then
    // replaces it below.
    const QString fid = makeFid();
    QUrl url(m_project.installationsUrl + QStringLiteral("/v1/projects/%1/installations").arg(m_project.projectId));
    // The installations URL and project id are joined as text, so an unusable value shows up here
    // as an invalid URL with code -1003.
    if (!url.isValid())
        co_return installationError(-1003, QStringLiteral("Invalid URL"));
    const QJsonObject body{{QStringLiteral("fid"), fid},
                           {QStringLiteral("authVersion"), QStringLiteral("FIS_v2")},
                           {QStringLiteral("appId"), m_project.appId},
                           {QStringLiteral("sdkVersion"), QString::fromLatin1(FirebaseService::kSdkVersion)}};
    const auto answer = co_await HttpClient::send(request(url), "POST", QJsonDocument(body).toJson(QJsonDocument::Compact),
                                                  {m_project.timeout, m_project.timeout, 1024 * 1024});
    if (!answer)
        co_return answer.error();
    if (answer.value().statusCode != 200)
        co_return installationError(answer.value().statusCode,
                                    QStringLiteral("Installation could not be registered (HTTP %1).")
                                        .arg(answer.value().statusCode));
    // A body that is not a JSON object reads as empty, and the missing tokens then fail the check
    // below.
    const QJsonObject reply = QJsonDocument::fromJson(answer.value().body).object();
    const QJsonObject authToken = reply.value(QStringLiteral("authToken")).toObject();
    const Secret refresh(reply.value(QStringLiteral("refreshToken")).toString());
    const Secret token(authToken.value(QStringLiteral("token")).toString());
    if (refresh.isEmpty() || token.isEmpty())
        co_return installationError(-1, QStringLiteral("Installation answer without tokens."));
    QString assigned = reply.value(QStringLiteral("fid")).toString();
    // The FID the server sends back is used when it has the valid form; otherwise the one that was
    // sent is kept.
    if (!isValidFid(assigned))
        assigned = fid;
    const qint64 expiresAt = QDateTime::currentMSecsSinceEpoch()
                             + parseDuration(authToken.value(QStringLiteral("expiresIn")).toString());
    // Credentials are returned only after the installation is stored, and a failing store is
    // reported as the error instead.
    if (const Status kept = store(assigned, refresh, token, expiresAt); !kept)
        co_return kept.error();
    co_return Credentials{assigned, token};
}

QCoro::Task<Result<FirebaseInstallation::Credentials>> FirebaseInstallation::refreshToken(const QString &fid,
                                                                                          const Secret &refreshToken)
{
    QUrl url(m_project.installationsUrl
             + QStringLiteral("/v1/projects/%1/installations/%2/authTokens:generate").arg(m_project.projectId, fid));
    if (!url.isValid())
        co_return installationError(-1003, QStringLiteral("Invalid URL"));
    QNetworkRequest authorised = request(url);
    // The refresh token authorises this call in the FIS_v2 scheme, alongside the API key header
    // that request() adds.
    authorised.setRawHeader("Authorization", "FIS_v2 " + refreshToken.reveal().toUtf8());
    const QJsonObject body{
        {QStringLiteral("installation"), QJsonObject{{QStringLiteral("sdkVersion"), QString::fromLatin1(FirebaseService::kSdkVersion)}}}};
    const auto answer = co_await HttpClient::send(authorised, "POST", QJsonDocument(body).toJson(QJsonDocument::Compact),
                                                  {m_project.timeout, m_project.timeout, 1024 * 1024});
    if (!answer)
        co_return answer.error();
    const int status = answer.value().statusCode;
    if (status == 401 || status == 404) // the installation is gone on the server: start over
        co_return co_await registerInstallation();
    if (status != 200)
        co_return installationError(status, QStringLiteral("Installation token could not be refreshed (HTTP %1).").arg(status));
    const QJsonObject reply = QJsonDocument::fromJson(answer.value().body).object();
    const Secret token(reply.value(QStringLiteral("token")).toString());
    if (token.isEmpty())
        co_return installationError(-1, QStringLiteral("Token answer without a token."));
    const qint64 expiresAt = QDateTime::currentMSecsSinceEpoch()
                             + parseDuration(reply.value(QStringLiteral("expiresIn")).toString());
    // The refresh token is kept unchanged and stored again, together with the new auth token and
    // its expiry.
    if (const Status kept = store(fid, refreshToken, token, expiresAt); !kept)
        co_return kept.error();
    co_return Credentials{fid, token};
}

Status FirebaseInstallation::store(const QString &fid, const Secret &refreshToken, const Secret &authToken,
                                   qint64 expiresAtMs)
{
    Redaction::addSecret(refreshToken);
    Redaction::addSecret(authToken);
    // The tokens are written before the state file. If writing them fails, the state file keeps
    // its previous FID and expiry.
    const Status secrets = SecretStore::write({{kRefreshTokenName, refreshToken}, {kAuthTokenName, authToken}});
    if (!secrets)
        return installationError(secrets.error().code(), QStringLiteral("The installation could not be kept: ")
                                                             + secrets.error().describe());
    const QJsonObject state{{QStringLiteral("fid"), fid}, {QStringLiteral("authTokenExpiresAtMs"), double(expiresAtMs)}};
    if (!AtomicFile::write(m_stateFile, QJsonDocument(state).toJson(QJsonDocument::Compact), OwnerOnly::kFile))
        return installationError(-1, QStringLiteral("The installation could not be kept: %1 could not be written.").arg(m_stateFile));
    return Done{};
}
