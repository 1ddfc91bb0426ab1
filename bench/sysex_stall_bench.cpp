// The GUI thread's worst wait while a 1 MB system-exclusive message arrives, on the JACK server
// named by JACK_DEFAULT_SERVER ("./rx9 bench" starts a private one). The panel runs as a user
// runs it (offscreen: launcher, "Run", the MIDI window shown) on RtMidi's JACK back end; a
// sender on a JACK client of its own sends the message in 1 KB pieces, as fast as the server
// takes them. A probe thread posts an event to the GUI thread every 2 ms and the wait of each,
// from posting to running, is recorded: the worst while the message arrives and is decoded,
// beside the worst over as long a stretch with nothing arriving (the baseline, same run).
#include "app/app.h"
#include "app/appcontext.h"
#include "midi/portnames.h"
#include "midi/rtmidiservice.h"
#include "midiwindow/midiio.h"
#include "unit/unitmodel.h"
#include "unitinfo/flash.h"

#include "childtimer.h"
#include "spread.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <RtMidi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t messageSize = 1 << 20;
constexpr std::size_t pieceSize = 1024;
constexpr int runs = 5;

std::string displayName(const std::string& jackName) {
    return portnames::displayName(
        portnames::fromServiceName(jackName, "JACK", portnames::Suffix::None));
}

// Posts an event to the GUI thread every 2 ms and keeps the worst wait since the last reset.
class Probe {
public:
    explicit Probe(QObject* guiObject) : target(guiObject) {}
    void start() {
        thread = std::thread([this] {
            while (!stop) {
                const std::int64_t posted = monotonicNs();
                QMetaObject::invokeMethod(
                    target,
                    [this, posted] {
                        const std::int64_t waited = monotonicNs() - posted;
                        std::int64_t w = worst.load();
                        while (waited > w && !worst.compare_exchange_weak(w, waited)) {
                        }
                    },
                    Qt::QueuedConnection);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    // The worst wait since the last call, in milliseconds.
    double takeWorstMs() { return double(worst.exchange(0)) / 1e6; }
    ~Probe() {
        stop = true;
        if (thread.joinable()) thread.join();
    }

private:
    QObject* target;
    std::thread thread;
    std::atomic<bool> stop{false};
    std::atomic<std::int64_t> worst{0};
};

// Sends one message in pieces, each retried until the JACK client's buffer takes it.
struct Sender {
    RtMidiOut out{RtMidi::UNIX_JACK, "rx9sysexsrc" + std::to_string(getpid())};
    std::atomic<bool> refused{false};
    std::string port() const { return "rx9sysexsrc" + std::to_string(getpid()) + ":sysex"; }
    Sender() {
        out.setErrorCallback(
            [](RtMidiError::Type, const std::string&, void* self) {
                static_cast<Sender*>(self)->refused = true;
            },
            this);
        out.openVirtualPort("sysex");
    }
    void send(const std::vector<unsigned char>& message) {
        for (std::size_t at = 0; at < message.size(); at += pieceSize) {
            const std::size_t n = std::min(pieceSize, message.size() - at);
            for (;;) {
                refused = false;
                out.sendMessage(message.data() + at, n);
                if (!refused) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    }
};

// Runs the GUI thread's events until done() or the time is up.
bool runUntil(QCoreApplication& app, const std::function<bool()>& done, int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done() && std::chrono::steady_clock::now() < until)
        app.processEvents(QEventLoop::WaitForMoreEvents, 5);
    return done();
}

void runFor(QCoreApplication& app, int ms) {
    runUntil(app, [] { return false; }, ms);
}

} // namespace

int main(int argc, char** argv) {
    App app(argc, argv);
    Sender sender;
    QTemporaryDir prefs;
    QFile ini(QDir(prefs.path()).filePath(QStringLiteral("rx-9.ini")));
    if (!ini.open(QIODevice::WriteOnly)) return 1;
    ini.write(("minport\n" + displayName(sender.port()) + "\n").c_str());
    ini.close();
    AppContext context(std::make_unique<RtMidiService>(std::vector<RtMidi::Api>{RtMidi::UNIX_JACK}),
                       prefs.path(), QStringLiteral(RX9_DEFINITION_FILE));
    context.start();
    runFor(app, 300);
    context.launcher().krun->click();
    context.ViewMidi();
    runFor(app, 1000);
    if (!context.link().inputOpen()) {
        std::fprintf(stderr, "the panel did not open the sender's port %s\n",
                     sender.port().c_str());
        return 1;
    }

    std::atomic<int> whole{0};
    QObject::connect(&context.unit(), &UnitModel::monitorEntry, &app,
                     [&whole](const monitor::Entry& e) {
                         if (e.bytes.size() == messageSize) ++whole;
                     });
    std::vector<unsigned char> message(messageSize, 0x11);
    message.front() = 0xF0;
    message[1] = 0x7D; // a GPO family message of no known code: listed, not acted on
    message.back() = 0xF7;

    QObject probeTarget;
    Probe probe(&probeTarget);
    probe.start();
    std::vector<double> busy, idle, sendMs;
    for (int r = 0; r < runs; ++r) {
        runFor(app, 200);
        probe.takeWorstMs();
        const int before = whole;
        const std::int64_t t0 = monotonicNs();
        std::thread send([&] { sender.send(message); });
        const bool arrived = runUntil(app, [&] { return whole > before; }, 20000);
        send.join();
        const double took = double(monotonicNs() - t0) / 1e6;
        runFor(app, 100);
        busy.push_back(probe.takeWorstMs());
        sendMs.push_back(took);
        if (!arrived) {
            std::fprintf(stderr, "run %d: the message did not arrive whole\n", r + 1);
            return 1;
        }
        // The same stretch with nothing arriving.
        runFor(app, int(took) + 100);
        idle.push_back(probe.takeWorstMs());
    }
    const Spread b = spread(busy), i = spread(idle), s = spread(sendMs);
    std::printf("worst event-loop wait while a 1 MB SysEx arrives through JACK, ms (min / median / "
                "max of %d)\n",
                runs);
    std::printf("  while it arrives:   %.2f / %.2f / %.2f\n", b.min, b.median, b.max);
    std::printf("  nothing arriving:   %.2f / %.2f / %.2f\n", i.min, i.median, i.max);
    std::printf("  message took:       %.0f / %.0f / %.0f ms to arrive whole\n", s.min, s.median,
                s.max);
    std::printf("sysex stall: worst %.2f ms (goal <= 16 ms); ratio to nothing arriving: %.2fx\n",
                b.max, i.max > 0 ? b.max / i.max : 0.0);
    return 0;
}
