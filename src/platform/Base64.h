#pragma once

#include <QByteArray>

#include <optional>

// Strict base64 (standard alphabet, padding only at the end) decoded like Qt's decoder with
// AbortOnBase64DecodingErrors, but on several threads for large texts: Qt's decoder manages about
// 100 MB/s on one core, which makes a picture of a few megabytes take tens of milliseconds.
namespace Base64 {

// Texts longer than one piece are split into pieces of pieceLength characters (a multiple of 4)
// that are decoded side by side; the outcome is the same as decoding the whole text at once.
std::optional<QByteArray> decodeStrict(const QByteArray &text, qsizetype pieceLength = 512 * 1024);

} // namespace Base64
