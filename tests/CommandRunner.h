/*
 * Starts the pixovera binary as a child process with a given environment, and collects its exit
 * code and its output. It waits in a nested event loop, so objects in this process keep answering
 * the child.
 */
#pragma once

#include "FreshInstallation.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTimer>

// Runs the real pixovera executable while this process's event loop keeps serving the fakes.
struct CommandResult
{
    // Stays -1 when the process did not finish, and is also -1 after a crash.
    int exitCode = -1;
    QString out;
    QString err;
    QStringList outLines() const { return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
    // Standard output as one JSON object a line (a line that is not an object reads as empty).
    QList<QJsonObject> jsonLines() const
    {
        QList<QJsonObject> objects;
        // A line such as "ok" fails to parse, and object() then gives an empty object. There is
        // therefore one entry for each non-empty line.
        for (const QString &line : outLines())
            objects.append(QJsonDocument::fromJson(line.toUtf8()).object());
        return objects;
    }
};

inline CommandResult runPixovera(const QStringList &arguments, const QProcessEnvironment &environment,
                                 int timeoutMs = 60000, const QString &workingDirectory = {})
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(workingDirectory);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    // The loop ends on the first of these: the process finishing, an error such as failing to
    // start, or the timeout.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    process.start(QStringLiteral(PIXOVERA_BINARY), arguments);
    loop.exec();
    // The process is still running here after a timeout, or after an error that did not stop it.
    // It is killed and waited for, so QProcess is not destroyed while it runs. The result is then
    // the default: code -1 and no output.
    if (process.state() != QProcess::NotRunning) {
        qWarning("pixovera did not finish: state %d, error %d", int(process.state()), int(process.error()));
        process.kill();
        process.waitForFinished();
        return {};
    }
    // A crash counts as -1, whatever code QProcess reports.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}
