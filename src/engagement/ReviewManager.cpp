/*
 * Decides when review prompts are scheduled, using counters kept in the preferences store and
 * per-process flags kept in members. requestReviewAfterGeneration and requestPostUpdateReview both
 * go through replaceScheduledTask, which keeps at most one waiting step in m_scheduledReviewTask
 * and drops the one before it. The intro panel runs on separate tasks held in m_introPanelTasks. A
 * step that fires reaches the window only through the presenter; without one, nothing is shown and
 * nothing is counted. After-generation requests have no effect until startSession has run.
 */
#include "engagement/ReviewManager.h"

#include "config/PreferenceKeys.h"
#include "config/Preferences.h"
#include "config/RemoteConfigKeys.h"
#include "config/RemoteConfigManager.h"
#include "engagement/ReviewPresenting.h"
#include "engagement/TimerReviewScheduler.h"
#include "platform/DeploymentSettings.h"
#include "platform/UrlOpener.h"

struct ReviewManager::ScheduledReview
{
    ReviewType kind;
    std::unique_ptr<ReviewScheduler::Task> task;
};

ReviewManager &ReviewManager::shared()
{
    // Runs once, on the first call. The write-review address is read from the deployment settings
    // at that moment.
    static ReviewManager *manager = [] {
        static TimerReviewScheduler scheduler;
        const QString address = DeploymentSettings::instance().value(DeploymentSettings::Key::StoreReviewUrl);
        return new ReviewManager(
            Preferences::standard(), [](const QString &key) { return RemoteConfigManager::shared().boolValue(key); },
            scheduler, UrlOpener::shared(), QUrl(address));
    }();
    return *manager;
}

ReviewManager::ReviewManager(Preferences &preferences, RemoteFlag remoteFlag, ReviewScheduler &scheduler,
                             UrlOpener &opener, QUrl writeReviewUrl)
    : m_preferences(preferences)
    , m_remoteFlag(std::move(remoteFlag))
    , m_scheduler(scheduler)
    , m_opener(opener)
    , m_writeReviewUrl(std::move(writeReviewUrl))
{
}

ReviewManager::~ReviewManager() = default;

void ReviewManager::startSession()
{
    m_sessionStarted = true;
    // Only the per-process panel cap restarts; the counters kept across launches are untouched.
    m_sessionReviewPanelRequestedCount = 0;
}

void ReviewManager::requestReviewAfterGeneration()
{
    if (!m_sessionStarted || m_hasScheduledPostUpdateReviewThisSession)
        return;
    // The stored counter is raised before it is read, so requested includes this request: the
    // first one on an installation reads 1.
    m_preferences.increment(PreferenceKeys::reviewPanelRequestedCount);
    const qint64 requested = m_preferences.integer(PreferenceKeys::reviewPanelRequestedCount);
    if (requested == 1) {
        // The very first request on this installation asks for the rating itself.
        schedule(ReviewType::native, true);
        return;
    }
    // Example: with 3 launches, 1 panel shown and requested 5, the request goes on because 5 % 4
    // == 1; requested 6 stops here.
    if (!isPanelEligible(m_preferences.integer(PreferenceKeys::appOpenCount),
                         m_preferences.integer(PreferenceKeys::reviewPanelShownCountKey), requested))
        return;
    if (m_sessionReviewPanelRequestedCount >= kMaxSessionPanelRequests)
        return;
    // Counted only when a panel is actually scheduled, so a request stopped above does not use up
    // the kMaxSessionPanelRequests cap.
    ++m_sessionReviewPanelRequestedCount;
    schedule(ReviewType::customPanel, true);
}

bool ReviewManager::isPanelEligible(qint64 appOpenCount, qint64 panelShownCount, qint64 panelRequestedCount)
{
    // On the first launch, requested 0 or 1 is eligible only while no panel has been shown; from
    // requested 2 on it is eligible either while none has been shown or on requested 5, 9, 13 and
    // so on. On later launches, only requested 5, 9, 13 and so on are eligible.
    if (appOpenCount == 1) {
        if (panelRequestedCount < 2)
            return panelShownCount == 0;
        return panelShownCount == 0 || panelRequestedCount % 4 == 1;
    }
    if (panelRequestedCount < 2)
        return false;
    return panelRequestedCount % 4 == 1;
}

void ReviewManager::schedule(ReviewType kind, bool delayed)
{
    // Both callers pass true, so these steps wait kReviewDelaySeconds. A panel scheduled here is
    // the ordinary variant, which does not raise the requested count again.
    replaceScheduledTask(kind, delayed ? kReviewDelaySeconds : 0.0, [this, kind] {
        if (kind == ReviewType::customPanel)
            presentPanel(false);
        else
            requestNativeReview();
    });
}

