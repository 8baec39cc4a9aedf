#pragma once

#include "platform/Log.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// A benchmark process: its data and settings in a fresh temporary folder (set before anything reads
// them), console lines dropped (kept with PIXOVERA_BENCH_LOG=1), an application object for the event
// loop.
#define PIXOVERA_BENCHMARK_MAIN()                                                                          \
    int main(int argc, char *argv[])                                                                       \
    {                                                                                                      \
        QTemporaryDir directory;                                                                           \
        qputenv("PIXOVERA_DATA_DIR", directory.filePath(QStringLiteral("data")).toUtf8());                 \
        qputenv("PIXOVERA_CONFIG", directory.filePath(QStringLiteral("pixovera.conf")).toUtf8());          \
        if (qEnvironmentVariableIsEmpty("PIXOVERA_BENCH_LOG"))                                             \
            Log::setSink([](const QString &) {});                                                          \
        benchmark::Initialize(&argc, argv);                                                                \
        if (benchmark::ReportUnrecognizedArguments(argc, argv))                                            \
            return 1;                                                                                      \
        QCoreApplication app(argc, argv);                                                                  \
        benchmark::RunSpecifiedBenchmarks();                                                               \
        benchmark::Shutdown();                                                                             \
        return 0;                                                                                          \
    }
