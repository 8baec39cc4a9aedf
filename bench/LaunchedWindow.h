#pragma once

#include "app/AppDelegate.h"
#include "app/SceneDelegate.h"

#include <QByteArray>
#include <QList>
#include <QPair>

#include <functional>

class AnimatedTabBarController;
class GeneratorViewController;
class Window;

// The application's window in the benchmark's own process, launched once as the application launches
// it: under an X server of the benchmark's own, on a fresh installation that was launched before (no
// onboarding, no first-launch prompts), against the loopback fakes with large pictures.
class LaunchedWindow final
{
public:
    struct Options
    {
        const char *benchmark; // for messages
        QSize screen; // the X server's screen; empty for its default
        QByteArray deviceClass = "phone";
        QList<QPair<QByteArray, QByteArray>> environment; // further settings, as environment variables
    };

    // Starts the X server and the application, launches the window and runs the benchmarks named on the
    // command line; `beforeLaunch` runs once the installation is set up (remote values, say), `launched`
    // receives the window (null when it could not be shown) before the benchmarks run. Returns main's
    // exit code.
    static int runBenchmarks(int argc, char *argv[], const Options &options, const std::function<void()> &beforeLaunch,
                             const std::function<void(LaunchedWindow *)> &launched);

    bool isShown() const { return m_shown; }
    Window &window() const { return *m_sceneDelegate.window(); }
    AnimatedTabBarController &tabs() const { return *m_sceneDelegate.tabBarController(); }
    GeneratorViewController &generator() const { return *m_sceneDelegate.generatorViewController(); }

private:
    LaunchedWindow();

    AppDelegate m_appDelegate;
    SceneDelegate m_sceneDelegate;
    bool m_shown = false;
};
