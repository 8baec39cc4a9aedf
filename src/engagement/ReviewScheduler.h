#pragma once

#include <functional>
#include <memory>

// Runs review steps on the main thread after a delay in seconds. Tests drive a manual one.
class ReviewScheduler
{
public:
    // A scheduled step. Cancelling it, or destroying it, keeps the work from running.
    class Task
    {
    public:
        virtual ~Task() = default;
        virtual void cancel() = 0;
    };

    virtual ~ReviewScheduler() = default;

    // 0 seconds runs the work on the next turn of the event loop, never inside this call.
    virtual std::unique_ptr<Task> schedule(double seconds, std::function<void()> work) = 0;
};
