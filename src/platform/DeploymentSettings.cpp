/*
 * Builds the deployment settings from one fixed table, where each entry gives a setting's file
 * key, environment variable, default and whether it is secret. The constructor resolves every
 * entry once, taking the default, then a value from the file, then one from the environment, and
 * stores the result by key; the accessors only read that map. Secret values are cleaned by
 * AccessKey and handed out wrapped in Secret, while value() refuses them. The static helpers
 * locate the data folder and the settings file, and dataDirectory also makes the folder and
 * restricts it once per path.
 */
#include "platform/DeploymentSettings.h"

#include "platform/AccessKey.h"
#include "platform/OwnerOnly.h"
#include "platform/SettingsFile.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

namespace {

using Key = DeploymentSettings::Key;

// An empty default means the setting reads as empty unless the file or the environment gives it;
// hasFirebase relies on this for the project id. The constructor inserts one value per entry into
// a QHash, so a key listed twice would keep the later entry's value.
constexpr DeploymentSettings::Definition kDefinitions[] = {
    {Key::TogetherBaseUrl, "together.baseUrl", "PIXOVERA_TOGETHER_BASE_URL", "https://api.together.xyz", false},
    {Key::TogetherApiKey, "together.apiKey", "PIXOVERA_TOGETHER_API_KEY", "", true},
    {Key::FalQueueUrl, "fal.queueUrl", "PIXOVERA_FAL_QUEUE_URL", "https://queue.fal.run", false},
    {Key::FalApiKey, "fal.apiKey", "PIXOVERA_FAL_API_KEY", "", true},
    {Key::OpenAIBaseUrl, "openai.baseUrl", "PIXOVERA_OPENAI_BASE_URL", "https://api.openai.com", false},
    {Key::FirebaseProjectId, "firebase.projectId", "PIXOVERA_FIREBASE_PROJECT_ID", "", false},
    {Key::FirebaseApiKey, "firebase.apiKey", "PIXOVERA_FIREBASE_API_KEY", "", true},
    {Key::FirebaseAppId, "firebase.appId", "PIXOVERA_FIREBASE_APP_ID", "", false},
    {Key::FirebaseStorageBucket, "firebase.storageBucket", "PIXOVERA_FIREBASE_STORAGE_BUCKET", "", false},
    {Key::FirebaseFirestoreUrl, "firebase.firestoreUrl", "PIXOVERA_FIREBASE_FIRESTORE_URL",
     "https://firestore.googleapis.com", false},
    {Key::FirebaseStorageUrl, "firebase.storageUrl", "PIXOVERA_FIREBASE_STORAGE_URL",
     "https://firebasestorage.googleapis.com", false},
    {Key::FirebaseRemoteConfigUrl, "firebase.remoteConfigUrl", "PIXOVERA_FIREBASE_REMOTE_CONFIG_URL",
     "https://firebaseremoteconfig.googleapis.com", false},
    {Key::FirebaseInstallationsUrl, "firebase.installationsUrl", "PIXOVERA_FIREBASE_INSTALLATIONS_URL",
     "https://firebaseinstallations.googleapis.com", false},
    {Key::FirebaseIosBundleId, "firebase.iosBundleId", "PIXOVERA_FIREBASE_IOS_BUNDLE_ID", "", false},
    {Key::MixpanelToken, "mixpanel.token", "PIXOVERA_MIXPANEL_TOKEN", "", true},
    {Key::MixpanelUrl, "mixpanel.url", "PIXOVERA_MIXPANEL_URL", "https://api.mixpanel.com", false},
    {Key::AirtableUrl, "airtable.url", "PIXOVERA_AIRTABLE_URL", "https://api.airtable.com", false},
    {Key::AirtableBaseId, "airtable.baseId", "PIXOVERA_AIRTABLE_BASE_ID", "", false},
    {Key::AirtableToken, "airtable.token", "PIXOVERA_AIRTABLE_TOKEN", "", true},
    {Key::StorePageUrl, "store.pageUrl", "PIXOVERA_STORE_PAGE_URL", "https://apps.apple.com/app/id0000000000", false},
    {Key::StoreReviewUrl, "store.reviewUrl", "PIXOVERA_STORE_REVIEW_URL",
     "https://apps.apple.com/app/id0000000000?action=write-review", false},
    {Key::LoomwiseUrl, "loomwise.url", "PIXOVERA_LOOMWISE_URL", "https://apps.apple.com/app/id0000000001", false},
    {Key::SupportEmail, "support.email", "PIXOVERA_SUPPORT_EMAIL", "support@pixovera.app", false},
    {Key::UiDeviceClass, "ui.deviceClass", "PIXOVERA_DEVICE_CLASS", "auto", false},
    {Key::UiColorScheme, "ui.colorScheme", "PIXOVERA_UI_COLOR_SCHEME", "auto", false},
};

// "together.baseUrl" is stored as key "baseUrl" in group [together].
QString fileKey(const char *name)
{
    // Every '.' is replaced, so "firebase.storageBucket" is looked up as "firebase/storageBucket".
    return QString::fromLatin1(name).replace(QLatin1Char('.'), QLatin1Char('/'));
}

} // namespace

