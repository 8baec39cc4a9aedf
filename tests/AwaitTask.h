#pragma once

#include <QCoroTask>

#include <optional>

// Runs a task to its end in a nested event loop and returns its value. QCoro::waitFor needs a
// default-constructible value, which Result<T> is not.
namespace AwaitTask {

template<typename T>
QCoro::Task<> storeInto(QCoro::Task<T> task, std::optional<T> &out)
{
    out.emplace(co_await std::move(task));
}

template<typename T>
T run(QCoro::Task<T> task)
{
    std::optional<T> out;
    QCoro::waitFor(storeInto(std::move(task), out));
    return std::move(*out);
}

} // namespace AwaitTask
