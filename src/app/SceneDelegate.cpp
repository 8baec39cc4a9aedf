#include "app/SceneDelegate.h"

#include "app/AnimatedTabBarController.h"
#include "platform/Localization.h"
#include "platform/widgets/DeviceClass.h"
#include "platform/widgets/Window.h"

SceneDelegate::SceneDelegate() = default;

SceneDelegate::~SceneDelegate()
{
    delete m_window;
}

void SceneDelegate::sceneWillConnect()
{
    m_window = new Window;
    m_window->setWindowTitle(QStringLiteral("Pixovera"));
    const DeviceClass::Size size = DeviceClass::windowSize();
    m_window->resize(size.width, size.height);

    auto *tabs = new AnimatedTabBarController;
    tabs->addTab(new ViewController, Localization::text("Feed"), QStringLiteral("tab.feed"));
    tabs->addTab(new ViewController, Localization::text("Generate"), QStringLiteral("tab.generate"));
    m_window->setRootViewController(tabs);
    m_window->makeKeyAndVisible();
}

AnimatedTabBarController *SceneDelegate::tabBarController() const
{
    return m_window ? qobject_cast<AnimatedTabBarController *>(m_window->rootViewController()) : nullptr;
}
