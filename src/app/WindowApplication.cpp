#include "app/WindowApplication.h"

#include "app/AppDelegate.h"
#include "app/Commands.h"
#include "app/SceneDelegate.h"
#include "app/SingleInstance.h"
#include "config/Analytics.h"
#include "platform/DeploymentSettings.h"
#include "platform/Log.h"
#include "platform/widgets/Window.h"
#include "ui/common/Fonts.h"
#include "ui/generator/GeneratorView.h"
#include "feed/FirestoreDB.h"
#include "ui/generator/GeneratorViewController.h"

#include <QApplication>
#include <QCoroTask>

#include <cstdlib>

namespace WindowApplication {

namespace {

// What is still being stored when the window closes gets this long to finish.
constexpr std::chrono::seconds kStoringWait{10};
// A running window answers a later launch at once; this much only covers a loaded machine.
constexpr std::chrono::seconds kActivationWait{5};

// For start-up benchmarks: ends the process once the generator screen has painted its first frame.
class QuitAfterFirstFrame final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            // Once the frame has gone to the screen the measurement is over: nothing after it counts.
            QMetaObject::invokeMethod(QCoreApplication::instance(), [] { std::_Exit(0); }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_done = false;
};

} // namespace

int run(QApplication &application)
{
    SingleInstance instance(DeploymentSettings::dataDirectory());
    switch (instance.askRunningWindow(kActivationWait)) {
    case SingleInstance::Answer::activated:
        Log::line(QStringLiteral("Pixovera is already open on this data folder: its window was brought forward"));
        return 0;
    case SingleInstance::Answer::silent:
        Log::line(QStringLiteral("Pixovera is already open on this data folder but its window did not answer"));
        return 1;
    case SingleInstance::Answer::none:
        break;
    }
    if (!instance.listen())
        Log::line(QStringLiteral("Later launches will open a window of their own: "), instance.errorString());

    application.setQuitOnLastWindowClosed(true);
    QApplication::setFont(Fonts::system(13));
    AppDelegate appDelegate;
    appDelegate.didFinishLaunching();
    SceneDelegate sceneDelegate;
    sceneDelegate.sceneWillConnect(appDelegate);
    QObject::connect(&instance, &SingleInstance::activationRequested, &application, [&sceneDelegate] {
        Window *window = sceneDelegate.window();
        if (!window)
            return;
        Log::line(QStringLiteral("Another launch asked for the window: brought it forward"));
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->show();
        window->raise();
        window->activateWindow();
    });
    // Pictures published before the library existed come into it once, in the background.
    if (GeneratorViewController *generator = sceneDelegate.generatorViewController())
        generator->libraryRecorder.importOnce(FirestoreDB::shared());
    QuitAfterFirstFrame quitter;
    if (qEnvironmentVariableIsSet("PIXOVERA_QUIT_AFTER_FIRST_FRAME") && sceneDelegate.generatorViewController())
        sceneDelegate.generatorViewController()->generatorView->installEventFilter(&quitter);
    const int exitCode = application.exec();

    // Closing the window ends the process: a result being stored is kept, and what the analytics queue
    // holds goes out now or on the next launch.
    if (GeneratorViewController *generator = sceneDelegate.generatorViewController()) {
        QCoro::waitFor(generator->generatorViewModel.storingSettled(kStoringWait));
        QCoro::waitFor(generator->libraryRecorder.settled(kStoringWait));
    }
    QCoro::waitFor(Analytics::finish(Commands::kAnalyticsExitWait));
    return exitCode;
}

} // namespace WindowApplication
