#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QString>

// A picture dropped on the window to make it again: a PNG that Pixovera saved carries its prompt and
// style in its text fields. Everything in the file is a stranger's until checked: it is read up to a
// bound, and only a PNG whose "Software" field is "Pixovera", whose prompt is plain text of a usable
// length and whose style is one of the catalogue's gives anything back.
namespace DroppedPicture {

struct Reuse
{
    QString prompt;
    int style = 0; // a carousel position
};

// Larger files are refused unread.
inline constexpr qint64 kMaximumBytes = 64 * 1024 * 1024;
// The generator's field takes no more.
inline constexpr qsizetype kMaximumPromptLength = 4000;

inline constexpr auto kErrorDomain = "DroppedPicture";
enum ErrorCode { NotReadable = 9601, TooLarge = 9602, NotPng = 9603, NotPixovera = 9604, UnusableFields = 9605 };

// A regular file's prompt and style.
Result<Reuse> fromFile(const QString &path);
// The same from a PNG's bytes.
Result<Reuse> fromPng(const QByteArray &bytes);

} // namespace DroppedPicture
