#include "app/AppDelegate.h"
#include "app/SceneDelegate.h"
#include "config/Preferences.h"
#include "platform/Haptics.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Window.h"
#include "ui/common/Fonts.h"
#include "ui/generator/GeneratorViewController.h"
#include "platform/widgets/ShimmerLabel.h"
#include "ui/onboarding/ArtSelectionViewController.h"
#include "ui/onboarding/IntroViewController.h"
#include "ui/onboarding/OnboardingButton.h"
#include "ui/onboarding/OnboardingFlow.h"
#include "ui/onboarding/welcome/WelcomeSheetController.h"
#include "ui/onboarding/welcome/WelcomeSheetJson.h"
#include "ui/onboarding/welcome/WelcomeSheetView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVariantAnimation>

#include <benchmark/benchmark.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

#include <algorithm>
#include <map>
#include <vector>

// The onboarding and the welcome sheet as a user meets them. Each measurement is a process of its own
// (the benchmark starts itself again with --child) that opens the real window as on a later launch,
// lets it settle for 1.5 s, then presents the screen for the first time in that process. Recorded:
//
// - first frame: from the start of the presentation (OnboardingFlow::present; for the sheet, the
//   controller's construction and present(), which create the QQuickWidget and its QML engine) to the
//   end of the first window update that shows the new screen, painted and flushed. Also the push of
//   the interest selection, and a second sheet in the same process;
// - per phase (the spring transition, the shimmer's first and a later sweep, the push, the sheet's
//   slide-in and its row reveals): the gaps between animation ticks (Qt Widgets and Qt Quick share one
//   16 ms animation timer; each tick asks for a frame), the gaps between the ticks of a 1 ms heartbeat
//   timer on the GUI thread (event-loop turns), and how long each window update took.
//
// Budget: no frame over 16 ms: no window update and no event-loop turn over 16 ms, so that no tick waits
// for the GUI thread. Tick gaps of 15 to 17 ms are the timer's own; a longer one comes from a busy GUI
// thread (the heartbeat shows it too) or from the machine's scheduler (it does not). Needs an X server:
// without DISPLAY and QT_QPA_PLATFORM the benchmark restarts itself under xvfb-run (1400 × 1300, 24 bits).

namespace {

QElapsedTimer &benchClock()
{
    static QElapsedTimer timer;
    return timer;
}

qint64 now()
{
    return benchClock().nsecsElapsed();
}

double milliseconds(qint64 nanoseconds)
{
    return double(nanoseconds) / 1e6;
}

// The child's application object: it times every update of the window and notes whether the widget
// being watched painted in it.
class FrameRecorder final : public QApplication
{
public:
    struct Frame
    {
        qint64 start;
        qint64 end;
        bool showsWatched;
    };

    using QApplication::QApplication;

    void setWindow(QWidget *window) { m_window = window; }
    void watch(QWidget *widget) { m_watched = widget; }
    const std::vector<Frame> &frames() const { return m_frames; }

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (m_inFrame && event->type() == QEvent::Paint && m_watched && receiver->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(receiver);
            if (widget == m_watched || m_watched->isAncestorOf(widget))
                m_showsWatched = true;
        }
        if (m_inFrame || event->type() != QEvent::UpdateRequest || receiver != m_window)
            return QApplication::notify(receiver, event);
        m_inFrame = true;
        m_showsWatched = false;
        const qint64 start = now();
        const bool handled = QApplication::notify(receiver, event);
        m_frames.push_back({start, now(), m_showsWatched});
        m_inFrame = false;
        return handled;
    }

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_watched;
    std::vector<Frame> m_frames;
    bool m_inFrame = false;
    bool m_showsWatched = false;
};

// A 1 ms timer on the GUI thread; its ticks show how long each turn of the event loop took.
class Heartbeat final
{
public:
    Heartbeat()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            m_ticks.push_back(now());
            if (onTick)
                onTick();
        });
        m_timer.start();
    }

    const std::vector<qint64> &ticks() const { return m_ticks; }
    std::function<void()> onTick;

private:
    QTimer m_timer;
    std::vector<qint64> m_ticks;
};

// Ticks with every animation in the process (Qt Widgets' and Qt Quick's share one animation timer):
// each tick is a frame the moving screens ask for, whether or not a pixel changes.
class AnimationClock final : public QAbstractAnimation
{
public:
    AnimationClock() { start(); }

