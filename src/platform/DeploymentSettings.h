#pragma once

#include "platform/Secret.h"

#include <QProcessEnvironment>
#include <QString>

#include <span>

// Deployment settings: a settings file ($PIXOVERA_CONFIG or <config dir>/pixovera.conf, INI groups
// and names with values taken literally: SettingsFile) overridden by PIXOVERA_* environment
// variables. Secret settings are only handed out as Secret; access keys are trimmed, and one holding
// a control character reads as unset (AccessKey).
class DeploymentSettings final
{
public:
    enum class Key {
        TogetherBaseUrl,
        TogetherApiKey,
        FalQueueUrl,
        FalApiKey,
        OpenAIBaseUrl,
        FirebaseProjectId,
        FirebaseApiKey,
        FirebaseAppId,
        FirebaseStorageBucket,
        FirebaseFirestoreUrl,
        FirebaseStorageUrl,
        FirebaseRemoteConfigUrl,
        FirebaseInstallationsUrl,
        FirebaseIosBundleId,
        MixpanelToken,
        MixpanelUrl,
        AirtableUrl,
        AirtableBaseId,
        AirtableToken,
        StorePageUrl,
        StoreReviewUrl,
        LoomwiseUrl,
        SupportEmail,
        UiDeviceClass,
        UiColorScheme,
    };

    struct Definition
    {
        Key key;
        const char *name; // in the settings file, e.g. "together.baseUrl"
        const char *environment; // e.g. "PIXOVERA_TOGETHER_BASE_URL"
        const char *defaultValue;
        bool secret;
    };
    static std::span<const Definition> definitions();
    static const Definition &definition(Key key);

    // Reads the file and the environment once.
    DeploymentSettings(const QString &settingsFile, const QProcessEnvironment &environment);

    // The process-wide settings, read from the real file and environment at first use.
    static const DeploymentSettings &instance();

    // A non-secret setting; asking for a secret one this way is a programming error.
    QString value(Key key) const;
    // A secret setting.
    Secret secret(Key key) const;
    // What may be shown of a setting: its value, or "set"/"unset" for a secret.
    QString display(Key key) const;

    // A Firebase project is configured (else the embedded feed store is used).
    bool hasFirebase() const;

    const QString &settingsFile() const { return m_settingsFile; }
    // Where the secrets the application obtains at run time are kept: beside the settings file,
    // named after it (pixovera.conf → pixovera.secrets).
    QString secretsFile() const;
    // Where the application writes everything: $PIXOVERA_DATA_DIR (made absolute against the working
    // directory) or the platform's app data folder, made when missing.
    static QString dataDirectory();
    // The same path, without touching the disk.
    static QString dataDirectoryPath();
    static QString defaultSettingsFile();

private:
    QString raw(Key key) const;

    QString m_settingsFile;
    QHash<Key, QString> m_values;
};
