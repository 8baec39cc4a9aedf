#pragma once

#include "engagement/TimerReviewScheduler.h"
#include "platform/widgets/Window.h"
#include "ui/engagement/ReviewPanelPresenter.h"

#include <QPointer>

class AnimatedTabBarController;
class AppDelegate;
class AppLifecycle;
class GeneratorViewController;

// Builds the application's one window when the scene connects: the tab controller as its root with the
// feed and the generator, the launch hooks, and the review prompts' way onto the screen.
class SceneDelegate final
{
public:
    SceneDelegate();
    ~SceneDelegate();

    // Makes the window and its root screen and shows it.
    void sceneWillConnect(AppDelegate &appDelegate);

    Window *window() const { return m_window; }
    AnimatedTabBarController *tabBarController() const;
    GeneratorViewController *generatorViewController() const;

private:
    QPointer<Window> m_window;
    ReviewPanelPresenter m_reviewPresenter;
    TimerReviewScheduler m_scheduler;
};
