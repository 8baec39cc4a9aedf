#pragma once

#include <QCoroTask>
#include <QStringList>

#include <chrono>
#include <optional>

// The headless commands. Each takes the arguments after its name and returns the exit code.
namespace Commands {

enum ExitCode { Success = 0, Failure = 1, Usage = 2 };

QCoro::Task<int> styles(QStringList arguments);
QCoro::Task<int> config(QStringList arguments);
QCoro::Task<int> feed(QStringList arguments);
QCoro::Task<int> feedback(QStringList arguments);
QCoro::Task<int> library(QStringList arguments);
QCoro::Task<int> generate(QStringList arguments);
QCoro::Task<int> welcomeSheet(QStringList arguments);

// How long a command waits at exit for queued analytics events to go out.
inline constexpr std::chrono::milliseconds kAnalyticsExitWait{3000};

// Prints one line on standard output. A line that cannot be written (a full disk, a closed pipe
// end) is remembered: see outputFailure().
void print(const QString &line);
// Prints the usage on standard output (or standard error for a usage error).
void printUsage(bool toStandardError);
// Why standard output could not be written, once a write to it failed during this process (also
// when what was still buffered cannot be written now).
std::optional<QString> outputFailure();

} // namespace Commands
