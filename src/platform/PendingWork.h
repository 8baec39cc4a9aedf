#pragma once

#include <QObject>

#include <QCoroTask>

#include <chrono>
#include <memory>

// Counts pieces of work that run on without anyone waiting for them (storing a result, writing a
// feed document) and tells when all of them have ended, so that a process about to exit can wait
// for them instead of polling. Used on one thread.
class PendingWork final : public QObject
{
    Q_OBJECT

public:
    // One piece of work under way; it ends when its token is destroyed.
    class Token final
    {
    public:
        explicit Token(std::shared_ptr<PendingWork> work);
        Token(Token &&other) noexcept = default;
        Token &operator=(Token &&other) noexcept;
        Token(const Token &) = delete;
        Token &operator=(const Token &) = delete;
        ~Token();

    private:
        void end();
        std::shared_ptr<PendingWork> m_work;
    };

    static std::shared_ptr<PendingWork> create();
    static Token start(const std::shared_ptr<PendingWork> &work);

    int count() const { return m_count; }

    // Resumes once nothing is under way (at once when nothing is); false when the bound passed
    // first.
    static QCoro::Task<bool> settled(std::shared_ptr<PendingWork> work, std::chrono::milliseconds bound);

Q_SIGNALS:
    // The last piece of work under way has ended.
    void allEnded();

private:
    PendingWork() = default;
    int m_count = 0;
};
