/*
 * Keeps Remote Config values for the app: in-app defaults, an active set that survives restarts,
 * and a fetch that replaces that set from the server. The active set and the ETag of the answer it
 * came from live in a JSON file in the data directory. Values of the secret keys are the
 * exception: they go to the secret store and the file lists them by key only. Every path that
 * brings values in registers secret-key values with log redaction. fetchAndActivate gets
 * installation credentials, sends the stored ETag so the server can answer 304, and activates a
 * 200 answer's entries only once they are persisted; m_lock guards defaults, active values and
 * ETag.
 */
#include "platform/firebase/RemoteConfigClient.h"

#include "platform/AtomicFile.h"
#include "platform/OwnerOnly.h"
#include "platform/Redaction.h"
#include "platform/SecretStore.h"
#include "platform/firebase/FirebaseService.h"
#include "platform/firebase/FirebaseInstallation.h"
#include "platform/net/HttpClient.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QUrl>
#include <QUrlQuery>

namespace {


Error configError(int code, const QString &text)
{
    return Error(QString::fromLatin1(RemoteConfigClient::kErrorDomain), code, text);
}

Error httpFailure(int status)
{
    // The status goes into the text only; the code stays FetchFailed.
    return configError(RemoteConfigClient::FetchFailed, QStringLiteral("The fetch failed with HTTP status %1.").arg(status));
}

QString secretName(const QString &key)
{
    // Example: the key "apiKey" is kept in the secret store as "remoteConfig.apiKey".
    return QStringLiteral("remoteConfig.") + key;
}

} // namespace

QString RemoteConfigClient::statusText(FetchStatus status)
{
    switch (status) {
    case FetchStatus::FetchedFromRemote:
        return QStringLiteral("successFetchedFromRemote");
    case FetchStatus::UsingPreFetchedData:
        return QStringLiteral("successUsingPreFetchedData");
    }
    // Every enumerator returns inside the switch, so this is reached only with a value outside the
    // enum.
    Q_UNREACHABLE();
}

RemoteConfigClient::RemoteConfigClient(Project project, QString dataDirectory, QSet<QString> secretKeys)
    : m_project(std::move(project))
    , m_dataDirectory(std::move(dataDirectory))
    , m_valuesFile(m_dataDirectory + QStringLiteral("/remote-config.json"))
    , m_secretKeys(std::move(secretKeys))
{
    // The folder must exist before load reads the values file and before later activations write
    // it.
    OwnerOnly::makeFolder(m_dataDirectory);
    load();
}

void RemoteConfigClient::setDefaults(QHash<QString, QString> defaults)
{
    // Secret defaults are registered with redaction before they are stored, outside the lock.
    rememberSecrets(defaults);
    QWriteLocker lock(&m_lock);
    m_defaults = std::move(defaults);
}

std::optional<QString> RemoteConfigClient::value(const QString &key) const
{
    QReadLocker lock(&m_lock);
    // An active value hides the default for its key. Activation replaces the whole active set, so
    // a key the last activation left out falls back to its default.
    if (auto it = m_active.constFind(key); it != m_active.constEnd())
        return *it;
    if (auto it = m_defaults.constFind(key); it != m_defaults.constEnd())
        return *it;
    return std::nullopt;
}

bool RemoteConfigClient::hasActiveValue(const QString &key) const
{
    QReadLocker lock(&m_lock);
    return m_active.contains(key);
}

Status RemoteConfigClient::activate(QHash<QString, QString> entries)
{
    QString etag;
    {
        QReadLocker lock(&m_lock);
        // The current ETag is stored with the new values, so the next fetch still sends it as
        // If-None-Match.
        etag = m_etag;
    }
    return activate(std::move(entries), etag);
}

Status RemoteConfigClient::activate(QHash<QString, QString> entries, const QString &etag)
{
    // Secret values reach redaction even when persisting then fails.
    rememberSecrets(entries);
    // Persisted first: values that would be gone at the next launch are not activated now either,
    // and the ETag of an answer whose values were not kept must not be sent again.
    const Status persisted = persist(entries, etag);
    if (!persisted)
        return persisted;
    QWriteLocker lock(&m_lock);
    // Entries and ETag change together under one write lock, so no reader sees one without the
    // other.
    m_active = std::move(entries);
    m_etag = etag;
    return Done{};
}

bool RemoteConfigClient::isConfigured() const
{
    // fetchAndActivate needs all three. The URLs are not checked here.
    return !m_project.projectId.isEmpty() && !m_project.appId.isEmpty() && !m_project.apiKey.isEmpty();
}