    int duration() const override { return -1; }
    const std::vector<qint64> &ticks() const { return m_ticks; }

protected:
    void updateCurrentTime(int) override { m_ticks.push_back(now()); }

private:
    std::vector<qint64> m_ticks;
};

struct Window
{
    qint64 from;
    qint64 to;
};

struct Probes
{
    FrameRecorder &recorder;
    Heartbeat heartbeat;
    AnimationClock animations;
};

// Within the windows of one phase: gaps between animation ticks (frames) and between heartbeat ticks
// (event-loop turns), both ends inside; how long each window update took.
QJsonObject phase(const Probes &probes, const std::vector<Window> &windows)
{
    QJsonArray frameGaps, loopGaps, frameCosts;
    for (const Window &window : windows) {
        const auto inside = [&window](qint64 at) { return at >= window.from && at <= window.to; };
        const auto gaps = [&inside](const std::vector<qint64> &ticks, QJsonArray &into) {
            for (size_t i = 1; i < ticks.size(); ++i) {
                if (inside(ticks[i]) && inside(ticks[i - 1]))
                    into.append(milliseconds(ticks[i] - ticks[i - 1]));
            }
        };
        gaps(probes.animations.ticks(), frameGaps);
        gaps(probes.heartbeat.ticks(), loopGaps);
        for (const FrameRecorder::Frame &frame : probes.recorder.frames()) {
            if (inside(frame.start))
                frameCosts.append(milliseconds(frame.end - frame.start));
        }
    }
    return {{QStringLiteral("frameGaps"), frameGaps},
            {QStringLiteral("loopGaps"), loopGaps},
            {QStringLiteral("frameCosts"), frameCosts}};
}

// The end of the first window update at or after `from` in which the watched screen painted (or, with
// `anyFrame`, any update: a Qt Quick scene shows through the window's composition, not a paint event).
std::optional<qint64> firstFrameEnd(const FrameRecorder &recorder, qint64 from, bool anyFrame)
{
    for (const FrameRecorder::Frame &frame : recorder.frames()) {
        if (frame.start >= from && (anyFrame || frame.showsWatched))
            return frame.end;
    }
    return std::nullopt;
}

// Runs the event loop until the condition holds. Unlike QTest::qWaitFor, it never sleeps between turns,
// which would delay frames and heartbeat ticks by up to 10 ms.
bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    poll.start(5);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    if (!condition())
        loop.exec();
    return condition();
}

QJsonObject measureOnboarding(Probes &probes, SceneDelegate &scene)
{
    FrameRecorder &recorder = probes.recorder;
    const qint64 start = now();
    ViewController *top = scene.generatorViewController()->topMostViewController();
    NavigationController *navigation = OnboardingFlow::present(top, {});
    const qint64 presented = now();
    if (!navigation)
        return {{QStringLiteral("error"), QStringLiteral("the onboarding was not presented")}};
    recorder.watch(navigation);
    qint64 springEnd = 0;
    if (auto *spring = navigation->findChild<QVariantAnimation *>())
        QObject::connect(spring, &QAbstractAnimation::finished, spring, [&springEnd] { springEnd = now(); });

    // The band's sweeps, seen from the heartbeat: the first starts half a second after the intro is built.
    auto *intro = qobject_cast<IntroViewController *>(navigation->topViewController());
    QPointer<ShimmerLabel> title = intro->titleLabel();
    std::vector<Window> sweeps;
    probes.heartbeat.onTick = [&sweeps, title] {
        const bool sweeping = title && title->gradientFrame().isValid();
        if (sweeping && (sweeps.empty() || sweeps.back().to))
            sweeps.push_back({now(), 0});
        else if (!sweeping && !sweeps.empty() && !sweeps.back().to)
            sweeps.back().to = now();
    };
    const bool swept = waitFor([&] { return springEnd && sweeps.size() >= 2 && sweeps[1].to; }, 15000);
    probes.heartbeat.onTick = nullptr;
    const std::optional<qint64> firstFrame = firstFrameEnd(recorder, start, false);

    // On to the interest selection: the push slides it in over the intro.
    const qint64 pushStart = now();
    if (swept)
        intro->getStartedButton()->click();
    auto *selection = qobject_cast<ArtSelectionViewController *>(navigation->topViewController());
    recorder.watch(selection);
    qint64 pushEnd = 0;
    if (auto *push = selection ? navigation->findChild<QVariantAnimation *>() : nullptr)
        QObject::connect(push, &QAbstractAnimation::finished, push, [&pushEnd] { pushEnd = now(); });
    const bool pushed = selection && waitFor([&] { return pushEnd != 0; }, 5000);
    const std::optional<qint64> pushFrame = firstFrameEnd(recorder, pushStart, false);
    scene.generatorViewController()->dismiss(false);
    if (!swept || !firstFrame || !pushed || !pushFrame)
        return {{QStringLiteral("error"), QStringLiteral("the onboarding's animations did not run to their end")}};

    QJsonObject phases;
    phases.insert(QStringLiteral("spring"), phase(probes, {{start, springEnd}}));
    phases.insert(QStringLiteral("sweep1"), phase(probes, {sweeps[0]}));
    phases.insert(QStringLiteral("sweep2"), phase(probes, {sweeps[1]}));
    phases.insert(QStringLiteral("push"), phase(probes, {{pushStart, pushEnd}}));
    const QJsonObject firstFrames{{QStringLiteral("present"), milliseconds(*firstFrame - start)},
                                  {QStringLiteral("push"), milliseconds(*pushFrame - pushStart)}};
    return {{QStringLiteral("firstFrameMs"), firstFrames},
            {QStringLiteral("presentCallMs"), milliseconds(presented - start)},
            {QStringLiteral("phases"), phases}};
}

