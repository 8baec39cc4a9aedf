#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <optional>

// Replaces a file's content whole or not at all: the new bytes are written beside it, flushed and
// synced, then renamed over it. A write that fails (a full disk) leaves the old file, or none, and
// no partial one. Every file the application writes goes through here.
namespace AtomicFile {

inline constexpr auto kErrorDomain = "AtomicFile";
enum ErrorCode { FolderNotMade = 9301, NotWritten = 9302 };

// Makes the folder when missing (owner-only when the file's permissions are). With permissions, the file has them from its creation on (a new
// file is made with them before anything is written) and keeps them. The error's description is the
// system's reason ("No space left on device").
Status save(const QString &path, const QByteArray &bytes,
            std::optional<QFileDevice::Permissions> permissions = std::nullopt);

// The same, for callers that only need to know whether it worked.
bool write(const QString &path, const QByteArray &bytes,
           std::optional<QFileDevice::Permissions> permissions = std::nullopt);

} // namespace AtomicFile
