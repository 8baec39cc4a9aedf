#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <QCoroTask>

#include <optional>

namespace TaskWaitDetail {

template<typename T>
QCoro::Task<> store(QCoro::Task<T> task, std::optional<T> &out)
{
    T value = co_await std::move(task);
    out.emplace(std::move(value));
}

} // namespace TaskWaitDetail

// Runs the event loop until the task has finished and returns its value (for values that cannot be
// default-constructed, which QCoro::waitFor needs). Gives up after the deadline with a fatal error.
template<typename T>
T waitForTask(QCoro::Task<T> task, int timeoutMs = 10000)
{
    std::optional<T> result;
    TaskWaitDetail::store(std::move(task), result);
    QDeadlineTimer deadline(timeoutMs);
    while (!result && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    if (!result)
        qFatal("a task did not finish in time");
    return std::move(*result);
}
