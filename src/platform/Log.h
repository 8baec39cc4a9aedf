#pragma once

#include <QString>

#include <functional>

// The single path for the application's diagnostic output: plain console lines without levels.
// Every secret the process knows is blanked out of a line before it is written (Redaction).
namespace Log {

void line(const QString &text);
// Two items separated by one space.
void line(const QString &first, const QString &second);

// Replaces where lines go (standard error by default); returns the previous sink. Thread-safe.
using Sink = std::function<void(const QString &)>;
Sink setSink(Sink sink);

} // namespace Log
