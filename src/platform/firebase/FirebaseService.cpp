#include "platform/firebase/FirebaseService.h"

#include "platform/DeploymentSettings.h"

#include <QHostAddress>

namespace {

FirebaseService fromSettings(const DeploymentSettings &settings, DeploymentSettings::Key urlKey,
                             const QProcessEnvironment &environment, const char *emulatorVariable, bool sendsApiKey)
{
    if (const auto emulator = FirebaseService::emulatorUrl(environment.value(QString::fromLatin1(emulatorVariable))))
        return FirebaseService::forEmulator(*emulator);
    FirebaseService service;
    service.baseUrl = QUrl(settings.value(urlKey));
    if (sendsApiKey)
        service.apiKey = settings.secret(DeploymentSettings::Key::FirebaseApiKey);
    return service;
}

} // namespace

FirebaseService FirebaseService::firestore(const DeploymentSettings &settings, const QProcessEnvironment &environment)
{
    return fromSettings(settings, DeploymentSettings::Key::FirebaseFirestoreUrl, environment,
                        "FIRESTORE_EMULATOR_HOST", true);
}

FirebaseService FirebaseService::storage(const DeploymentSettings &settings, const QProcessEnvironment &environment)
{
    // Cloud Storage for Firebase takes no API key; its security rules decide.
    return fromSettings(settings, DeploymentSettings::Key::FirebaseStorageUrl, environment,
                        "FIREBASE_STORAGE_EMULATOR_HOST", false);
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
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
}

QUrl FirebaseService::url(const QString &encodedPath) const
{
    QUrl result = baseUrl.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::StripTrailingSlash);
    QString base = result.path(QUrl::FullyEncoded);
    result.setPath(base + encodedPath, QUrl::TolerantMode);
    return result;
}

bool FirebaseService::mayCarrySecrets() const
{
    if (baseUrl.scheme() == QLatin1String("https"))
        return true;
    const QHostAddress address(baseUrl.host());
    return baseUrl.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
           || (!address.isNull() && address.isLoopback());
}

void FirebaseService::authorise(QNetworkRequest &request) const
{
    if (emulator)
        request.setRawHeader("Authorization", "Bearer owner");
}
