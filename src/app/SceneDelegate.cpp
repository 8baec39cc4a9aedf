/*
 * Builds and shows the application window. It sizes the window (remembering its geometry on
 * desktop), creates the lifecycle object for launch hooks, and sets a tab controller as root
 * holding the feed and the generator, plus the library on desktop. It wires run-again and
 * dropped-picture routes to the generator and hands the review presenter to the shared
 * ReviewManager. The window icon, the mail-handler probe and any crash notice wait until after the
 * first frame. tabBarController and generatorViewController read back through the window's root,
 * so they return null before sceneWillConnect or once the window is gone.
 */
#include "app/SceneDelegate.h"

#include "app/AfterFirstFrame.h"
#include "app/AnimatedTabBarController.h"
#include "app/AppDelegate.h"
#include "app/AppLifecycle.h"
#include "app/PictureDropTarget.h"
#include "app/ScreenRoutes.h"
#include "config/Preferences.h"
#include "config/RemoteConfigManager.h"
#include "engagement/ReviewManager.h"
#include "feed/FirestoreDB.h"
#include "feed/PictureLibrary.h"
#include "platform/DeploymentSettings.h"
#include "platform/Localization.h"
#include "platform/MailComposer.h"
#include "platform/widgets/AlertController.h"
#include "platform/widgets/DeviceClass.h"
#include "ui/common/ImageAssets.h"
#include "ui/feed/FeedViewController.h"
#include "ui/generator/GeneratorView.h"
#include "ui/generator/GeneratorViewController.h"
#include "ui/library/LibraryViewController.h"
#include "ui/onboarding/OnboardingFlow.h"

#include <QDir>
#include <QThreadPool>

SceneDelegate::SceneDelegate() = default;

SceneDelegate::~SceneDelegate()
{
    // The shared review manager outlives this object, so it must drop its pointer to
    // m_reviewPresenter before that member is destroyed.
    ReviewManager::shared().setPresenter(nullptr);
    // m_window is a QPointer, so deleting it before sceneWillConnect or after the window was
    // deleted elsewhere deletes null and does nothing.
    delete m_window;
}

void SceneDelegate::sceneWillConnect(AppDelegate &appDelegate)
{
    m_window = new Window;
    m_window->setWindowTitle(QStringLiteral("Pixovera"));
    const DeviceClass::Size size = DeviceClass::windowSize();
    m_window->resize(size.width, size.height);
    if (DeviceClass::isDesktop()) {
        const DeviceClass::Size minimum = DeviceClass::minimumWindowSize();
        m_window->setMinimumSize(minimum.width, minimum.height);
        m_window->rememberGeometryIn(QDir(DeploymentSettings::dataDirectory()).filePath(QStringLiteral("window.json")));
    }

    // Parented to the window and so deleted with it. The permission callback holds appDelegate by
    // reference.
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
    // A QPointer, so a presentation requested after the generator is destroyed does nothing.
    QPointer<GeneratorViewController> onboardingHost(generator);
    lifecycle->presentOnboarding = [onboardingHost] {
        if (onboardingHost)
            OnboardingFlow::present(onboardingHost->topMostViewController(), [] { ReviewManager::shared().runIntroPanelStep(); });
    };
    // The bar's (or rail's) items in order; Ctrl+1, Ctrl+2 … follow it.
    struct NavigationItem
    {
        ViewController *screen;
        const char *title;
        QString symbol;
    };
    QList<NavigationItem> navigation = {
        {feed, QT_TRANSLATE_NOOP("Pixovera", "Feed"), QStringLiteral("tab.feed")},
        {generator, QT_TRANSLATE_NOOP("Pixovera", "Create"), QStringLiteral("tab.generate")},
    };
    // The desktop's rail has room for the library as a place of its own.
    if (DeviceClass::isDesktop()) {
        auto *library = new LibraryViewController(PictureLibrary::defaultDirectory());
        library->setDeleter(LibraryViewController::feedDeleter(FirestoreDB::shared(), PictureLibrary::defaultDirectory()));
        // The library's run-again goes to the same generator; the route ignores the style it
        // passes.
        ScreenRoutes::connectRunAgain(*tabs, *library, *generator);
        navigation.append({library, QT_TRANSLATE_NOOP("Pixovera", "Library"), QStringLiteral("tab.library")});
    }
    // Tabs are added in navigation's order, so the feed is index 0 and the generator index 1, the
    // index generatorViewController reads.
    for (const auto &item : navigation)
        tabs->addTab(item.screen, Localization::text(item.title), item.symbol);
    ScreenRoutes::connectRunAgain(*tabs, *feed, *generator);
    // Owned by the window through its QObject parent. The callback does nothing once either the
    // tabs or the generator is gone.
    new PictureDropTarget(m_window, [tabs = QPointer<AnimatedTabBarController>(tabs), screen = QPointer<GeneratorViewController>(generator)](
                                        const DroppedPicture::Reuse &picture) {
        if (tabs && screen)
            ScreenRoutes::reuseOnGenerator(*tabs, *screen, picture.prompt, picture.style);
    });

    ReviewManager::shared().setPresenter(&m_reviewPresenter);
    m_window->setRootViewController(tabs);
    // The icon (decoded, then handed to the window manager) is not part of the first frame.
    QPointer<Window> window(m_window);
    // Waits on the generator's view when it has one, otherwise on the window itself.
    auto *afterFirstFrame = new AfterFirstFrame(generator->generatorView ? static_cast<QWidget *>(generator->generatorView) : m_window);
    afterFirstFrame->add([window] {
        if (window)
            window->setWindowIcon(ImageAssets::pixmap(QStringLiteral("pixovera-icon")));
    });
    // Asking the desktop for its mail program runs a process: started once the window is on screen (a
    // fork while it starts up slows it down), off its thread, the answer is there when the support row
    // needs it.
    afterFirstFrame->add([] { QThreadPool::globalInstance()->start([] { MailComposer::desktopHasMailHandler(); }); });
    // Standard error is not where a user of the window looks: an earlier crash is told on screen, once.
    if (!appDelegate.crashReports().isEmpty()) {
        // Only the newest report is shown.
        const QString report = appDelegate.crashReports().constLast();
        afterFirstFrame->add([tabs = QPointer<ViewController>(tabs), report] {
            if (tabs)
                AlertController::show(tabs->topMostViewController(), Localization::text("Pixovera quit unexpectedly"),
                                      Localization::text("A report was saved to %1.").arg(report), Localization::text("OK"),
                                      AlertController::Style::cancel);
        });
    }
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
