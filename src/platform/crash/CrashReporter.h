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

    // Call first thing at launch of the window (and again to move to another folder). Installs the
    // handlers, then logs "Previous run crashed; report: <path>" for every report not logged yet and
    // marks it as logged. Answers the reports it logged, under their new names, oldest first.
    static QStringList start();
    static QStringList start(const Options &options);
    // Only installs the handlers for SIGSEGV, SIGABRT, SIGBUS, SIGFPE and SIGILL (the command line:
    // its crashes are told by the next launch of the window).
    static void install();
    static void install(const Options &options);

    // Reports in the folder that no launch has logged yet, oldest first.
    static QStringList unreportedReports(const QString &directory);

    // Files named crash-<UTC time>-<pid>.txt; logged ones get this suffix appended.
    static constexpr auto kReportedSuffix = ".reported";
};