std::span<const DeploymentSettings::Definition> DeploymentSettings::definitions()
{
    // The span views the static table, so it stays valid for the whole run.
    return kDefinitions;
}

const DeploymentSettings::Definition &DeploymentSettings::definition(Key key)
{
    // A linear search over the table, run on each value() and display() call; every Key is
    // expected to have an entry here.
    for (const auto &definition : kDefinitions) {
        if (definition.key == key)
            return definition;
    }
    Q_UNREACHABLE();
}

DeploymentSettings::DeploymentSettings(const QString &settingsFile, const QProcessEnvironment &environment)
    : m_settingsFile(settingsFile)
{
    // Read literally: an INI reader would split a value at ',' and cut it at ';'.
    const QHash<QString, QString> file = SettingsFile::read(settingsFile);
    for (const auto &definition : kDefinitions) {
        // Example: with nothing in the file and PIXOVERA_TOGETHER_BASE_URL unset, the Together
        // base URL keeps its default; a stored "baseUrl" in group [together] replaces it, and the
        // variable replaces both.
        QString value = QString::fromLatin1(definition.defaultValue);
        QString source = QString::fromLatin1(definition.name);
        // A key present in the file with an empty value still replaces the default, so the setting
        // reads as empty.
        if (const auto stored = file.constFind(fileKey(definition.name)); stored != file.constEnd())
            value = *stored;
        const QString variable = QString::fromLatin1(definition.environment);
        // contains() rather than a check for a non-empty value: a variable set to the empty string
        // also overrides the file and the default, leaving the setting empty.
        if (environment.contains(variable)) {
            value = environment.value(variable);
            // source records where the value came from, either the dotted file name or the
            // variable, and is passed to AccessKey::cleaned with the value.
            source = variable;
        }
        // Secrets are kept revealed in the map and are wrapped as Secret again only on the way
        // out; other values are only trimmed.
        if (definition.secret)
            m_values.insert(definition.key, AccessKey::cleaned(source, value).reveal());
        else
            m_values.insert(definition.key, value.trimmed());
    }
}

const DeploymentSettings &DeploymentSettings::instance()
{
    // The lambda runs once, at the first call, even when threads reach it together; later changes
    // to the environment or the file are not seen.
    static const DeploymentSettings settings = [] {
        const auto environment = QProcessEnvironment::systemEnvironment();
        // The default applies only when PIXOVERA_CONFIG is absent; a variable set to the empty
        // string gives an empty file name.
        const QString file = environment.value(QStringLiteral("PIXOVERA_CONFIG"), defaultSettingsFile());
        return DeploymentSettings(file, environment);
    }();
    return settings;
}

QString DeploymentSettings::raw(Key key) const
{
    // A key missing from the map gives an empty string.
    return m_values.value(key);
}

QString DeploymentSettings::value(Key key) const
{
    // Debug builds stop at the assertion; other builds return an empty string instead of the
    // secret.
    Q_ASSERT_X(!definition(key).secret, "DeploymentSettings::value", "secret settings are read with secret()");
    if (definition(key).secret)
        return {};
    return raw(key);
}

Secret DeploymentSettings::secret(Key key) const
{
    return Secret(raw(key));
}

QString DeploymentSettings::display(Key key) const
{
    // Secrets show only their presence, never their value.
    return definition(key).secret ? secret(key).presence() : raw(key);
}

bool DeploymentSettings::hasFirebase() const
{
    // Only the project id decides; the other Firebase values may still be empty.
    return !raw(Key::FirebaseProjectId).isEmpty();
}

QString DeploymentSettings::secretsFile() const
{
    const QFileInfo settings(m_settingsFile);
    // completeBaseName drops only the last suffix: "pixovera.local.conf" gives
    // "pixovera.local.secrets" in the same folder.
    return settings.dir().filePath(settings.completeBaseName() + QStringLiteral(".secrets"));
}

QString DeploymentSettings::dataDirectoryPath()
{
    // Reads the live environment, not the one instance() captured; an unset and an empty variable
    // both fall back to the platform folder.
    const QString directory = qEnvironmentVariable("PIXOVERA_DATA_DIR");
    // Relative to the working directory at start-up; stored paths and file URLs must not depend on it.
    if (!directory.isEmpty())
        return QDir::cleanPath(QDir::current().absoluteFilePath(directory));
    // On a typical Linux desktop this is ~/.local/share/pixovera.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/pixovera");
}

QString DeploymentSettings::dataDirectory()
{
    const QString directory = dataDirectoryPath();
    // The folder is made on every call; permissions are narrowed only when the path differs from
    // the last one restricted.
    OwnerOnly::makeFolder(directory);
    // A folder made by an older version may be open to others: it is closed once per run.
    static QMutex mutex;
    // Holds the last restricted path, so a changed PIXOVERA_DATA_DIR makes the next call restrict
    // the new folder.
    static QString restricted;
    // Guards restricted against callers on several threads.
    QMutexLocker lock(&mutex);
    if (restricted != directory) {
        OwnerOnly::restrict(directory);
        restricted = directory;
    }
    return directory;
}

QString DeploymentSettings::defaultSettingsFile()
{
    // On Linux GenericConfigLocation is usually ~/.config, giving ~/.config/pixovera.conf.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/pixovera.conf");
}
