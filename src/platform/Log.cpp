#include "platform/Log.h"

#include "platform/Redaction.h"

#include <QMutex>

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

void line(const QString &text)
{
    // Lines carry services' texts, which may quote a credential.
    const QString shown = Redaction::redacted(text);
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
