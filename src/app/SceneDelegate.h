#pragma once

#include <QPointer>

class AnimatedTabBarController;
#include "platform/widgets/Window.h"

// Builds the application's one window with the tab controller as its root when the scene connects.
class SceneDelegate final
{
public:
    SceneDelegate();
    ~SceneDelegate();

    // Makes the window and its root screen and shows it.
    void sceneWillConnect();

    Window *window() const { return m_window; }
    AnimatedTabBarController *tabBarController() const;

private:
    QPointer<Window> m_window;
};
