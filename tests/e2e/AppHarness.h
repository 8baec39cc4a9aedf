#pragma once

#include "Emulator.h"

#include <QImage>
#include <QTemporaryDir>

#include <memory>

class AnimatedTabBarController;
class AppDelegate;
class GeneratorViewController;
class SceneDelegate;
class Window;

// The real application, window and all, run in this process against the emulator's services, with its
// data, settings and saved pictures in a folder of its own. For end-to-end tests and the screenshot
// tour; needs a QApplication, created before the harness.
class AppHarness final
{
public:
    struct Options
    {
        bool tablet = false;
        QString folder; // empty: a temporary folder
        QList<QPair<QString, QString>> remoteValues; // served besides the emulator's access keys
        bool desktop = false; // the desktop class (over `tablet`)
    };
    explicit AppHarness(Options options);
    ~AppHarness();

    Emulator &emulator() { return m_emulator; }
    const QString &folder() const { return m_folder; }

    // Fetches and activates remote configuration, as `pixovera config --fetch` does; true when it worked.
    bool fetchRemoteConfiguration();
    // Starts the application: launch sequence, window, root screen.
    void launch();

    Window *window() const;
    AnimatedTabBarController *tabs() const;
    GeneratorViewController *generator() const;

    // The window as drawn now, at its device pixel ratio.
    QImage grab() const;

private:
    QTemporaryDir m_temporary;
    QString m_folder;
    Emulator m_emulator;
    std::unique_ptr<AppDelegate> m_appDelegate;
    std::unique_ptr<SceneDelegate> m_sceneDelegate;
};
