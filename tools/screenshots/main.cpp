// pixovera-screenshots: runs the real window against the emulator's services in this process, walks it
// through the states a user meets, and writes one PNG of the window per state.

#include "Tour.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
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
    parser.addOptions({tablet, out});
    parser.process(application);

    const QString folder = QDir(parser.value(out)).absoluteFilePath(parser.isSet(tablet) ? QStringLiteral("tablet")
                                                                                            : QStringLiteral("phone"));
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
