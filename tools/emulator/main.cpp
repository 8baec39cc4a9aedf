// pixovera-emulator: the hosted services on one loopback port, for running the application offline.

#include "Emulator.h"
#include "fakes/FakeState.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <memory>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A connected socket pair: the signal handler writes to [1] and the notifier watches [0].
int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    // Only async-signal-safe work here; the event loop does the rest.
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

// Ends the event loop on SIGTERM and SIGINT, so the process leaves the normal way.
bool quitOnSignals(QCoreApplication &app)
{
    // Needs app to exist, since the notifier is parented to it. If socketpair fails, no handler is
    // installed.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return false;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] { app.quit(); });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by the signal resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &action, nullptr) == 0 && ::sigaction(SIGINT, &action, nullptr) == 0;
}

void complain(const QString &text)
{
    QTextStream(stderr) << "pixovera-emulator: " << text << Qt::endl;
}

struct Options
{
    std::optional<quint16> port;
    QString state;
    bool printEnvironment = false;
};

// Returns nullopt only for a bad --port. QCommandLineParser::process itself exits the program on
// --help or an unknown option.
std::optional<Options> parse(QCoreApplication &app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Serves the hosted services Pixovera uses on one loopback port."));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Port to listen on; 0: any free one. Default: the state folder's last port, else any."),
                                  QStringLiteral("N"));
    const QCommandLineOption state(QStringLiteral("state"),
                                   QStringLiteral("Keep Firestore documents and Storage objects in this folder across runs."),
                                   QStringLiteral("DIR"));
    const QCommandLineOption printEnvironment(QStringLiteral("print-env"),
                                              QStringLiteral("Print the PIXOVERA_* settings that point the app here, one per line."));
    parser.addOptions({port, state, printEnvironment});
    parser.process(app);

    Options options;
    options.printEnvironment = parser.isSet(printEnvironment);
    if (parser.isSet(state))
        options.state = QDir(parser.value(state)).absolutePath();
    if (parser.isSet(port)) {
        bool ok = false;
        const uint asked = parser.value(port).toUInt(&ok);
        // toUInt fails on text and negatives, and the bound rejects values like 70000 that a
        // quint16 cannot hold.
        if (!ok || asked > 65535) {
            complain(QStringLiteral("--port takes a number from 0 to 65535"));
            return std::nullopt;
        }
        options.port = quint16(asked);
    }
    return options;
}

// Stored URLs (pictures in the feed) name the port, so a state folder keeps the port it was served on.
QString portFile(const QString &state)
{
    return state + QStringLiteral("/port");
}

// Returns 0 when there is no state folder, no port file, or the file does not hold a number from 0
// to 65535. The Emulator takes 0 as "any free port".
quint16 rememberedPort(const QString &state)
{
    QFile file(portFile(state));
    if (state.isEmpty() || !file.open(QIODevice::ReadOnly))
        return 0;
    bool ok = false;
    const uint port = file.readAll().trimmed().toUInt(&ok);
    return ok && port <= 65535 ? quint16(port) : 0;
}

std::unique_ptr<Emulator> listen(const Options &options)
{
    // An explicit --port, even 0, wins: the remembered port is then not read at all.
    const quint16 remembered = options.port ? 0 : rememberedPort(options.state);
    auto emulator = std::make_unique<Emulator>(options.port.value_or(remembered));
    // Only a remembered port gets a second try on any free port. For example, if the remembered
    // 8080 is taken, it warns and listens elsewhere, while a failed explicit --port is final.
    if (!emulator->isListening() && remembered != 0) {
        complain(QStringLiteral("port %1 is taken; pictures stored earlier name it and will not load").arg(remembered));
        emulator = std::make_unique<Emulator>(0);
    }
    if (!emulator->isListening()) {
        complain(QStringLiteral("cannot listen on 127.0.0.1:%1").arg(options.port.value_or(0)));
        return nullptr;
    }
    return emulator;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pixovera-emulator"));
    const auto options = parse(app);
    if (!options)
        return 2;

    // Two emulators writing one state folder would lose each other's documents.
    std::optional<QLockFile> lock;
    if (!options->state.isEmpty()) {
        if (!QDir().mkpath(options->state)) {
            complain(QStringLiteral("cannot create ") + options->state);
            return 1;
        }
        lock.emplace(options->state + QStringLiteral("/lock"));
        if (!lock->tryLock()) {
            qint64 pid = 0;
            // Reports which process holds the folder.
            lock->getLockInfo(&pid, nullptr, nullptr);
            complain(QStringLiteral("%1 is in use by another emulator (process %2)").arg(options->state).arg(pid));
            return 1;
        }
    }

    const auto emulator = listen(*options);
    if (!emulator)
        return 1;
    if (!options->state.isEmpty()) {
        QString error;
        if (!emulator->persistIn(options->state, error)) {
            complain(error);
            return 1;
        }
        // Written after listening, so it records the port actually bound, including one chosen for
        // port 0. A failure here only warns.
        if (!FakeState::write(portFile(options->state), QByteArray::number(emulator->baseUrl().port()) + '\n'))
            complain(QStringLiteral("cannot write ") + portFile(options->state));
    }
    // Installed only after setup succeeds; until then SIGTERM and SIGINT take their default
    // action.
    if (!quitOnSignals(app)) {
        complain(QStringLiteral("cannot watch for signals"));
        return 1;
    }

    QTextStream out(stdout);
    // The --print-env lines come before the "listening on" line.
    if (options->printEnvironment) {
        for (const auto &[name, value] : emulator->environment())
            out << name << '=' << value << '\n';
    }
    // The last line: whoever waits for the emulator starts once it is there.
    out << "listening on " << emulator->baseUrl().toString() << Qt::endl;
    return app.exec();
}
