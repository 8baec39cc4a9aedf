#pragma once

#include <QMetaObject>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <utility>

// Main-queue and delayed dispatch. The context object makes the hold weak: once it is gone the
// work is dropped.
namespace Dispatch {

// Runs fn later on the thread of ctx (for screens and models: the main thread).
template<typename Fn>
void onQueue(QObject *ctx, Fn &&fn)
{
    QMetaObject::invokeMethod(ctx, std::forward<Fn>(fn), Qt::QueuedConnection);
}

// Runs fn on the thread of ctx after the given delay.
template<typename Fn>
void after(QObject *ctx, std::chrono::milliseconds delay, Fn &&fn)
{
    QTimer::singleShot(delay, ctx, std::forward<Fn>(fn));
}

// Delays are written in seconds where they are specified.
template<typename Fn>
void afterSeconds(QObject *ctx, double seconds, Fn &&fn)
{
    after(ctx, std::chrono::milliseconds(qRound64(seconds * 1000.0)), std::forward<Fn>(fn));
}

} // namespace Dispatch
