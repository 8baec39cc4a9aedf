#pragma once

#include "engagement/ReviewScheduler.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Preferences;
class ReviewPresenting;
class UrlOpener;

// Decides when to ask for a store rating and how: the platform's rating prompt, or the review panel
// that sends happy users on to the rating and others to a suggestion form. One shared instance for
// the process; the counters it keeps across launches are preference keys. Main thread only.
class ReviewManager final
{
public:
    enum class ReviewType { native, customPanel };

    // Reads a Boolean remote key.
    using RemoteFlag = std::function<bool(const QString &key)>;

    // Preferences::standard(), remote configuration, timers, the shared URL opener and the
    // deployment's write-review address. Created on first use, never released.
    static ReviewManager &shared();

    ReviewManager(Preferences &preferences, RemoteFlag remoteFlag, ReviewScheduler &scheduler, UrlOpener &opener,
                  QUrl writeReviewUrl);
    ~ReviewManager();
    ReviewManager(const ReviewManager &) = delete;
    ReviewManager &operator=(const ReviewManager &) = delete;

    // The window; without one no panel and no rating prompt is shown. Not owned: clear it before the
    // window goes away.
    void setPresenter(ReviewPresenting *presenter) { m_presenter = presenter; }

    // Once per process, when the generator screen loads.
    void startSession();
    // After every successful generation.
    void requestReviewAfterGeneration();
    // When the user acknowledges a failed generation: the waiting prompt is dropped.
    void cancelScheduledReview();
    bool isPostUpdateReviewDue() const;
    // The rating prompt 1.0 s from now, once per installation; no after-generation request runs for
    // the rest of the process.
    void requestPostUpdateReview();
    // When onboarding ends: the first-time panel 4.0 s later, when remote configuration enables it
    // and no panel was ever shown.
    void runIntroPanelStep();
    // The header button's path is the ordinary variant (firstTime false).
    void presentPanel(bool firstTime);
    // The panel's review button and the scheduled native kind: the rating prompt, or the store's
    // write-review page once three prompts were requested.
    void requestNativeReview();

    // Whether an after-generation request may show the panel, from the launch count, the panel's
    // shown count and the (already incremented) requested count.
    static bool isPanelEligible(qint64 appOpenCount, qint64 panelShownCount, qint64 panelRequestedCount);

    // Run by the panel when it closes itself through one of its own actions (when set).
    const std::function<void()> &onPanelDismiss() const { return m_onPanelDismiss; }
    void setOnPanelDismiss(std::function<void()> action) { m_onPanelDismiss = std::move(action); }

    int sessionReviewPanelRequestedCount() const { return m_sessionReviewPanelRequestedCount; }
    bool sessionStarted() const { return m_sessionStarted; }
    std::optional<ReviewType> pendingReviewType() const;
    bool hasScheduledReviewTask() const { return m_scheduledReviewTask != nullptr; }
    bool hasScheduledPostUpdateReviewThisSession() const { return m_hasScheduledPostUpdateReviewThisSession; }

    static constexpr double kReviewDelaySeconds = 3.0;
    static constexpr double kPostUpdateReviewDelaySeconds = 1.0;
    static constexpr double kIntroPanelDelaySeconds = 4.0;
    // At most this many panels from after-generation requests in one process.
    static constexpr int kMaxSessionPanelRequests = 2;
    // From this many rating requests on, the write-review page replaces the prompt.
    static constexpr qint64 kWriteReviewFallbackCount = 3;

private:
    struct ScheduledReview;

    void schedule(ReviewType kind, bool delayed);
    // Replaces the waiting step with this one; it runs only while it is still the stored one.
    void replaceScheduledTask(ReviewType kind, double seconds, std::function<void()> action);
    void requestRatingPromptInActiveWindow();

    Preferences &m_preferences;
    RemoteFlag m_remoteFlag;
    ReviewScheduler &m_scheduler;
    UrlOpener &m_opener;
    QUrl m_writeReviewUrl;
    ReviewPresenting *m_presenter = nullptr;

    std::function<void()> m_onPanelDismiss;
    int m_sessionReviewPanelRequestedCount = 0;
    bool m_sessionStarted = false;
    std::shared_ptr<ScheduledReview> m_scheduledReviewTask;
    bool m_hasScheduledPostUpdateReviewThisSession = false;

    std::vector<std::unique_ptr<ReviewScheduler::Task>> m_introPanelTasks;
    // Callbacks handed out check this before touching the manager.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
