// pixovera-screenshots: runs the real window against the emulator's services in this process, walks it
// through the states a user meets, and writes one PNG of the window per state.

#include "Tour.h"

#include "platform/Localization.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QLocale>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes a PNG of the window in each state a user meets."));
    parser.addHelpOption();
    const QCommandLineOption tablet(QStringLiteral("tablet"), QStringLiteral("The tablet layout."));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Folder for the pictures."), QStringLiteral("DIR"),
                                 QStringLiteral("build/screenshots"));
    const QCommandLineOption language(QStringLiteral("lang"),
                                      QStringLiteral("The window in this language (de, fr) instead of English."),
                                      QStringLiteral("LANGUAGE"));
    const QCommandLineOption dark(QStringLiteral("dark"), QStringLiteral("The dark colours (ui.colorScheme=dark)."));
    parser.addOptions({tablet, out, language, dark});
    parser.process(application);
    // Read by the palette when it first paints, after the harness has set its own environment.
    if (parser.isSet(dark))
        qputenv("PIXOVERA_UI_COLOR_SCHEME", "dark");

    QString deviceClass = parser.isSet(tablet) ? QStringLiteral("tablet") : QStringLiteral("phone");
    if (parser.isSet(language)) {
        QLocale::setDefault(QLocale(parser.value(language)));
        Localization::install(application);
        deviceClass += QLatin1Char('-') + parser.value(language);
    }
    if (parser.isSet(dark))
        deviceClass += QStringLiteral("-dark");
    const QString folder = QDir(parser.value(out)).absoluteFilePath(deviceClass);
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    // A first launch: the onboarding first (its review panel afterwards left out), then the tabs.
    AppHarness harness({parser.isSet(tablet), QDir(folder).filePath(QStringLiteral(".run")),
                        {{QStringLiteral("shouldShowOnboarding"), QStringLiteral("true")},
                         {QStringLiteral("shouldShowIntroReviewPanel"), QStringLiteral("false")}}});
    if (!harness.fetchRemoteConfiguration()) {
        QTextStream(stderr) << "screenshots: remote configuration could not be fetched from the emulator" << Qt::endl;
        return 1;
    }
    harness.launch();
    Tour tour{harness, folder};
    runOnboardingTour(tour);
    runGeneratorTour(tour);
    runWelcomeTour(tour);
    runFeedTour(tour);
    runLibraryTour(tour);

    writeContactSheet(folder);
    return tour.failures == 0 ? 0 : 1;
}
