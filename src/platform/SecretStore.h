#pragma once

#include "platform/Result.h"
#include "platform/Secret.h"

#include <QList>
#include <QString>

#include <utility>

// Secrets the application obtains at run time (activated access keys, installation tokens). They are
// kept in a file of their own beside the settings file (DeploymentSettings::secretsFile), readable by
// its owner only, never in the data directory. The user's settings file is never written; entries
// that older versions kept in its [cache] group are read from there until the own file has them.
namespace SecretStore {

inline constexpr auto kErrorDomain = "SecretStore";
enum ErrorCode { WriteFailed = 8101 };

Secret read(const QString &name);
// An empty secret removes the entry.
Status write(const QString &name, const Secret &value);
// Several entries, in one write of the file (none when nothing changed).
Status write(const QList<std::pair<QString, Secret>> &values);

} // namespace SecretStore
