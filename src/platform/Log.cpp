#include "platform/Log.h"

#include "platform/Redaction.h"

#include <QMutex>

#include <algorithm>

#include <cstdio>

namespace {

QMutex &sinkMutex()
{
    static QMutex mutex;
    return mutex;
}

void writeToStandardError(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

Log::Sink &currentSink()
{
    static Log::Sink sink = writeToStandardError;
    return sink;
}

} // namespace

namespace Log {

bool steersTerminal(char32_t c)
{
    if (c < 0x20 || (c >= 0x7f && c <= 0x9f))
        return true;
    switch (c) {
    case 0x061c: // Arabic letter mark
    case 0x200e: // left-to-right and right-to-left marks
    case 0x200f:
    case 0x2028: // line and paragraph separators
    case 0x2029:
        return true;
    default:
        // Embeddings, overrides and isolates.
        return (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
    }
}

QString escaped(const QString &text)
{
    const auto plain = std::find_if(text.cbegin(), text.cend(), [](QChar c) { return steersTerminal(c.unicode()); });
    if (plain == text.cend())
        return text;
    QString shown;
    shown.reserve(text.size() + 16);
    for (const char32_t c : text.toUcs4()) {
        if (!steersTerminal(c)) {
            shown.append(QChar::fromUcs4(c));
        } else if (c == U'\n') {
            shown.append(QLatin1String("\\n"));
        } else if (c == U'\r') {
            shown.append(QLatin1String("\\r"));
        } else if (c == U'\t') {
            shown.append(QLatin1String("\\t"));
        } else if (c <= 0x7f) {
            shown.append(QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0')));
        } else {
            shown.append(QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0')));
        }
    }
    return shown;
}

void line(const QString &text)
{
    // Lines carry services' texts, which may quote a credential (redacted before escaping, so that a
    // secret is found in the form it was quoted) and may try to steer the terminal.
    const QString shown = escaped(Redaction::redacted(text));
    QMutexLocker lock(&sinkMutex());
    currentSink()(shown);
}

void line(const QString &first, const QString &second)
{
    line(first + QLatin1Char(' ') + second);
}

Sink setSink(Sink sink)
{
    QMutexLocker lock(&sinkMutex());
    Sink previous = std::move(currentSink());
    currentSink() = sink ? std::move(sink) : Sink(writeToStandardError);
    return previous;
}

} // namespace Log