void RemoteConfigClient::load()
{
    QFile file(m_valuesFile);
    QHash<QString, QString> active;
    QString etag;
    // A missing or unreadable file leaves no active values and no ETag. A file that is not a JSON
    // object reads as an empty object, with the same result.
    if (file.open(QIODevice::ReadOnly)) {
        const QJsonObject stored = QJsonDocument::fromJson(file.readAll()).object();
        const QJsonObject entries = stored.value(QStringLiteral("entries")).toObject();
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            // Only text values are taken; any other kind is dropped.
            if (it.value().isString())
                active.insert(it.key(), it.value().toString());
        }
        for (const QJsonValue &key : stored.value(QStringLiteral("secretKeys")).toArray()) {
            // A key listed in the file but no longer among the secret keys is skipped, not read
            // from the secret store.
            if (m_secretKeys.contains(key.toString())) {
                const Secret secret = SecretStore::read(secretName(key.toString()));
                active.insert(key.toString(), secret.reveal());
            }
        }
        etag = stored.value(QStringLiteral("etag")).toString();
    }
    // Secrets read back at start-up are registered with redaction the same way as fetched ones.
    rememberSecrets(active);
    QWriteLocker lock(&m_lock);
    m_active = std::move(active);
    m_etag = etag;
}

void RemoteConfigClient::rememberSecrets(const QHash<QString, QString> &values) const
{
    // Only the configured secret keys are looked up, one lookup each, however many values there
    // are.
    for (const QString &key : m_secretKeys) {
        if (const auto it = values.constFind(key); it != values.constEnd())
            Redaction::addSecret(Secret(*it));
    }
}

Status RemoteConfigClient::persist(const QHash<QString, QString> &entries, const QString &etag)
{
    QJsonObject plain;
    QJsonArray secretKeys;
    QList<std::pair<QString, Secret>> secrets;
    for (const QString &key : std::as_const(m_secretKeys)) {
        const auto it = entries.constFind(key);
        // Every secret key is written, with an empty secret for a key the entries lack. Only keys
        // that are present are listed in the file, and load reads back only those.
        secrets.append({secretName(key), Secret(it == entries.constEnd() ? QString() : *it)});
        if (it != entries.constEnd())
            secretKeys.append(key);
    }
    // Secrets are written before the file. If this write fails, the file still holds the earlier
    // activation and nothing new is activated.
    const Status secretsWritten = SecretStore::write(secrets);
    if (!secretsWritten)
        return configError(NotKept, QStringLiteral("The fetched configuration could not be kept: ")
                                        + secretsWritten.error().describe());
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        if (!m_secretKeys.contains(it.key()))
            plain.insert(it.key(), *it);
    }
    const QJsonObject stored{{QStringLiteral("entries"), plain},
                             {QStringLiteral("secretKeys"), secretKeys},
                             {QStringLiteral("etag"), etag}};
    // The values file is written with the owner-only file mode. A failure is reported as NotKept,
    // naming the file's path.
    if (!AtomicFile::write(m_valuesFile, QJsonDocument(stored).toJson(QJsonDocument::Indented), OwnerOnly::kFile))
        return configError(NotKept, QStringLiteral("The fetched configuration could not be kept: %1 could not be written.")
                                        .arg(m_valuesFile));
    return Done{};
}

Result<std::optional<QHash<QString, QString>>> RemoteConfigClient::parseFetchAnswer(const QByteArray &body)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    // Unparsable bytes and valid JSON that is not an object are both InvalidAnswer.
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return configError(InvalidAnswer, QStringLiteral("The fetch answer is not a JSON object."));
    const QJsonObject reply = document.object();
    const QString state = reply.value(QStringLiteral("state")).toString();
    // The official SDKs treat this state as a server failure, as if the answer had been a 500.
    if (state == QStringLiteral("INSTANCE_STATE_UNSPECIFIED"))
        return httpFailure(500);
    const QJsonValue entriesValue = reply.value(QStringLiteral("entries"));
    // No entries with the state NO_CHANGE, or with no state at all, means nothing changed, and the
    // caller keeps the active values.
    if (entriesValue.isUndefined() && (state == QStringLiteral("NO_CHANGE") || state.isEmpty()))
        return std::optional<QHash<QString, QString>>();
    // Entries that are present must be an object. Any other state without entries falls through to
    // an empty set, which activates as no values at all.
    if (!entriesValue.isUndefined() && !entriesValue.isObject())
        return configError(InvalidAnswer, QStringLiteral("The fetch answer has malformed entries."));

    // Values are texts; anything else in the answer is ignored.
    QHash<QString, QString> entries;
    const QJsonObject entryObject = entriesValue.toObject();
    for (auto it = entryObject.begin(); it != entryObject.end(); ++it) {
        // Example: {"a": "1", "b": 2} gives only a → "1".
        if (it.value().isString())
            entries.insert(it.key(), it.value().toString());
    }
    return std::optional<QHash<QString, QString>>(std::move(entries));
}

