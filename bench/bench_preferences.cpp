#include "BenchMain.h"

#include "config/PreferenceKeys.h"
#include "config/Preferences.h"

#include <QDir>

// What a preferences write costs the thread that makes it (the GUI thread in the window): one counter
// written, and a read-modify-write that decides on what other processes wrote (the daily cap's
// reservation). Reference: a read. The data folder is on the disk the benchmark runs from (the build
// tree), not in memory, so that syncing to disk costs what it costs there.

namespace {

QString folder()
{
    static QTemporaryDir directory(QDir::currentPath() + QStringLiteral("/bench-preferences-XXXXXX"));
    return directory.path();
}

void BM_PreferencesRead(benchmark::State &state)
{
    Preferences preferences(folder() + QStringLiteral("/read.ini"));
    preferences.setInteger(PreferenceKeys::appOpenCount, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(preferences.integer(PreferenceKeys::appOpenCount));
}

void BM_PreferencesIncrement(benchmark::State &state)
{
    Preferences preferences(folder() + QStringLiteral("/increment.ini"));
    for (auto _ : state)
        preferences.increment(PreferenceKeys::appOpenCount);
    preferences.flush();
}

// Writes a few milliseconds apart, as the window makes them: each finds the previous one on disk.
void BM_PreferencesIncrementSpaced(benchmark::State &state)
{
    Preferences preferences(folder() + QStringLiteral("/spaced.ini"));
    for (auto _ : state) {
        preferences.increment(PreferenceKeys::appOpenCount);
        state.PauseTiming();
        preferences.flush();
        state.ResumeTiming();
    }
}

void BM_PreferencesUpdate(benchmark::State &state)
{
    Preferences preferences(folder() + QStringLiteral("/update.ini"));
    for (auto _ : state) {
        preferences.update([](const Preferences &current) -> Preferences::Writes {
            return {{PreferenceKeys::generatedTodayCount, current.integer(PreferenceKeys::generatedTodayCount) + 1}};
        });
        state.PauseTiming();
        preferences.flush();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_PreferencesRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PreferencesIncrement)->Iterations(200)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PreferencesIncrementSpaced)->Iterations(100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PreferencesUpdate)->Iterations(100)->Unit(benchmark::kMillisecond)->UseRealTime();

PIXOVERA_BENCHMARK_MAIN()
