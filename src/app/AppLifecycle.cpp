/*
 * Drives the generator screen's start-up steps from its load and appear hooks. Load counts the
 * launch and starts the review session. On a first launch each appearance may schedule onboarding;
 * otherwise the first appearance runs the session step and each later one may schedule a
 * post-update review. Scheduled tasks are held in m_delayed, owned by this object.
 */
#include "app/AppLifecycle.h"

#include "config/PreferenceKeys.h"
#include "config/Preferences.h"
#include "config/RemoteConfigKeys.h"
#include "engagement/ReviewManager.h"

#include <QPointer>

AppLifecycle::AppLifecycle(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

void AppLifecycle::generatorDidLoad()
{
    m_services.preferences.increment(PreferenceKeys::appOpenCount);
    m_services.review.startSession();
}

void AppLifecycle::generatorDidAppear()
{
    if (m_services.preferences.isFirstLaunch()) {
        if (m_services.remoteFlag(RemoteConfigKeys::shouldShowOnboarding)) {
            // A QPointer, so a task that fires after this object is gone presents nothing.
            QPointer<AppLifecycle> self(this);
            m_delayed.push_back(m_services.scheduler.schedule(kOnboardingDelaySeconds, [self] {
                if (self && self->presentOnboarding)
                    self->presentOnboarding();
            }));
        }
        return;
    }
    if (!m_sessionStepDone) {
        m_sessionStepDone = true;
        runSessionStep();
        return;
    }
    if (m_services.review.isPostUpdateReviewDue()) {
        ReviewManager *review = &m_services.review;
        m_delayed.push_back(m_services.scheduler.schedule(kLaterReviewDelaySeconds, [review] { review->requestPostUpdateReview(); }));
    }
}

void AppLifecycle::runSessionStep()
{
    if (m_services.review.isPostUpdateReviewDue())
        m_services.review.requestPostUpdateReview();
    // generatorDidLoad has already incremented the count, so this holds only when the stored count
    // is exactly 3.
    if (m_services.preferences.integer(PreferenceKeys::appOpenCount) == 3)
        runPermissionStep();
}

void AppLifecycle::runPermissionStep()
{
    if (m_permissionStepDone)
        return;
    m_permissionStepDone = true;
    if (m_services.permissionStep)
        m_services.permissionStep();
}
