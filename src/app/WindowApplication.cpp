#include "app/WindowApplication.h"

#include "app/AppDelegate.h"
#include "app/SceneDelegate.h"
#include "app/Commands.h"
#include "config/Analytics.h"

#include <QApplication>
#include <QCoroTask>

namespace WindowApplication {

int run(QApplication &application)
{
    application.setQuitOnLastWindowClosed(true);
    AppDelegate appDelegate;
    appDelegate.didFinishLaunching();
    SceneDelegate sceneDelegate;
    sceneDelegate.sceneWillConnect();
    const int exitCode = application.exec();
    // Closing the window ends the process; what the analytics queue holds goes out now or next time.
    QCoro::waitFor(Analytics::finish(Commands::kAnalyticsExitWait));
    return exitCode;
}

} // namespace WindowApplication
