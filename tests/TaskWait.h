#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace TaskWaitDetail {

template<typename T>
QCoro::Task<> store(QCoro::Task<T> task, std::shared_ptr<std::optional<T>> out)
{
    T value = co_await std::move(task);
    out->emplace(std::move(value));
}

} // namespace TaskWaitDetail

// Runs the event loop until the task has finished and returns its value, or nothing once the
// deadline has passed. A task still running then keeps its own storage and may end later safely.
template<typename T>
std::optional<T> tryWaitForTask(QCoro::Task<T> task, int timeoutMs)
{
    auto out = std::make_shared<std::optional<T>>();
    TaskWaitDetail::store(std::move(task), out);
    const QDeadlineTimer deadline(timeoutMs);
    while (!*out && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return std::move(*out);
}

// As above, for a task that must finish (also for values that cannot be default-constructed, which
// QCoro::waitFor needs): gives up after the deadline with a fatal error.
template<typename T>
T waitForTask(QCoro::Task<T> task, int timeoutMs = 10000)
{
    std::optional<T> result = tryWaitForTask(std::move(task), timeoutMs);
    if (!result)
        qFatal("a task did not finish in time");
    return std::move(*result);
}
