#include "BenchMain.h"
#include "FakeServices.h"
#include "GenerationRig.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

// `pixovera generate` as a whole process against the loopback fakes, a fresh installation each
// time: wall time (start to exit) and peak resident memory. Reference: `pixovera styles`, which
// starts and exits without the network.

namespace {

FakeServices &services()
{
    return FakeServices::sharedWithLargePictures();
}

const QString kTime = QStringLiteral("/usr/bin/time");

struct Run
{
    int exitCode = -1;
    qint64 peakKilobytes = 0;
};

// Runs pixovera under /usr/bin/time (peak memory of this very process) when it is installed.
Run runPixovera(const QStringList &arguments, const QString &folder)
{
    const bool timed = QFileInfo(kTime).isExecutable();
    QProcess process;
    process.setProcessEnvironment(services().environment(folder));
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    if (timed)
        process.start(kTime, QStringList{QStringLiteral("-f"), QStringLiteral("peak-kb %M"), QStringLiteral(PIXOVERA_BINARY)} + arguments);
    else
        process.start(QStringLiteral(PIXOVERA_BINARY), arguments);
    loop.exec();
    Run run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    const QList<QByteArray> lines = process.readAllStandardError().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("peak-kb "))
            run.peakKilobytes = line.mid(8).trimmed().toLongLong();
    }
    if (!timed) {
        rusage usage{};
        getrusage(RUSAGE_CHILDREN, &usage);
        run.peakKilobytes = usage.ru_maxrss; // the largest child so far
    }
    return run;
}

void measure(benchmark::State &state, const QStringList &arguments)
{
    qint64 peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir installation;
        services().nextTogetherPicture();
        state.ResumeTiming();
        const Run run = runPixovera(arguments, installation.path());
        if (run.exitCode != 0) {
            state.SkipWithError("pixovera did not succeed");
            break;
        }
        peak = std::max(peak, run.peakKilobytes);
    }
    state.counters["peak_rss_mb"] = double(peak) / 1024.0;
}

void BM_StylesCommand(benchmark::State &state)
{
    measure(state, {QStringLiteral("styles")});
}

void BM_GenerateCommand(benchmark::State &state)
{
    const auto route = GenerationRig::Route(state.range(0));
    // Position 0 ("Normal") goes to Together AI, 1 ("Logo") to OpenAI with the default configuration.
    const QString style = route == GenerationRig::Route::openAI ? QStringLiteral("1") : QStringLiteral("0");
    measure(state, {QStringLiteral("generate"), QStringLiteral("--style"), style, QStringLiteral("a lighthouse on a cliff at dawn")});
    state.SetLabel(GenerationRig::name(route));
}

} // namespace

BENCHMARK(BM_StylesCommand)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();
// Argument: 0 Together AI, 2 OpenAI (fal needs a remote configuration fetch first).
BENCHMARK(BM_GenerateCommand)->ArgName("route")->Arg(0)->Arg(2)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

PIXOVERA_BENCHMARK_MAIN()
