#pragma once

#include "platform/Secret.h"

#include <QList>
#include <QString>

#include <utility>

// Secrets the application obtains at run time (activated access keys, installation tokens). They are
// kept in the settings file, the one file allowed to hold secrets, never in the data directory.
namespace SecretStore {

Secret read(const QString &name);
// An empty secret removes the entry. Returns false when the settings file cannot be written.
bool write(const QString &name, const Secret &value);
// Several entries, in one write of the file (none when nothing changed).
bool write(const QList<std::pair<QString, Secret>> &values);

} // namespace SecretStore
