/*
 * Wraps a remote configuration client with typed reads that fall back to the compiled-in defaults
 * of the key table. The shared instance is built once: it gives the client the project settings
 * from the deployment settings and the set of keys flagged secret, and the constructor seeds the
 * client's defaults from the table. Reads parse the client's text. Booleans are matched against a
 * set of spellings, and integers are read through a double and clamped to the 64-bit range. A
 * value that does not parse reads as the table's default, and secret keys are displayed only by
 * their presence.
 */
#include "config/RemoteConfigManager.h"

#include "config/RemoteConfigKeys.h"
#include "platform/AccessKey.h"
#include "platform/DeploymentSettings.h"
#include "platform/Log.h"

#include <QSet>

#include <cmath>
#include <limits>

namespace {

using Setting = DeploymentSettings::Key;

// A linear search of the table by key text; it gives null for a key that has no entry, which the
// readers below treat as having no default.
const RemoteConfigKeys::Definition *definitionOf(const QString &key)
{
    for (const auto &definition : RemoteConfigKeys::all()) {
        if (definition.key == key)
            return &definition;
    }
    return nullptr;
}

std::optional<bool> parseBool(const QString &text)
{
    const QString value = text.trimmed().toLower();
    // Spellings are compared after trimming and lowering, so " On " and "TRUE" both parse; any
    // other text gives no answer, so the caller can fall back.
    static const QSet<QString> truths{QStringLiteral("true"), QStringLiteral("1"), QStringLiteral("yes"),
                                      QStringLiteral("y"), QStringLiteral("t"), QStringLiteral("on")};
    static const QSet<QString> falsehoods{QStringLiteral("false"), QStringLiteral("0"), QStringLiteral("no"),
                                          QStringLiteral("n"), QStringLiteral("f"), QStringLiteral("off")};
    if (truths.contains(value))
        return true;
    if (falsehoods.contains(value))
        return false;
    return std::nullopt;
}

std::optional<qint64> parseInteger(const QString &text)
{
    bool ok = false;
    // Read as a double, so "1e3" and "800.0" are accepted; the cast cuts toward zero, so "2.9"
    // gives 2 and "-2.9" gives -2.
    const double number = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    // The maximum of qint64 rounds up to 2^63 as a double, so a number at or past it clamps here
    // instead of overflowing the cast.
    if (number >= double(std::numeric_limits<qint64>::max()))
        return std::numeric_limits<qint64>::max();
    if (number <= double(std::numeric_limits<qint64>::min()))
        return std::numeric_limits<qint64>::min();
    return qint64(number);
}

} // namespace

RemoteConfigManager &RemoteConfigManager::shared()
{
    // Built on first call and never deleted, and so is the client: the manager keeps only a
    // reference to the client, which must outlive it.
    static RemoteConfigManager *instance = [] {
        const DeploymentSettings &settings = DeploymentSettings::instance();
        QSet<QString> secretKeys;
        for (const auto &definition : RemoteConfigKeys::all()) {
            if (definition.secret)
                secretKeys.insert(definition.key);
        }
        RemoteConfigClient::Project project;
        project.projectId = settings.value(Setting::FirebaseProjectId);
        project.appId = settings.value(Setting::FirebaseAppId);
        project.apiKey = settings.secret(Setting::FirebaseApiKey);
        project.installationsUrl = settings.value(Setting::FirebaseInstallationsUrl);
        project.remoteConfigUrl = settings.value(Setting::FirebaseRemoteConfigUrl);
        project.iosBundleId = settings.value(Setting::FirebaseIosBundleId);
        auto *client = new RemoteConfigClient(std::move(project), DeploymentSettings::dataDirectory(), secretKeys);
        return new RemoteConfigManager(*client, settings);
    }();
    return *instance;
}

RemoteConfigManager::RemoteConfigManager(RemoteConfigClient &client, const DeploymentSettings &settings)
    : config(client)
{
    // Every fetch goes to the server: there is no client-side throttle in this client.
    QHash<QString, QString> defaults;
    for (const auto &definition : RemoteConfigKeys::all())
        defaults.insert(definition.key, QString::fromLatin1(definition.defaultValue));
    // These inserts overwrite the table's texts for the same two keys, so their defaults come from
    // the deployment settings, revealed as plain text for the client.
    defaults.insert(RemoteConfigKeys::togetherAIAPIKey, settings.secret(Setting::TogetherApiKey).reveal());
    defaults.insert(RemoteConfigKeys::falAIAPIKey, settings.secret(Setting::FalApiKey).reveal());
    config.setDefaults(std::move(defaults));
}

QCoro::Task<Result<RemoteConfigClient::FetchStatus>> RemoteConfigManager::fetchAndActivate()
{
    // Logs the outcome either way and hands the result on unchanged, so callers still see the
    // error.
    auto result = co_await config.fetchAndActivate();
    if (result)
        Log::line(QStringLiteral("Config fetched and activated: ") + RemoteConfigClient::statusText(result.value()));
    else
        Log::line(QStringLiteral("Error fetching remote config: ") + result.error().describe());
    co_return result;
}

QString RemoteConfigManager::defaultText(const QString &key) const
{
    const auto *definition = definitionOf(key);
    return definition ? QString::fromLatin1(definition->defaultValue) : QString();
}

bool RemoteConfigManager::boolValue(const QString &key) const
{
    // A value that is missing or unparsable falls to the table's default; a key with no table
    // entry reads false.
    if (const auto parsed = parseBool(config.value(key).value_or(QString())))
        return *parsed;
    // A value the server got wrong reads as the compiled-in default.
    return parseBool(defaultText(key)).value_or(false);
}

QString RemoteConfigManager::stringValue(const QString &key) const
{
    return config.value(key).value_or(QString());
}

qint64 RemoteConfigManager::integerValue(const QString &key) const
{
    if (const auto parsed = parseInteger(config.value(key).value_or(QString())))
        return *parsed;
    // For example, a server text "abc" fails to parse, so imageResolution reads 800 from the
    // table; a key with no table entry reads 0.
    return parseInteger(defaultText(key)).value_or(0);
}

Secret RemoteConfigManager::secretValue(const QString &key) const
{
    return AccessKey::cleaned(key, stringValue(key));
}

QString RemoteConfigManager::displayValue(const QString &key) const
{
    const auto *definition = definitionOf(key);
    // A secret key shows only what presence() gives, never its text; plain keys and keys missing
    // from the table show the raw string.
    if (definition && definition->secret)
        return secretValue(key).presence();
    return stringValue(key);
}
