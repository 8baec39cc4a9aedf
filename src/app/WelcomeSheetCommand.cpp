/*
 * Reads a welcome sheet description from a JSON file, has the loaded sheet module check its pages,
 * and then shows the sheet. It prints the page count when the module reports the sheet shown and
 * prints "dismissed" when presentation ends. --dark and --modal choose the colour scheme and
 * modality, and "--" ends the options so that a path may start with a dash. Each failure is logged
 * and returns Failure before any sheet is presented.
 */
#include "app/Commands.h"

#include "app/WelcomeSheetLoader.h"
#include "platform/Log.h"
#include "ui/onboarding/welcome/WelcomeSheetModule.h"

#include <QApplication>
#include <QFile>

namespace Commands {

namespace {

// Far beyond any real sheet; keeps a wrong file from being read whole.
constexpr qint64 kMaxFileBytes = 8 * 1024 * 1024;

} // namespace

QCoro::Task<int> welcomeSheet(QStringList arguments)
{
    WelcomeSheetColorScheme scheme = WelcomeSheetColorScheme::light;
    bool modal = false;
    QString path;
    bool optionsDone = false;
    for (const QString &argument : std::as_const(arguments)) {
        if (!optionsDone && argument == QStringLiteral("--")) {
            optionsDone = true;
        } else if (!optionsDone && argument == QStringLiteral("--dark")) {
            scheme = WelcomeSheetColorScheme::dark;
        } else if (!optionsDone && argument == QStringLiteral("--modal")) {
            modal = true;
        } else if ((!optionsDone && argument.startsWith(QLatin1Char('-'))) || !path.isEmpty()) {
            printUsage(true);
            co_return Usage;
        } else {
            path = argument;
        }
    }
    if (path.isEmpty()) {
        printUsage(true);
        co_return Usage;
    }

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Log::line(QStringLiteral("welcome-sheet: cannot read %1: %2").arg(path, file.errorString()));
        co_return Failure;
    }
    // Reading one byte past the limit separates a file that is too large from one exactly at the
    // limit, without reading it whole. A 9 MiB file yields 8 MiB + 1 bytes and is refused.
    const QByteArray json = file.read(kMaxFileBytes + 1);
    if (json.size() > kMaxFileBytes) {
        Log::line(QStringLiteral("welcome-sheet: %1 is larger than %2 MiB").arg(path).arg(kMaxFileBytes / (1024 * 1024)));
        co_return Failure;
    }

    const Result<WelcomeSheetModule *> module = WelcomeSheetLoader::load();
    if (!module) {
        Log::line(QStringLiteral("welcome-sheet: cannot load the welcome sheet: %1").arg(module.error().describe()));
        co_return Failure;
    }
    QStringList notes;
    // Notes from the check are logged even when the check fails, each prefixed with the file's
    // path.
    const Result<qsizetype> pages = module.value()->readPages(json, &notes);
    for (const QString &note : std::as_const(notes))
        Log::line(QStringLiteral("welcome-sheet: %1: %2").arg(path, note));
    if (!pages) {
        Log::line(QStringLiteral("welcome-sheet: %1: %2").arg(path, pages.error().describe()));
        co_return Failure;
    }
    if (pages.value() == 0) {
        Log::line(QStringLiteral("welcome-sheet: %1: the page list is empty; there is nothing to show").arg(path));
        co_return Failure;
    }
    // Without a QApplication the sheet cannot be shown. The file has already been read and checked
    // at this point, and its notes logged.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        Log::line(QStringLiteral("welcome-sheet: no display to show the sheet on (set DISPLAY, or QT_QPA_PLATFORM)"));
        co_return Failure;
    }

    const qsizetype count = pages.value();
    co_await module.value()->present(modal, scheme, [count] {
        // Runs when the module reports the sheet shown, using the singular wording for a single
        // page.
        print(QStringLiteral("shown %1").arg(count == 1 ? QStringLiteral("1 page") : QStringLiteral("%1 pages").arg(count)));
    });
    print(QStringLiteral("dismissed"));
    co_return Success;
}

} // namespace Commands
