#include "BenchMain.h"
#include "ChildProcess.h"
#include "XvfbServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <optional>
#include <vector>

// The window's start and its idle memory, as whole processes on a real X server (Xvfb) of the
// benchmark's own.
//
// Cold start: from the start of the process to the generator screen's first painted frame (the
// application ends itself there when PIXOVERA_QUIT_AFTER_FIRST_FRAME is set), against the floor: a bare
// Qt Widgets window of the same size painting one label, ended the same way. The two start alternately
// under the one server; both on a warm installation (the measured launches are later launches, never
// the first) with a fixed device class. Budget: the application's median wall time ≤ 1.3 × the floor's.
// Beside them, the floor linked with every shared library the application links (floor_linked_…): what
// loading those costs, apart from what the application does.
//
// PIXOVERA_BENCH_COMPARE=<pixovera executables, separated by ':'> starts those too, in every round, for
// before/after figures in one run (<file name>_wall_ms, <file name>_cpu_ms, <file name>_rss_mb). PIXOVERA_BENCH_STARTS sets
// the rounds (21 by default). PIXOVERA_BENCH_XVFB_RESET=1 runs them on a server that starts over whenever
// its last client leaves, as xvfb-run's does. PIXOVERA_BENCH_XVFB_RUN=1 makes every launch a whole
// `xvfb-run -a PROGRAM` (a server started for that launch alone, waited for, and stopped after it): what
// timing a program started that way from a shell shows.
//
// Idle memory: the window open on a warm installation, once start-up has settled. Budget: ≤ 120 MB
// resident.

namespace {

XvfbServer &xServer()
{
    static XvfbServer server;
    return server;
}

QString deviceClassOf(const benchmark::State &state)
{
    switch (state.range(0)) {
    case 1:
        return QStringLiteral("tablet");
    case 2:
        return QStringLiteral("desktop");
    default:
        return QStringLiteral("phone");
    }
}

// The window's opening size; the desktop's on the server's 1400 × 1300 screen: 1200 × 800, or 85 % of
// the screen where that is smaller.
QString windowSizeOf(const QString &deviceClass)
{
    if (deviceClass == QLatin1String("desktop"))
        return QStringLiteral("1190x800");
    return deviceClass == QLatin1String("tablet") ? QStringLiteral("820x1180") : QStringLiteral("390x844");
}

// The installation and display every launch of a run shares.
QProcessEnvironment windowEnvironment(const QString &folder, const QString &deviceClass)
{
    QProcessEnvironment environment = cleanEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), xServer().display());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder + QStringLiteral("/runtime"));
    environment.insert(QStringLiteral("PIXOVERA_DATA_DIR"), folder + QStringLiteral("/data"));
    environment.insert(QStringLiteral("PIXOVERA_CONFIG"), folder + QStringLiteral("/pixovera.conf"));
    environment.insert(QStringLiteral("PIXOVERA_PICTURES_DIR"), folder + QStringLiteral("/Pictures"));
    environment.insert(QStringLiteral("PIXOVERA_DEVICE_CLASS"), deviceClass);
    return environment;
}

QProcessEnvironment firstFrameEnvironment(const QString &folder, const QString &deviceClass)
{
    QProcessEnvironment environment = windowEnvironment(folder, deviceClass);
    environment.insert(QStringLiteral("PIXOVERA_QUIT_AFTER_FIRST_FRAME"), QStringLiteral("1"));
    return environment;
}

ChildProcess::Outcome startToFirstFrame(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
    if (qEnvironmentVariableIntValue("PIXOVERA_BENCH_XVFB_RUN") != 0) {
        ChildProcess wrapped(QStandardPaths::findExecutable(QStringLiteral("xvfb-run")),
                             QStringList{QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1400x1300x24 -nolisten tcp"),
                                         program} + arguments,
                             environment);
        return wrapped.wait();
    }
    ChildProcess process(program, arguments, environment);
    return process.wait();
}

bool succeeded(const ChildProcess::Outcome &outcome)
{
    return outcome.exited && outcome.exitCode == 0;
}

