// pixovera-screenshots: runs the real window against the emulator's services in this process, walks it
// through the states a user meets, and writes one PNG of the window per state.

#include "Tour.h"

#include "platform/Localization.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // As the application names itself (the About sheet shows it).
    QCoreApplication::setApplicationName(QStringLiteral("pixovera"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PIXOVERA_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes a PNG of the window in each state a user meets."));
    parser.addHelpOption();
    const QCommandLineOption tablet(QStringLiteral("tablet"), QStringLiteral("The tablet layout."));
    const QCommandLineOption desktop(QStringLiteral("desktop"), QStringLiteral("The desktop layout."));
    // The default is 1280x800, and the value is read only together with --desktop.
    const QCommandLineOption size(QStringLiteral("size"),
                                  QStringLiteral("The desktop window's size: WIDTHxHEIGHT, or \"maximized\"."),
                                  QStringLiteral("SIZE"), QStringLiteral("1280x800"));
    const QCommandLineOption dark(QStringLiteral("dark"), QStringLiteral("The dark colour scheme (ui.colorScheme=dark)."));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Folder for the pictures."), QStringLiteral("DIR"),
                                 QStringLiteral("build/screenshots"));
    const QCommandLineOption language(QStringLiteral("lang"),
                                      QStringLiteral("The window in this language (de, fr) instead of English."),
                                      QStringLiteral("LANGUAGE"));
    parser.addOptions({tablet, desktop, size, dark, language, out});
    parser.process(application);
    // Read by the palette when it first paints, after the harness has set its own environment.
    if (parser.isSet(dark))
        qputenv("PIXOVERA_UI_COLOR_SCHEME", "dark");

    // The folder name is built from layout, size, scheme and language. For example, --desktop
    // --size 1440x900 --dark --lang de gives desktop-1440x900-dark-de, while a plain run gives
    // phone.
    QString name = parser.isSet(tablet) ? QStringLiteral("tablet") : QStringLiteral("phone");
    const QString sizeName = parser.value(size).toLower();
    QSize windowSize;
    if (parser.isSet(desktop)) {
        const QStringList sides = sizeName.split(QLatin1Char('x'));
        if (sizeName != QStringLiteral("maximized")) {
            // Anything other than two numbers, or a side that is zero, gives an empty size and
            // exit code 2. maximized matches in any letter case, because the value was lowered. It
            // keeps the empty size, which placeDesktopWindow reads as maximise.
            windowSize = sides.size() == 2 ? QSize(sides.at(0).toInt(), sides.at(1).toInt()) : QSize();
            if (windowSize.isEmpty()) {
                QTextStream(stderr) << "screenshots: --size takes WIDTHxHEIGHT or maximized" << Qt::endl;
                return 2;
            }
        }
        name = QStringLiteral("desktop-") + sizeName + (parser.isSet(dark) ? QStringLiteral("-dark") : QStringLiteral("-light"));
    } else if (parser.isSet(dark)) {
        name += QStringLiteral("-dark");
    }
    if (parser.isSet(language)) {
        // The default locale is set first, and the translations are installed after it.
        QLocale::setDefault(QLocale(parser.value(language)));
        Localization::install(application);
        name += QLatin1Char('-') + parser.value(language);
    }
    const QString folder = QDir(parser.value(out)).absoluteFilePath(name);
    // The folder is wiped on each run, so the contact sheet picks up only this run's pictures.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    // The .run folder is handed to the harness. Only dark runs create it, with a settings file
    // that selects the dark scheme.
    const QString run = QDir(folder).filePath(QStringLiteral(".run"));
    if (parser.isSet(dark)) {
        QDir().mkpath(run);
        QFile settings(QDir(run).filePath(QStringLiteral("pixovera.conf")));
        if (!settings.open(QIODevice::WriteOnly) || settings.write("[ui]\ncolorScheme=dark\n") < 0) {
            QTextStream(stderr) << "screenshots: cannot write " << settings.fileName() << Qt::endl;
            return 1;
        }
    }
    // A first launch: the onboarding first (its review panel afterwards left out), then the tabs.
    AppHarness harness({parser.isSet(tablet), run,
                        {{QStringLiteral("shouldShowOnboarding"), QStringLiteral("true")},
                         {QStringLiteral("shouldShowIntroReviewPanel"), QStringLiteral("false")}},
                        parser.isSet(desktop)});
    // Exits with 1 before launch if the emulator's configuration cannot be fetched.
    if (!harness.fetchRemoteConfiguration()) {
        QTextStream(stderr) << "screenshots: remote configuration could not be fetched from the emulator" << Qt::endl;
        return 1;
    }
    harness.launch();
    if (parser.isSet(desktop))
        placeDesktopWindow(harness, windowSize);
    Tour tour{harness, folder};
    // The onboarding runs first, because it comes up on first launch over the generator. The
    // generator tour then meets the rating dialog after the first result ever.
    runOnboardingTour(tour);
    runGeneratorTour(tour);
    runWelcomeTour(tour);
    runFeedTour(tour);
    runLibraryTour(tour);

    writeContactSheet(folder);
    // Exits with 0 only when no state failed. All shots and the contact sheet are written either
    // way.
    return tour.failures == 0 ? 0 : 1;
}
