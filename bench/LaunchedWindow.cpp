/*
 * Runs a benchmark binary around the real application window. It parses the benchmark flags,
 * starts a private Xvfb and creates the QApplication on xcb. It then points settings and services
 * at a temporary installation and the shared fakes, and seeds preferences as if the application
 * had been launched before. Finally it launches the window once and runs the benchmarks. The order
 * matters, because launching reads everything set before it.
 */
#include "LaunchedWindow.h"

#include "FakeServices.h"
#include "XvfbServer.h"

#include "config/PreferenceKeys.h"
#include "config/Preferences.h"
#include "platform/Log.h"
#include "platform/widgets/Window.h"
#include "ui/common/Fonts.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdio>

LaunchedWindow::LaunchedWindow()
{
    QApplication::setFont(Fonts::system(13));
    m_appDelegate.didFinishLaunching();
    m_sceneDelegate.sceneWillConnect(m_appDelegate);
    // When there is no window, m_shown stays false and runBenchmarks passes null to launched.
    if (Window *shown = m_sceneDelegate.window()) {
        shown->activateWindow();
        m_shown = QTest::qWaitForWindowExposed(shown);
    }
}

int LaunchedWindow::runBenchmarks(int argc, char *argv[], const Options &options, const std::function<void()> &beforeLaunch,
                                  const std::function<void(LaunchedWindow *)> &launched)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (qEnvironmentVariableIsEmpty("PIXOVERA_BENCH_LOG"))
        Log::setSink([](const QString &) {});
    // An empty size leaves the screen to XvfbServer's default.
    XvfbServer xServer = options.screen.isEmpty() ? XvfbServer() : XvfbServer(options.screen);
    if (!xServer.isRunning()) {
        std::fprintf(stderr, "%s: %s\n", options.benchmark, qPrintable(xServer.error()));
        return 1;
    }
    // DISPLAY and the platform are set before QApplication is constructed, because it connects to
    // the display when it is created.
    qputenv("DISPLAY", xServer.display().toUtf8());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    // Settings, data and the services' addresses before anything reads them.
    QTemporaryDir installation;
    const QProcessEnvironment environment = FakeServices::sharedWithLargePictures().environment(installation.path());
    for (const QString &name : environment.keys()) {
        // Only the pixovera and Firebase variables are copied into this process.
        if (name.startsWith(QLatin1String("PIXOVERA_")) || name.startsWith(QLatin1String("FIRE")))
            qputenv(name.toUtf8().constData(), environment.value(name).toUtf8());
    }
    qputenv("PIXOVERA_PICTURES_DIR", installation.filePath(QStringLiteral("Pictures")).toUtf8());
    qputenv("PIXOVERA_DEVICE_CLASS", options.deviceClass);
    qputenv("XDG_RUNTIME_DIR", installation.path().toUtf8());
    // The caller's variables come last, so they override any set above.
    for (const auto &[name, value] : options.environment)
        qputenv(name.constData(), value);
    {
        // Scoped so that the seeded Preferences object is destroyed before the application
        // launches on the same file.
        Preferences seeded(installation.filePath(QStringLiteral("data/preferences.ini")));
        seeded.setValues({{PreferenceKeys::appLoaded, QStringLiteral("true")},
                          {PreferenceKeys::appOpenCount, 10},
                          {PreferenceKeys::hasShownPostUpdateNativeReview_v1, true}});
    }
    if (beforeLaunch)
        beforeLaunch();
    // Launched after beforeLaunch so that the window sees its changes; the window lives until the
    // benchmarks end.
    LaunchedWindow window;
    launched(window.isShown() ? &window : nullptr);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
