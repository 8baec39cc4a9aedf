#pragma once

#include <QObject>

#include <functional>

#include "engagement/ReviewScheduler.h"

#include <memory>
#include <vector>

class Preferences;
class ReviewManager;

// What runs when the generator screen loads (launch counting, the review session) and each time it
// appears: the first launch's onboarding, then once per process the post-update rating request and,
// on the third launch, the request for notification permission.
class AppLifecycle final : public QObject
{
    Q_OBJECT

public:
    using RemoteFlag = std::function<bool(const QString &key)>;

    struct Services
    {
        Preferences &preferences;
        ReviewManager &review;
        RemoteFlag remoteFlag;
        // The delayed steps (onboarding, a later post-update review) run through it.
        ReviewScheduler &scheduler;
        // The notification-permission request and push registration.
        std::function<void()> permissionStep;
    };
    explicit AppLifecycle(Services services, QObject *parent = nullptr);

    // Presents the onboarding over the window; unset, the first launch shows nothing.
    std::function<void()> presentOnboarding;

    // The generator screen's load hook, once per process.
    void generatorDidLoad();
    // The generator screen's appearance hook, every time it has appeared.
    void generatorDidAppear();

    bool sessionStepDone() const { return m_sessionStepDone; }
    bool permissionStepDone() const { return m_permissionStepDone; }

    static constexpr double kOnboardingDelaySeconds = 2.0;
    static constexpr double kLaterReviewDelaySeconds = 0.5;

private:
    void runSessionStep();
    void runPermissionStep();

    Services m_services;
    std::vector<std::unique_ptr<ReviewScheduler::Task>> m_delayed;
    bool m_sessionStepDone = false;
    bool m_permissionStepDone = false;
};
