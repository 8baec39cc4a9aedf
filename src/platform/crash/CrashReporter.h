#pragma once

#include <QString>
#include <QStringList>

// Writes a report when the process dies of a fatal signal, and mentions it once on the next launch.
// The handlers use only async-signal-safe calls: the folder is opened and the report's fixed texts are
// prepared by start(), so a crash writes with write(2) alone and then dies of the same signal.
class CrashReporter final
{
public:
    struct Options
    {
        QString directory; // where reports go, made when missing
        QString version; // written into each report
    };

    // <data folder>/crashes and the application's version.
    static Options defaultOptions();

    // Call first thing at launch (and again to move to another folder). Installs the handlers for
    // SIGSEGV, SIGABRT, SIGBUS, SIGFPE and SIGILL, then logs "Previous run crashed; report: <path>"
    // for every report not logged yet and marks it as logged.
    static void start();
    static void start(const Options &options);

    // Reports in the folder that no launch has logged yet, oldest first.
    static QStringList unreportedReports(const QString &directory);

    // Files named crash-<UTC time>-<pid>.txt; logged ones get this suffix appended.
    static constexpr auto kReportedSuffix = ".reported";
};
