#pragma once

#include "engagement/ReviewPresenting.h"
#include "engagement/ReviewScheduler.h"

#include <QList>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

// Steps run only when the test moves time on; cancelled steps stay on record so a test can replay one
// whose cancellation lost the race with its start.
class ManualScheduler final : public ReviewScheduler
{
public:
    struct Step
    {
        qint64 dueMs;
        std::function<void()> work;
        bool cancelled = false;
        bool ran = false;
    };

    std::unique_ptr<Task> schedule(double seconds, std::function<void()> work) override
    {
        auto step = std::make_shared<Step>(Step{m_nowMs + std::llround(seconds * 1000), std::move(work)});
        m_steps.push_back(step);
        return std::make_unique<ManualTask>(step);
    }

    // Runs every step that falls due, in time order, including steps scheduled meanwhile.
    void advance(double seconds)
    {
        const qint64 until = m_nowMs + std::llround(seconds * 1000);
        for (;;) {
            std::shared_ptr<Step> next;
            for (const auto &step : m_steps) {
                if (!step->cancelled && !step->ran && step->dueMs <= until && (!next || step->dueMs < next->dueMs))
                    next = step;
            }
            if (!next)
                break;
            m_nowMs = next->dueMs;
            next->ran = true;
            const std::function<void()> work = next->work; // the step may be released while it runs
            work();
        }
        m_nowMs = until;
    }

    int pending() const
    {
        return int(std::count_if(m_steps.begin(), m_steps.end(), [](const auto &step) { return !step->cancelled && !step->ran; }));
    }
    const std::vector<std::shared_ptr<Step>> &steps() const { return m_steps; }

private:
    class ManualTask final : public Task
    {
    public:
        explicit ManualTask(std::weak_ptr<Step> step) : m_step(std::move(step)) {}
        ~ManualTask() override { cancel(); }
        void cancel() override
        {
            if (auto step = m_step.lock())
                step->cancelled = true;
        }

    private:
        std::weak_ptr<Step> m_step;
    };

    qint64 m_nowMs = 0;
    std::vector<std::shared_ptr<Step>> m_steps;
};

// The window: shows panels (one at a time) and rating prompts, and says whether it is in front.
class FakeWindow final : public ReviewPresenting
{
public:
    bool inFront = true;
    bool panelUp = false;
    bool completeAtOnce = true;
    QList<bool> panels; // the firstTime flag of every panel shown
    int ratingPrompts = 0;
    std::vector<std::function<void()>> presenting;

    bool presentReviewPanel(bool firstTime, std::function<void()> presented) override
    {
        if (!inFront || panelUp)
            return false;
        panels.append(firstTime);
        panelUp = true;
        if (completeAtOnce)
            presented();
        else
            presenting.push_back(std::move(presented));
        return true;
    }
    bool hasForegroundActiveWindow() const override { return inFront; }
    void requestRatingPrompt() override { ++ratingPrompts; }

    void finishPresenting()
    {
        for (const auto &presented : std::exchange(presenting, {}))
            presented();
    }
};