// The runtime folder Qt wants: private to its user.
void prepare(const QString &folder)
{
    QDir(folder).mkdir(QStringLiteral("runtime"));
    QFile::setPermissions(folder + QStringLiteral("/runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Launches that make the installation a warm one: its first launch (which sets it up) and a second.
bool warmUp(const QProcessEnvironment &environment)
{
    for (int launch = 0; launch < 2; ++launch) {
        if (!succeeded(startToFirstFrame(QStringLiteral(PIXOVERA_BINARY), {}, environment)))
            return false;
    }
    return true;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void BM_ColdStart(benchmark::State &state)
{
    if (!xServer().isRunning()) {
        state.SkipWithError(qPrintable(xServer().error()));
        return;
    }
    const QString deviceClass = deviceClassOf(state);
    QTemporaryDir installation;
    prepare(installation.path());
    const QProcessEnvironment environment = firstFrameEnvironment(installation.path(), deviceClass);
    const QStringList floorArguments{windowSizeOf(deviceClass)};
    if (!warmUp(environment) || !succeeded(startToFirstFrame(QStringLiteral(PIXOVERA_FLOOR_BINARY), floorArguments, environment))) {
        state.SkipWithError("a warm-up launch did not end after its first frame");
        return;
    }
    const QStringList compared = qEnvironmentVariable("PIXOVERA_BENCH_COMPARE").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    std::vector<double> appWall, appCpu, floorWall, floorCpu, linkedWall, linkedCpu;
    std::vector<std::vector<double>> comparedWall(size_t(compared.size())), comparedCpu(size_t(compared.size()));
    for (auto _ : state) {
        const ChildProcess::Outcome floor = startToFirstFrame(QStringLiteral(PIXOVERA_FLOOR_BINARY), floorArguments, environment);
        const ChildProcess::Outcome linked = startToFirstFrame(QStringLiteral(PIXOVERA_FLOOR_LINKED_BINARY), floorArguments, environment);
        const ChildProcess::Outcome app = startToFirstFrame(QStringLiteral(PIXOVERA_BINARY), {}, environment);
        if (!succeeded(floor) || !succeeded(linked) || !succeeded(app)) {
            state.SkipWithError("a launch did not end after its first frame");
            return;
        }
        linkedWall.push_back(linked.wallMs);
        linkedCpu.push_back(linked.cpuMs);
        floorWall.push_back(floor.wallMs);
        floorCpu.push_back(floor.cpuMs);
        appWall.push_back(app.wallMs);
        appCpu.push_back(app.cpuMs);
        state.SetIterationTime(app.wallMs / 1e3);
        for (qsizetype i = 0; i < compared.size(); ++i) {
            const ChildProcess::Outcome other = startToFirstFrame(compared.at(i), {}, environment);
            if (!succeeded(other)) {
                state.SkipWithError("a compared executable did not end after its first frame");
                return;
            }
            comparedWall[size_t(i)].push_back(other.wallMs);
            comparedCpu[size_t(i)].push_back(other.cpuMs);
        }
    }
    const double floorWallMedian = median(floorWall);
    const double floorCpuMedian = median(floorCpu);
    state.counters["app_wall_ms"] = median(appWall);
    state.counters["floor_wall_ms"] = floorWallMedian;
    state.counters["wall_ratio"] = floorWallMedian > 0 ? median(appWall) / floorWallMedian : 0;
    state.counters["app_cpu_ms"] = median(appCpu);
    state.counters["floor_cpu_ms"] = floorCpuMedian;
    state.counters["cpu_ratio"] = floorCpuMedian > 0 ? median(appCpu) / floorCpuMedian : 0;
    state.counters["floor_linked_wall_ms"] = median(linkedWall);
    state.counters["floor_linked_cpu_ms"] = median(linkedCpu);
    for (qsizetype i = 0; i < compared.size(); ++i) {
        const std::string name = QFileInfo(compared.at(i)).fileName().toStdString();
        state.counters[name + "_wall_ms"] = median(comparedWall[size_t(i)]);
        state.counters[name + "_cpu_ms"] = median(comparedCpu[size_t(i)]);
    }
    state.SetLabel(deviceClass.toStdString());
}

// Settled: no change of more than 1 % over the last two seconds, and at least three seconds since the start.
constexpr int kSampleMs = 250;
constexpr int kSettledSamples = 8;
constexpr int kMinimumMs = 3000;
constexpr int kMaximumMs = 20000;

struct Settled
{
    qint64 residentKilobytes = 0;
    qint64 proportionalKilobytes = 0;
    qint64 milliseconds = 0;
};

// The window's memory once start-up has settled; nothing when it ended by itself.
std::optional<Settled> settledMemory(const QString &program, const QProcessEnvironment &environment)
{
    ChildProcess process(program, {}, environment);
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> samples;
    while (clock.elapsed() < kMaximumMs) {
        QThread::msleep(kSampleMs);
        samples.push_back(process.residentKilobytes());
        if (samples.back() == 0)
            return std::nullopt;
        if (clock.elapsed() < kMinimumMs || samples.size() < kSettledSamples)
            continue;
        const auto recent = std::minmax_element(samples.end() - kSettledSamples, samples.end());
        if (double(*recent.second - *recent.first) <= 0.01 * double(*recent.second))
            break;
    }
    Settled settled{process.residentKilobytes(), process.proportionalKilobytes(), clock.elapsed()};
    process.terminate();
    if (settled.residentKilobytes == 0)
        return std::nullopt;
    return settled;
}

void BM_IdleMemory(benchmark::State &state)
{
    if (!xServer().isRunning()) {
        state.SkipWithError(qPrintable(xServer().error()));
        return;
    }
    const QString deviceClass = deviceClassOf(state);
    QTemporaryDir installation;
    prepare(installation.path());
    if (!warmUp(firstFrameEnvironment(installation.path(), deviceClass))) {
        state.SkipWithError("a warm-up launch did not end after its first frame");
        return;
    }
    const QProcessEnvironment environment = windowEnvironment(installation.path(), deviceClass);
    QStringList programs{QStringLiteral(PIXOVERA_BINARY)};
    programs += qEnvironmentVariable("PIXOVERA_BENCH_COMPARE").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    std::vector<std::vector<double>> residents(size_t(programs.size())), proportionals(size_t(programs.size()));
    for (auto _ : state) {
        qint64 elapsed = 0;
        for (qsizetype i = 0; i < programs.size(); ++i) {
            const std::optional<Settled> settled = settledMemory(programs.at(i), environment);
            if (!settled) {
                state.SkipWithError("the window ended by itself");
                return;
            }
            residents[size_t(i)].push_back(double(settled->residentKilobytes) / 1024.0);
            proportionals[size_t(i)].push_back(double(settled->proportionalKilobytes) / 1024.0);
            if (i == 0)
                elapsed = settled->milliseconds;
        }
        state.SetIterationTime(double(elapsed) / 1e3);
    }
    const std::vector<double> &resident = residents.front();
    const std::vector<double> &proportional = proportionals.front();
    for (qsizetype i = 1; i < programs.size(); ++i) {
        const std::string name = QFileInfo(programs.at(i)).fileName().toStdString();
        state.counters[name + "_rss_mb"] = median(residents[size_t(i)]);
    }
    state.counters["rss_mb"] = median(resident);
    state.counters["pss_mb"] = median(proportional);
    state.SetLabel(deviceClass.toStdString());
}

int startsPerRun()
{
    const int asked = qEnvironmentVariableIntValue("PIXOVERA_BENCH_STARTS");
    return asked > 0 ? asked : 21;
}

} // namespace

// Argument: 0 phone, 1 tablet, 2 desktop. Each iteration is one launch of the floor, one of the linked floor
// and one of the application.
BENCHMARK(BM_ColdStart)->ArgName("class")->Arg(0)->Arg(1)->Arg(2)->Iterations(startsPerRun())->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleMemory)->ArgName("tablet")->Arg(0)->Arg(1)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

PIXOVERA_BENCHMARK_MAIN()
