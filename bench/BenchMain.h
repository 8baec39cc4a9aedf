#pragma once

#include "platform/Log.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// A benchmark process: its data and settings in a fresh temporary folder (set before anything reads
// them), console lines dropped (kept with PIXOVERA_BENCH_LOG=1), an application object of the given
// class for the event loop. `prepare` runs first, before anything of Qt.
#define PIXOVERA_BENCHMARK_MAIN_WITH(Application, prepare)                                                 \
    int main(int argc, char *argv[])                                                                       \
    {                                                                                                      \
        prepare;                                                                                           \
        QTemporaryDir directory;                                                                           \
        qputenv("PIXOVERA_DATA_DIR", directory.filePath(QStringLiteral("data")).toUtf8());                 \
        qputenv("PIXOVERA_CONFIG", directory.filePath(QStringLiteral("pixovera.conf")).toUtf8());          \
        if (qEnvironmentVariableIsEmpty("PIXOVERA_BENCH_LOG"))                                             \
            Log::setSink([](const QString &) {});                                                          \
        benchmark::Initialize(&argc, argv);                                                                \
        if (benchmark::ReportUnrecognizedArguments(argc, argv))                                            \
            return 1;                                                                                      \
        Application app(argc, argv);                                                                       \
        benchmark::RunSpecifiedBenchmarks();                                                               \
        benchmark::Shutdown();                                                                             \
        return 0;                                                                                          \
    }

#define PIXOVERA_BENCHMARK_MAIN() PIXOVERA_BENCHMARK_MAIN_WITH(QCoreApplication, (void)0)

// Widgets, on the offscreen platform unless QT_QPA_PLATFORM names another (the file includes
// <QApplication>).
#define PIXOVERA_WIDGET_BENCHMARK_MAIN()                                                                   \
    PIXOVERA_BENCHMARK_MAIN_WITH(QApplication, if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))      \
                                                   qputenv("QT_QPA_PLATFORM", "offscreen"))