QString graphicsApiName(QSGRendererInterface::GraphicsApi api)
{
    switch (api) {
    case QSGRendererInterface::Software:
        return QStringLiteral("software");
    case QSGRendererInterface::OpenGL:
        return QStringLiteral("opengl");
    default:
        return QString::number(int(api));
    }
}

// One presentation of a sheet over the window, and when its parts happened. Stays where it is made:
// its signal handlers write into it.
struct SheetRun
{
    QPointer<WelcomeSheetController> sheet;
    qint64 start = 0;
    qint64 presented = 0;
    qint64 firstRender = 0;
    qint64 slideEnd = 0;

    void present(FrameRecorder &recorder, const QList<WelcomeSheetPage> &pages)
    {
        start = now();
        sheet = new WelcomeSheetController(pages, false, {});
        sheet->present();
        presented = now();
        recorder.watch(sheet);
        QQuickWidget *quick = sheet->rootView()->quickWidget();
        QObject::connect(quick->quickWindow(), &QQuickWindow::afterRendering, quick,
                         [this] { firstRender = firstRender ? firstRender : now(); }, Qt::DirectConnection);
        QWidget *layer = sheet->parentWidget() ? sheet->parentWidget()->parentWidget() : nullptr;
        if (auto *slide = layer ? layer->findChild<QVariantAnimation *>() : nullptr)
            QObject::connect(slide, &QAbstractAnimation::finished, slide, [this] { slideEnd = now(); });
    }

    // The end of the first window update after the scene first rendered.
    std::optional<qint64> firstFrame(const FrameRecorder &recorder) const
    {
        return firstRender ? firstFrameEnd(recorder, firstRender, true) : std::nullopt;
    }

    void dismiss()
    {
        if (sheet)
            sheet->dismiss(false);
        waitFor([this] { return !sheet; }, 5000);
    }
};

