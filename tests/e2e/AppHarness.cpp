/*
 * Runs the real application in this process against the emulator's services, with its files kept
 * in a folder of its own. The constructor must finish first: it sets every environment variable
 * the application reads, fixes the device class, and serves the remote configuration values.
 * launch then creates the application and scene delegates. The window, tab and generator accessors
 * read through the scene delegate, so they return null until launch has run; the tests call
 * fetchRemoteConfiguration before launch.
 */
#include "AppHarness.h"

#include "app/AnimatedTabBarController.h"
#include "app/AppDelegate.h"
#include "app/SceneDelegate.h"
#include "config/RemoteConfigManager.h"
#include "platform/widgets/DeviceClass.h"
#include "platform/widgets/Window.h"
#include "ui/common/Fonts.h"
#include "ui/generator/GeneratorViewController.h"

#include <QApplication>
#include <QCoroTask>
#include <QDir>

AppHarness::AppHarness(Options options)
    : m_folder(options.folder.isEmpty() ? m_temporary.path() : options.folder)
    , m_emulator(0)
{
    QDir().mkpath(m_folder);
    // Everything the application reads from its environment points here before anything reads it.
    for (const auto &[name, value] : m_emulator.environment())
        qputenv(name.toUtf8().constData(), value.toUtf8());
    // These two are removed after the emulator's variables are applied, so they end up unset even
    // if the emulator's environment lists them.
    qunsetenv("FIRESTORE_EMULATOR_HOST");
    qunsetenv("FIREBASE_STORAGE_EMULATOR_HOST");
    qputenv("PIXOVERA_DATA_DIR", QDir(m_folder).filePath(QStringLiteral("data")).toUtf8());
    qputenv("PIXOVERA_CONFIG", QDir(m_folder).filePath(QStringLiteral("pixovera.conf")).toUtf8());
    qputenv("PIXOVERA_PICTURES_DIR", QDir(m_folder).filePath(QStringLiteral("Pictures")).toUtf8());
    // desktop takes precedence over tablet when both are set; with neither, the phone class is
    // used.
    DeviceClass::overrideForTesting(options.desktop  ? DeviceClass::Idiom::desktop
                                    : options.tablet ? DeviceClass::Idiom::tablet
                                                     : DeviceClass::Idiom::phone);
    m_emulator.setRecording(true);
    QHash<QString, QString> values{{QStringLiteral("togetherAIAPIKey"), QStringLiteral("emulator")},
                                   {QStringLiteral("falAIAPIKey"), QStringLiteral("emulator")},
                                   {QStringLiteral("openAIAPIKey"), QStringLiteral("emulator")}};
    // Inserted after the three defaults, so a caller's value for one of those keys replaces it.
    for (const auto &[key, value] : options.remoteValues)
        values.insert(key, value);
    m_emulator.remoteConfig().serve(values);
}

AppHarness::~AppHarness()
{
    // Destroyed in the reverse order of creation: the scene delegate, connected to the app
    // delegate in launch, goes first.
    m_sceneDelegate.reset();
    m_appDelegate.reset();
}

bool AppHarness::fetchRemoteConfiguration()
{
    // Blocks here, running an event loop, until the coroutine finishes, then reduces its result to
    // a bool.
    return bool(QCoro::waitFor(RemoteConfigManager::shared().fetchAndActivate()));
}

void AppHarness::launch()
{
    QApplication::setFont(Fonts::system(13));
    m_appDelegate = std::make_unique<AppDelegate>();
    m_appDelegate->didFinishLaunching();
    m_sceneDelegate = std::make_unique<SceneDelegate>();
    m_sceneDelegate->sceneWillConnect(*m_appDelegate);
}

Window *AppHarness::window() const
{
    return m_sceneDelegate ? m_sceneDelegate->window() : nullptr;
}

AnimatedTabBarController *AppHarness::tabs() const
{
    return m_sceneDelegate ? m_sceneDelegate->tabBarController() : nullptr;
}

GeneratorViewController *AppHarness::generator() const
{
    return m_sceneDelegate ? m_sceneDelegate->generatorViewController() : nullptr;
}

QImage AppHarness::grab() const
{
    Window *shown = window();
    // An empty QImage when launch has not run.
    return shown ? shown->grab().toImage() : QImage();
}
