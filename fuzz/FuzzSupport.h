#pragma once

#include "platform/Log.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <cstddef>
#include <cstdint>

// Shared by the fuzz targets: the input as Qt types, and a quiet process with an application object.
namespace FuzzSupport {

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
}

inline QString text(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

// What a JSON reader of ours receives: the document's array or object (an empty object otherwise).
inline QJsonValue json(const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

// Log lines would flood the fuzzer's output; the readers' logging is not what is tested.
inline void start(int *argc, char ***argv)
{
    Log::setSink([](const QString &) {});
    static QCoreApplication app(*argc, *argv);
}

// Stops the run on a broken promise of a reader, so that libFuzzer keeps the input.
inline void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

} // namespace FuzzSupport
