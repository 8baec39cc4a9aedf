#include "app/WindowApplication.h"

#include "app/AppDelegate.h"
#include "app/Commands.h"
#include "app/SceneDelegate.h"
#include "config/Analytics.h"
#include "ui/common/Fonts.h"
#include "ui/generator/GeneratorViewController.h"

#include <QApplication>
#include <QCoroTask>

namespace WindowApplication {

namespace {

// What is still being stored when the window closes gets this long to finish.
constexpr std::chrono::seconds kStoringWait{10};

} // namespace

int run(QApplication &application)
{
    application.setQuitOnLastWindowClosed(true);
    QApplication::setFont(Fonts::system(13));
    AppDelegate appDelegate;
    appDelegate.didFinishLaunching();
    SceneDelegate sceneDelegate;
    sceneDelegate.sceneWillConnect(appDelegate);
    const int exitCode = application.exec();

    // Closing the window ends the process: a result being stored is kept, and what the analytics queue
    // holds goes out now or on the next launch.
    if (GeneratorViewController *generator = sceneDelegate.generatorViewController())
        QCoro::waitFor(generator->generatorViewModel.storingSettled(kStoringWait));
    QCoro::waitFor(Analytics::finish(Commands::kAnalyticsExitWait));
    return exitCode;
}

} // namespace WindowApplication
