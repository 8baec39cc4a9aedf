/*
 * Keeps small state files for the fakes. write creates any missing parent folders and replaces the
 * file through QSaveFile. writeJson indents an object and passes it to write. readJson tells a
 * missing file, which gives an empty object, apart from one that cannot be opened or parsed, which
 * gives no value and puts the reason in error.
 */
#include "fakes/FakeState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

namespace FakeState {

bool write(const QString &path, const QByteArray &bytes)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A short write discards the temporary copy, so the file on disk keeps its previous content.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool writeJson(const QString &path, const QJsonObject &object)
{
    return write(path, QJsonDocument(object).toJson(QJsonDocument::Indented));
}

std::optional<QJsonObject> readJson(const QString &path, QString &error)
{
    QFile file(path);
    if (!file.exists())
        return QJsonObject();
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!document.isObject()) {
        // Valid JSON that is an array or a scalar parses with NoError, so it gets its own reason.
        const QString reason = parseError.error == QJsonParseError::NoError ? QStringLiteral("not a JSON object")
                                                                            : parseError.errorString();
        error = QStringLiteral("%1 is damaged: %2").arg(path, reason);
        return std::nullopt;
    }
    return document.object();
}

} // namespace FakeState
