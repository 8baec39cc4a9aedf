#pragma once

#include <QFileDevice>
#include <QString>

// The data folder holds prompts, identifiers and reports: its folders and files are the user's
// alone (0700 and 0600), whatever the umask. Pictures saved for the user elsewhere keep the usual
// permissions.
namespace OwnerOnly {

inline constexpr QFileDevice::Permissions kFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
inline constexpr QFileDevice::Permissions kFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// Makes the folder and its missing parents owner-only; folders that exist already are left as they
// are. False when it is not a folder at the end.
bool makeFolder(const QString &path);

// Takes the group's and others' permissions from an existing folder or file (one made by an older
// version); the owner's stay.
bool restrict(const QString &path);

// Makes the file, empty and owner-only, when missing, or narrows it when it exists: SQLite then
// gives its journal files the same permissions.
bool prepareFile(const QString &path);

} // namespace OwnerOnly
