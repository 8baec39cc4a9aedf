#pragma once

#include <QHash>
#include <QString>

// The deployment settings file, read literally: `[group]` lines, `name=value` lines, comment lines
// starting with ';' or '#'. A value is the text after the first '=', surrounding white space
// trimmed and one pair of surrounding double quotes removed; everything else is kept as written
// (',', ';', '\', '=' and quotes inside a value are part of it, where an INI reader would split,
// cut or unescape them, and an access key pasted as it is must arrive as it is).
namespace SettingsFile {

// "group/name" → value; an unreadable or missing file reads as empty. Names outside any group are
// keyed by the name alone.
QHash<QString, QString> read(const QString &path);

// The entries of a file's text, as read().
QHash<QString, QString> parse(const QString &text);

} // namespace SettingsFile