QString RemoteConfigClient::languageCode(const QLocale &locale)
{
    // Example: the C locale gives "en-US" without looking at its territory.
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        return QStringLiteral("en-US");
    QStringList parts{QLocale::languageToCode(locale.language())};
    // The script only where the language does not imply it (bcp47Name leaves implied parts out).
    const QString script = QLocale::scriptToCode(locale.script());
    // Example: for en_US, bcp47Name is "en-US", without Latn, so the script is left out. For
    // sr_Latn_RS it names Latn, which is kept.
    if (!script.isEmpty() && locale.bcp47Name().split(QLatin1Char('-')).contains(script))
        parts.append(script);
    // The territory is added whenever it is set, even where bcp47Name leaves it out: de_DE gives
    // "de-DE", not "de".
    if (locale.territory() != QLocale::AnyTerritory)
        parts.append(QLocale::territoryToCode(locale.territory()));
    return parts.join(QLatin1Char('-'));
}

QCoro::Task<Result<RemoteConfigClient::FetchStatus>> RemoteConfigClient::fetchAndActivate()
{
    if (!isConfigured())
        co_return configError(NotConfigured, QStringLiteral("Firebase is not configured (project, app id and API key are needed)."));

    FirebaseInstallation installation({m_project.installationsUrl, m_project.projectId, m_project.appId,
                                       m_project.apiKey, m_project.timeout, m_project.iosBundleId},
                                      m_dataDirectory);
    // The installation uses the same project settings and data directory. Its error is passed on
    // unchanged.
    const auto credentials = co_await installation.credentials();
    if (!credentials)
        co_return credentials.error();

    QUrl url(m_project.remoteConfigUrl
             + QStringLiteral("/v1/projects/%1/namespaces/firebase:fetch").arg(m_project.projectId));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("key"), m_project.apiKey.reveal());
    url.setQuery(query);
    if (!url.isValid())
        co_return configError(FetchFailed, QStringLiteral("Invalid URL"));

    QNetworkRequest request = FirebaseService::jsonRequest(url);
    request.setRawHeader("X-Goog-Firebase-Installations-Auth", credentials.value().authToken.reveal().toUtf8());
    if (!m_project.iosBundleId.isEmpty())
        request.setRawHeader("X-Ios-Bundle-Identifier", m_project.iosBundleId.toUtf8());
    QString etag;
    {
        QReadLocker lock(&m_lock);
        etag = m_etag;
    }
    // With a stored ETag the server may answer 304, which leaves the active values untouched.
    if (!etag.isEmpty())
        request.setRawHeader("If-None-Match", etag.toUtf8());
    const QJsonObject body{{QStringLiteral("sdk_version"), QString::fromLatin1(FirebaseService::kSdkVersion)},
                           {QStringLiteral("app_instance_id"), credentials.value().fid},
                           {QStringLiteral("app_instance_id_token"), credentials.value().authToken.reveal()},
                           {QStringLiteral("app_id"), m_project.appId},
                           {QStringLiteral("language_code"), languageCode(QLocale())}};

    const auto answer = co_await HttpClient::send(request, "POST", QJsonDocument(body).toJson(QJsonDocument::Compact),
                                                  {m_project.timeout, m_project.timeout, 4 * 1024 * 1024});
    // Transport failures from HttpClient are returned as they are.
    if (!answer)
        co_return answer.error();
    const HttpClient::Response &response = answer.value();
    // A 304 leaves both the values and the ETag as they are.
    if (response.statusCode == 304)
        co_return FetchStatus::UsingPreFetchedData;
    // Any status other than 200 and 304 fails, with the status in the error text.
    if (response.statusCode != 200)
        co_return httpFailure(response.statusCode);

    auto parsed = parseFetchAnswer(response.body);
    if (!parsed)
        co_return parsed.error();
    if (!parsed.value())
        co_return FetchStatus::UsingPreFetchedData;
    // The answer's ETag is stored with the values. When it is empty, the next fetch sends no
    // If-None-Match.
    const Status activated = activate(std::move(*parsed.value()), QString::fromUtf8(response.header("ETag")));
    if (!activated)
        co_return activated.error();
    co_return FetchStatus::FetchedFromRemote;
}
