#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// Strict base64 (standard alphabet, padding only at the end), accepting and refusing exactly what
// Qt's decoder does with AbortOnBase64DecodingErrors, at table speed: Qt's decoder manages about
// 100 MB/s, which makes a picture of a few megabytes take tens of milliseconds.
namespace Base64 {

std::optional<QByteArray> decodeStrict(QByteArrayView text);

} // namespace Base64
