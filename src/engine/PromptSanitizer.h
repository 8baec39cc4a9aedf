#pragma once

#include <QString>

// The prompt as the Together AI route sends it: diacritics folded away, only plain ASCII letters,
// digits, spaces and a little punctuation kept, trimmed, runs of white space collapsed.
namespace PromptSanitizer {

// "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,!?:;'-_()[]{}"
bool isKept(char32_t codePoint);

// é → e, ü → u, Å → A: canonical decomposition with the non-spacing marks removed. Letters that
// have no decomposition (ø, ł, ß) stay as they are; the locale does not change the outcome.
QString foldDiacritics(const QString &text);

QString sanitize(const QString &prompt);

} // namespace PromptSanitizer
