#pragma once

#include "platform/Result.h"
#include "platform/Secret.h"
#include "platform/firebase/RemoteConfigClient.h"

#include <QCoroTask>

class DeploymentSettings;

// Typed reads of the remote keys over the Remote Config client, with a compiled-in default for
// every key. One instance per process (shared()), never released.
class RemoteConfigManager final
{
public:
    static RemoteConfigManager &shared();

    // The manager of a client; installs the defaults (the two access-key defaults from settings).
    RemoteConfigManager(RemoteConfigClient &config, const DeploymentSettings &settings);

    // Fetches and activates at once; logs the outcome. Failures leave earlier values in force.
    QCoro::Task<Result<RemoteConfigClient::FetchStatus>> fetchAndActivate();

    bool boolValue(const QString &key) const;
    // Absent text reads as the empty text.
    QString stringValue(const QString &key) const;
    // The value as a number, then as an integer (toward zero).
    qint64 integerValue(const QString &key) const;
    // Access keys are handed out as secrets only.
    Secret secretValue(const QString &key) const;

    // What `pixovera config` may show of a key: the value, or "set"/"unset" for an access key.
    QString displayValue(const QString &key) const;

    RemoteConfigClient &config;

private:
    QString defaultText(const QString &key) const;
};
