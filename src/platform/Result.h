#pragma once

#include "platform/Error.h"

#include <utility>
#include <variant>

// The outcome of an operation that can fail: its value or an error value.
template<typename T>
class Result final
{
public:
    // Only for containers that need a default (QCoro::waitFor): reads as a failure.
    Result() : m_state(std::in_place_index<1>, Error(QStringLiteral("Result"), -1, QStringLiteral("No result."))) {}
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : m_state(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T &value() const & { return std::get<0>(m_state); }
    T &value() & { return std::get<0>(m_state); }
    T &&value() && { return std::get<0>(std::move(m_state)); }
    const Error &error() const { return std::get<1>(m_state); }

private:
    std::variant<T, Error> m_state;
};

// For operations that only succeed or fail.
struct Done final
{
    bool operator==(const Done &) const = default;
};
using Status = Result<Done>;
