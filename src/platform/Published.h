#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

// A handle on one subscription; cancels it when destroyed or reset.
class Subscription final
{
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : m_cancel(std::move(cancel)) {}
    Subscription(Subscription &&other) noexcept : m_cancel(std::exchange(other.m_cancel, {})) {}
    Subscription &operator=(Subscription &&other) noexcept
    {
        if (this != &other) {
            cancel();
            m_cancel = std::exchange(other.m_cancel, {});
        }
        return *this;
    }
    Subscription(const Subscription &) = delete;
    Subscription &operator=(const Subscription &) = delete;
    ~Subscription() { cancel(); }

    void cancel()
    {
        if (auto cancel = std::exchange(m_cancel, {}))
            cancel();
    }
    bool isActive() const { return bool(m_cancel); }

private:
    std::function<void()> m_cancel;
};

// An observable value: subscribers get the current value at once and every value set after.
// Each subscriber is bound to a receiver object; once the receiver is gone it is never called.
// Values are set and delivered on the thread that owns the publisher (the main thread).
template<typename T>
class Published final
{
public:
    using Handler = std::function<void(const T &)>;

    explicit Published(T initial = T{}) : m_state(std::make_shared<State>(std::move(initial))) {}
    Published(const Published &) = delete;
    Published &operator=(const Published &) = delete;

    const T &value() const { return m_state->value; }

    void set(T value)
    {
        m_state->value = std::move(value);
        deliver();
    }

    [[nodiscard]] Subscription subscribe(QObject *receiver, Handler handler)
    {
        auto entry = std::make_shared<Entry>(Entry{QPointer<QObject>(receiver), std::move(handler), true});
        m_state->entries.push_back(entry);
        std::weak_ptr<State> weakState = m_state;
        std::weak_ptr<Entry> weakEntry = entry;
        Subscription subscription([weakState, weakEntry] {
            auto entry = weakEntry.lock();
            if (!entry)
                return;
            entry->active = false;
            if (auto state = weakState.lock())
                std::erase(state->entries, entry);
        });
        if (entry->receiver)
            entry->handler(m_state->value);
        return subscription;
    }

private:
    struct Entry
    {
        QPointer<QObject> receiver;
        Handler handler;
        bool active;
    };
    struct State
    {
        explicit State(T initial) : value(std::move(initial)) {}
        T value;
        std::vector<std::shared_ptr<Entry>> entries;
    };

    void deliver()
    {
        // Keep the state alive and iterate over a copy: a handler may cancel, subscribe or set again.
        const auto state = m_state;
        const auto entries = state->entries;
        const T value = state->value;
        for (const auto &entry : entries) {
            if (entry->active && entry->receiver)
                entry->handler(value);
        }
    }

    std::shared_ptr<State> m_state;
};
