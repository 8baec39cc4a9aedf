#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// Files in which long-running fakes keep what they were sent, so a later run serves it again.
namespace FakeState {

// Replaces the file in one step: a reader sees the old content or the new, never a part.
bool write(const QString &path, const QByteArray &bytes);
bool writeJson(const QString &path, const QJsonObject &object);

// The file's JSON object; an empty object when there is no file; absent, with the reason in
// error, when it cannot be read or is no JSON object.
std::optional<QJsonObject> readJson(const QString &path, QString &error);

} // namespace FakeState