void ReviewManager::replaceScheduledTask(ReviewType kind, double seconds, std::function<void()> action)
{
    // Cancelling first means the newest request always wins: a post-update prompt replaces a
    // waiting panel, and a new request replaces a waiting post-update prompt.
    cancelScheduledReview();
    auto scheduled = std::make_shared<ScheduledReview>(ScheduledReview{kind, nullptr});
    std::weak_ptr<ScheduledReview> handle = scheduled;
    m_scheduledReviewTask = scheduled;
    scheduled->task = m_scheduler.schedule(seconds, [this, handle, action = std::move(action)] {
        // A replaced or cancelled step is gone (only this manager owns it), even when its cancellation
        // raced with its start; alive, it is still the stored one.
        const std::shared_ptr<ScheduledReview> self = handle.lock();
        if (!self || self != m_scheduledReviewTask)
            return;
        // Cleared before the action runs, so pendingReviewType is empty during it, and any step
        // the action schedules is not wiped out afterwards.
        m_scheduledReviewTask.reset();
        action();
    });
}

void ReviewManager::cancelScheduledReview()
{
    if (!m_scheduledReviewTask)
        return;
    // Moved out first, so the stored pointer is already empty when cancel runs. Dropping cancelled
    // at return releases the step and its task with it. The task can still be null here if
    // schedule has not yet returned.
    const std::shared_ptr<ScheduledReview> cancelled = std::move(m_scheduledReviewTask);
    if (cancelled->task)
        cancelled->task->cancel();
}

std::optional<ReviewManager::ReviewType> ReviewManager::pendingReviewType() const
{
    if (!m_scheduledReviewTask)
        return std::nullopt;
    return m_scheduledReviewTask->kind;
}

void ReviewManager::requestNativeReview()
{
    // From the third recorded request on, the store page is opened instead. If it cannot be
    // opened, nothing happens and nothing is counted.
    if (m_preferences.integer(PreferenceKeys::reviewShownCount) >= kWriteReviewFallbackCount) {
        if (UrlOpener::canOpen(m_writeReviewUrl))
            m_opener.open(m_writeReviewUrl);
        return;
    }
    requestRatingPromptInActiveWindow();
}

void ReviewManager::requestRatingPromptInActiveWindow()
{
    // Without a presenter or a foreground window, the request is dropped uncounted, so it does not
    // move the count toward the fallback.
    if (!m_presenter || !m_presenter->hasForegroundActiveWindow())
        return;
    m_presenter->requestRatingPrompt();
    // Counts requests: whether the prompt really appears is the prompt's own business.
    m_preferences.increment(PreferenceKeys::reviewShownCount);
}

bool ReviewManager::isPostUpdateReviewDue() const
{
    // An appOpenCount above 1 keeps this off the first launch of an installation.
    return !m_preferences.boolean(PreferenceKeys::hasShownPostUpdateNativeReview_v1)
        && m_preferences.integer(PreferenceKeys::appOpenCount) > 1;
}

void ReviewManager::requestPostUpdateReview()
{
    // Marked before anything is shown, so a crash cannot bring it back.
    m_preferences.setBoolean(PreferenceKeys::hasShownPostUpdateNativeReview_v1, true);
    m_hasScheduledPostUpdateReviewThisSession = true;
    // This calls the prompt directly, bypassing requestNativeReview, so the write-review fallback
    // does not apply here. reviewShownCount is still raised when the prompt is requested.
    replaceScheduledTask(ReviewType::native, kPostUpdateReviewDelaySeconds, [this] { requestRatingPromptInActiveWindow(); });
}

void ReviewManager::runIntroPanelStep()
{
    const qint64 shown = m_preferences.integer(PreferenceKeys::reviewPanelShownCountKey);
    if (!m_remoteFlag(RemoteConfigKeys::shouldShowIntroReviewPanel) || shown != 0)
        return;
    // These tasks are never touched by cancelScheduledReview. They live in the vector for the
    // manager's lifetime, and destroying a task keeps its work from running.
    m_introPanelTasks.push_back(m_scheduler.schedule(kIntroPanelDelaySeconds, [this] {
        presentPanel(true);
        setOnPanelDismiss([] {});
    }));
}

void ReviewManager::presentPanel(bool firstTime)
{
    if (!m_presenter)
        return;
    // The presented callback can run after the manager is destroyed. m_alive's control block
    // expires with the manager, and the callback then returns without touching it.
    std::weak_ptr<bool> alive = m_alive;
    const bool presented = m_presenter->presentReviewPanel(firstTime, [this, alive] {
        if (alive.expired())
            return;
        m_preferences.increment(PreferenceKeys::reviewPanelShownCountKey);
    });
    // No screen to show it on, or a panel already up: nothing changes.
    if (!presented || !firstTime)
        return;
    // Only the first-time panel is counted as a request here. Panels scheduled after a generation
    // were already counted when they were requested.
    m_preferences.increment(PreferenceKeys::reviewPanelRequestedCount);
    ++m_sessionReviewPanelRequestedCount;
}