QJsonObject measureWelcomeSheet(Probes &probes)
{
    FrameRecorder &recorder = probes.recorder;
    QFile file(QStringLiteral(PIXOVERA_EXAMPLES_DIR "/welcome-sheet.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {{QStringLiteral("error"), QStringLiteral("cannot read ") + file.fileName()}};
    const Result<QList<WelcomeSheetPage>> pages = WelcomeSheetJson::decodePages(file.readAll());
    if (!pages || pages.value().isEmpty())
        return {{QStringLiteral("error"), QStringLiteral("the example sheet does not decode")}};

    // Each row appears with a light tick.
    std::vector<qint64> reveals;
    const Haptics::Observer previous = Haptics::setObserver([&reveals](const Haptics::Event &event) {
        if (event.kind == Haptics::Event::Kind::impact && event.style == Haptics::Impact::light)
            reveals.push_back(now());
    });
    // The first sheet in the process, which also brings up Qt Quick.
    SheetRun first;
    first.present(recorder, pages.value());
    const int rows = int(pages.value().first().rows.size());
    // The last row's fade ends half a second after its tick.
    const qint64 fade = 520'000'000;
    const bool revealed = waitFor(
        [&] { return first.slideEnd && int(reveals.size()) >= rows && now() > reveals.back() + fade + 50'000'000; }, 15000);
    Haptics::setObserver(previous);
    QQuickWindow *scene = first.sheet ? first.sheet->rootView()->quickWidget()->quickWindow() : nullptr;
    const QString api = scene ? graphicsApiName(scene->rendererInterface()->graphicsApi()) : QString();
    const std::optional<qint64> firstFrame = first.firstFrame(recorder);
    first.dismiss();

    // A later sheet: a QQuickWidget and an engine of its own again, the rest warm.
    SheetRun again;
    again.present(recorder, pages.value());
    const bool shownAgain = waitFor([&] { return again.slideEnd && again.firstFrame(recorder); }, 5000);
    const std::optional<qint64> againFrame = again.firstFrame(recorder);
    again.dismiss();
    if (!revealed || !firstFrame || !shownAgain)
        return {{QStringLiteral("error"), QStringLiteral("the sheet did not slide in or reveal its rows")}};

    std::vector<Window> fades;
    for (qint64 reveal : reveals)
        fades.push_back({reveal, reveal + fade});
    QJsonObject phases;
    phases.insert(QStringLiteral("slide"), phase(probes, {{first.start, first.slideEnd}}));
    phases.insert(QStringLiteral("rows"), phase(probes, fades));
    const QJsonObject firstFrames{{QStringLiteral("present"), milliseconds(*firstFrame - first.start)},
                                  {QStringLiteral("again"), milliseconds(*againFrame - again.start)}};
    return {{QStringLiteral("firstFrameMs"), firstFrames},
            {QStringLiteral("presentCallMs"), milliseconds(first.presented - first.start)},
            {QStringLiteral("graphicsApi"), api},
            {QStringLiteral("phases"), phases}};
}

// One measurement in a process of its own; prints its figures as one JSON object.
int runChild(int argc, char *argv[])
{
    const QByteArray what = argv[2];
    benchClock().start();
    if (qEnvironmentVariableIsEmpty("PIXOVERA_BENCH_LOG"))
        Log::setSink([](const QString &) {});
    QCoreApplication::setApplicationName(QStringLiteral("pixovera"));
    QCoreApplication::setOrganizationName(QStringLiteral("pixovera"));
    FrameRecorder application(argc, argv);
    Localization::install(application);
    QApplication::setFont(Fonts::system(13));
    // A later launch: the window comes up without an onboarding or a prompt of its own.
    Preferences::standard().isFirstLaunch();

    AppDelegate appDelegate;
    appDelegate.didFinishLaunching();
    SceneDelegate scene;
    scene.sceneWillConnect(appDelegate);
    application.setWindow(scene.window());
    if (!QTest::qWaitForWindowExposed(scene.window()))
        return 1;
    Probes probes{application, {}, {}};
    // Start-up's own work (the sample picture, the feed store) is over by then.
    const qint64 settled = now() + 1'500'000'000;
    waitFor([settled] { return now() >= settled; }, 2000);

    const QJsonObject figures = what == "onboarding" ? measureOnboarding(probes, scene) : measureWelcomeSheet(probes);
    const QByteArray line = QJsonDocument(figures).toJson(QJsonDocument::Compact) + '\n';
    const bool written = ::write(STDOUT_FILENO, line.constData(), size_t(line.size())) == line.size();
    return written && !figures.contains(QStringLiteral("error")) ? 0 : 1;
}

double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(share * double(values.size())))];
}

