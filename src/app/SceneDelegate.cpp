#include "app/SceneDelegate.h"

#include "app/AnimatedTabBarController.h"
#include "app/AppDelegate.h"
#include "app/AppLifecycle.h"
#include "config/Preferences.h"
#include "config/RemoteConfigManager.h"
#include "engagement/ReviewManager.h"
#include "platform/Localization.h"
#include "platform/widgets/DeviceClass.h"
#include "ui/common/ImageAssets.h"
#include "ui/feed/FeedViewController.h"
#include "ui/generator/GeneratorViewController.h"
#include "ui/onboarding/OnboardingFlow.h"

SceneDelegate::SceneDelegate() = default;

SceneDelegate::~SceneDelegate()
{
    ReviewManager::shared().setPresenter(nullptr);
    delete m_window;
}

void SceneDelegate::sceneWillConnect(AppDelegate &appDelegate)
{
    m_window = new Window;
    m_window->setWindowTitle(QStringLiteral("Pixovera"));
    m_window->setWindowIcon(ImageAssets::pixmap(QStringLiteral("pixovera-icon")));
    const DeviceClass::Size size = DeviceClass::windowSize();
    m_window->resize(size.width, size.height);

    auto *lifecycle = new AppLifecycle({Preferences::standard(), ReviewManager::shared(),
                                        [](const QString &key) { return RemoteConfigManager::shared().boolValue(key); },
                                        m_scheduler, [&appDelegate] { appDelegate.push().requestPermissionAndRegister(); }},
                                       m_window);

    auto *tabs = new AnimatedTabBarController;
    auto *feed = new FeedViewController;
    tabs->didSelectFeed = [feed] { feed->tabItemTapped(); };
    auto *generator = new GeneratorViewController;
    generator->loadHook = [lifecycle] { lifecycle->generatorDidLoad(); };
    generator->appearanceHook = [lifecycle] { lifecycle->generatorDidAppear(); };
    QPointer<GeneratorViewController> onboardingHost(generator);
    lifecycle->presentOnboarding = [onboardingHost] {
        if (onboardingHost)
            OnboardingFlow::present(onboardingHost->topMostViewController(), [] { ReviewManager::shared().runIntroPanelStep(); });
    };
    tabs->addTab(feed, Localization::text("Feed"), QStringLiteral("tab.feed"));
    tabs->addTab(generator, Localization::text("Create"), QStringLiteral("tab.generate"));

    ReviewManager::shared().setPresenter(&m_reviewPresenter);
    m_window->setRootViewController(tabs);
    m_window->makeKeyAndVisible();
}

AnimatedTabBarController *SceneDelegate::tabBarController() const
{
    return m_window ? qobject_cast<AnimatedTabBarController *>(m_window->rootViewController()) : nullptr;
}

GeneratorViewController *SceneDelegate::generatorViewController() const
{
    AnimatedTabBarController *tabs = tabBarController();
    return tabs ? qobject_cast<GeneratorViewController *>(tabs->viewController(1)) : nullptr;
}
