// rx9ctl: the RX-9 timecode unit from the command line.
#include "cli/run.h"
#include "midi/rtmidiservice.h"
#include "midi/simulatedservice.h"
#include "settings/datapaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>

#include <csignal>
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX
// The self-pipe: the signal handler only writes one byte into its write end.
int signalPipe[2] = {-1, -1};

extern "C" void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(signalPipe[1], &byte, 1);
}
#else
volatile std::sig_atomic_t signalled = 0;

extern "C" void onSignal(int) {
    signalled = 1;
}
#endif

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("rx9ctl"));
    QCoreApplication::setApplicationVersion(QStringLiteral(RX9_VERSION_TEXT));

    // Ctrl-C and SIGTERM end a running mtc or monitor with its summary, and any other wait for
    // the unit with exit status 130: the handler writes to a pipe, and the event loop notices it
    // there.
    [[maybe_unused]] bool stopAsked = false;
#ifdef Q_OS_UNIX
    std::unique_ptr<QSocketNotifier> notifier;
    if (::pipe(signalPipe) == 0) {
        ::fcntl(signalPipe[0], F_SETFL, O_NONBLOCK);
        ::fcntl(signalPipe[1], F_SETFL, O_NONBLOCK);
        notifier = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, [&] {
            char buffer[16];
            while (::read(signalPipe[0], buffer, sizeof buffer) > 0) {
            }
            stopAsked = true;
        });
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGINT, &action, nullptr);
        sigaction(SIGTERM, &action, nullptr);
    }
#else
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
#endif

    ctl::Environment env;
    env.makeService = [](bool simulate) -> std::unique_ptr<MidiService> {
        if (simulate) return std::make_unique<SimulatedMidiService>();
        return std::make_unique<RtMidiService>();
    };
    env.preferencesFile = datapaths::panelPreferencesFile(QDir::currentPath());
    env.definitionFile =
        datapaths::definitionFile(QCoreApplication::applicationDirPath(), QDir::currentPath());
#ifdef Q_OS_UNIX
    env.stop = [&stopAsked] { return stopAsked; };
#else
    env.stop = [] { return signalled != 0; };
#endif

    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    return ctl::run(args, env, out, err);
}
