#pragma once

#include <QString>

#include <functional>

// The single path for the application's diagnostic output: plain console lines without levels.
// Every secret the process knows is blanked out of a line before it is written (Redaction), and
// control characters are escaped, so that one line stays one line and cannot steer the terminal.
namespace Log {

void line(const QString &text);
// Two items separated by one space.
void line(const QString &first, const QString &second);

// The text with every character that could steer a terminal written out instead: C0 controls and
// DEL ("\n", "\r", "\t", else "\x1b"), C1 controls, direction controls and line separators
// ("\u202e"). Lines carry services' texts; everything else is unchanged. Log::line applies it.
QString escaped(const QString &text);
// Whether escaped() writes the character out.
bool steersTerminal(char32_t c);

// Replaces where lines go (standard error by default); returns the previous sink. Thread-safe.
using Sink = std::function<void(const QString &)>;
Sink setSink(Sink sink);

} // namespace Log