// Runs one child per iteration and reports the first frame (as the iteration's time) and, per phase,
// the largest and 99th-percentile frame and event-loop gaps over all iterations.
void presentInChildren(benchmark::State &state, const QString &what)
{
    const bool tablet = state.range(0) == 1;
    std::map<QString, std::vector<double>> firstFrames;
    std::map<QString, std::map<QString, std::vector<double>>> phases;
    QString api;
    for (auto _ : state) {
        QTemporaryDir folder;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PIXOVERA_DATA_DIR"), folder.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("PIXOVERA_CONFIG"), folder.filePath(QStringLiteral("pixovera.conf")));
        environment.insert(QStringLiteral("PIXOVERA_DEVICE_CLASS"),
                           tablet ? QStringLiteral("tablet") : QStringLiteral("phone"));
        // Qt wants a runtime folder private to its user.
        const QString runtime = folder.filePath(QStringLiteral("runtime"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), what});
        const bool finished = child.waitForFinished(60000);
        const QJsonObject figures = QJsonDocument::fromJson(child.readAllStandardOutput()).object();
        if (!finished || child.exitCode() != 0) {
            const QString why = figures.value(QStringLiteral("error")).toString();
            state.SkipWithError(qPrintable(QStringLiteral("the measuring process failed: ") + why));
            return;
        }
        const QJsonObject first = figures.value(QStringLiteral("firstFrameMs")).toObject();
        state.SetIterationTime(first.value(QStringLiteral("present")).toDouble() / 1000);
        for (auto it = first.begin(); it != first.end(); ++it)
            firstFrames[it.key()].push_back(it.value().toDouble());
        api = figures.value(QStringLiteral("graphicsApi")).toString();
        const QJsonObject measured = figures.value(QStringLiteral("phases")).toObject();
        for (auto it = measured.begin(); it != measured.end(); ++it) {
            const QJsonObject series = it.value().toObject();
            for (auto kind = series.begin(); kind != series.end(); ++kind) {
                std::vector<double> &values = phases[it.key()][kind.key()];
                for (const QJsonValue &value : kind.value().toArray())
                    values.push_back(value.toDouble());
            }
        }
    }
    for (const auto &[name, values] : firstFrames) {
        state.counters[name.toStdString() + "_first_frame_p50"] = percentile(values, 0.5);
        state.counters[name.toStdString() + "_first_frame_max"] = percentile(values, 1.0);
    }
    for (const auto &[name, series] : phases) {
        const std::string prefix = name.toStdString();
        const auto stat = [&series](const char *kind, double share) {
            const auto found = series.find(QLatin1String(kind));
            return found == series.end() ? 0.0 : percentile(found->second, share);
        };
        state.counters[prefix + "_frame_max"] = stat("frameGaps", 1.0);
        state.counters[prefix + "_frame_p99"] = stat("frameGaps", 0.99);
        state.counters[prefix + "_loop_max"] = stat("loopGaps", 1.0);
        state.counters[prefix + "_loop_p99"] = stat("loopGaps", 0.99);
        state.counters[prefix + "_cost_max"] = stat("frameCosts", 1.0);
    }
    state.SetLabel(std::string(tablet ? "tablet" : "phone") + (api.isEmpty() ? "" : ", Qt Quick on " + api.toStdString()));
}

void BM_OnboardingPresentation(benchmark::State &state)
{
    presentInChildren(state, QStringLiteral("onboarding"));
}

void BM_WelcomeSheetPresentation(benchmark::State &state)
{
    presentInChildren(state, QStringLiteral("welcome"));
}

} // namespace

// Argument: 0 phone, 1 tablet. Each iteration: one process, one presentation.
BENCHMARK(BM_OnboardingPresentation)->ArgName("tablet")->Arg(0)->Arg(1)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WelcomeSheetPresentation)->ArgName("tablet")->Arg(0)->Arg(1)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char *argv[])
{
    if (argc >= 3 && qstrcmp(argv[1], "--child") == 0)
        return runChild(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
        // A real X server of our own; the children inherit it.
        qputenv("QT_QPA_PLATFORM", "xcb");
        char self[PATH_MAX];
        if (!::realpath("/proc/self/exe", self))
            return 1;
        std::vector<char *> arguments{const_cast<char *>("xvfb-run"), const_cast<char *>("-a"), const_cast<char *>("-s"),
                                      const_cast<char *>("-screen 0 1400x1300x24 -nolisten tcp"), self};
        for (int i = 1; i < argc; ++i)
            arguments.push_back(argv[i]);
        arguments.push_back(nullptr);
        ::execvp("xvfb-run", arguments.data());
        std::fprintf(stderr, "bench_onboarding: xvfb-run is missing; set DISPLAY or QT_QPA_PLATFORM\n");
        return 1;
    }
    benchClock().start();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QCoreApplication application(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
