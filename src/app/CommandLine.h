#pragma once

#include <QStringList>

#include <optional>

// Runs a headless command when the arguments name one; absent means: open the window.
namespace CommandLine {

// arguments excludes the program name. Needs a QCoreApplication.
std::optional<int> run(const QStringList &arguments);

// Whether these arguments run headless (decided before any application object exists).
bool isHeadless(const QStringList &arguments);

} // namespace CommandLine
