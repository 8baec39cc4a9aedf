#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <optional>

// Replaces a file's content whole or not at all: the new bytes are written beside it, flushed and
// synced, then renamed over it. A write that fails (a full disk) leaves the old file, or none, and
// no partial one.
namespace AtomicFile {

// Makes the folder when missing. With permissions, the file has them from its creation on (a new
// file is made with them before anything is written) and keeps them.
bool write(const QString &path, const QByteArray &bytes,
           std::optional<QFileDevice::Permissions> permissions = std::nullopt);

} // namespace AtomicFile
