// The GUI thread's worst wait while a 1 MB system-exclusive message arrives, on the JACK server
// named by JACK_DEFAULT_SERVER ("./rx9 bench" starts a private one). The panel runs as a user
// runs it (offscreen: launcher, "Run", the MIDI window shown) on RtMidi's JACK back end; a
// sender on a JACK client of its own sends the message in 1 KB pieces, 8 KB a period. A probe
// thread posts an event to the GUI thread every 2 ms and the wait of each, from posting to running,
// is recorded: the worst while the message arrives and is decoded, beside the worst over as long a
// stretch with nothing arriving (the baseline, same run).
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
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <RtMidi.h>
#include <jack/jack.h>
#include <jack/midiport.h>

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

// A JACK client of its own that sends one message in 1 KB pieces, at most 8 KB in a period:
// a JACK MIDI buffer holds only so much in one period, and what does not fit is dropped.
class Sender {
public:
    Sender() {
        jack_status_t status{};
        client = jack_client_open(name().c_str(), JackNoStartServer, &status);
        if (!client) return;
        port = jack_port_register(client, "sysex", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        jack_set_process_callback(
            client,
            [](jack_nframes_t n, void* self) { return static_cast<Sender*>(self)->cycle(n); },
            this);
        if (!port || jack_activate(client) != 0) {
            jack_client_close(client);
            client = nullptr;
        }
    }
    ~Sender() {
        if (client) jack_client_close(client);
    }
    bool up() const { return client != nullptr; }
    std::string portName() const { return name() + ":sysex"; }
    // Sends message and returns once the last piece is out.
    void send(const std::vector<unsigned char>& message) {
        {
            std::lock_guard<std::mutex> g(lock);
            pending = &message;
            sent = 0;
        }
        while (true) {
            {
                std::lock_guard<std::mutex> g(lock);
                if (!pending) return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

private:
    static std::string name() { return "rx9sysexsrc" + std::to_string(getpid()); }
    int cycle(jack_nframes_t frames) {
        void* buffer = jack_port_get_buffer(port, frames);
        jack_midi_clear_buffer(buffer);
        std::unique_lock<std::mutex> g(lock, std::try_to_lock);
        if (!g.owns_lock() || !pending) return 0;
        std::size_t thisCycle = 0;
        while (sent < pending->size() && thisCycle < 8 * pieceSize) {
            const std::size_t n = std::min(pieceSize, pending->size() - sent);
            if (jack_midi_event_write(buffer, 0, pending->data() + sent, n) != 0) break;
            sent += n;
            thisCycle += n;
        }
        if (sent == pending->size()) pending = nullptr;
        return 0;
    }

    jack_client_t* client = nullptr;
    jack_port_t* port = nullptr;
    std::mutex lock;
    const std::vector<unsigned char>* pending = nullptr;
    std::size_t sent = 0;
};

// Runs the GUI thread's event loop (blocking in it as the panel does, never spinning) until
// done() or the time is up; done() is looked at every 5 ms.
bool runUntil(const std::function<bool()>& done, int ms) {
    QEventLoop loop;
    QTimer look;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done() || std::chrono::steady_clock::now() >= until) loop.quit();
    });
    look.start(5);
    if (!done()) loop.exec();
    return done();
}

void runFor(int ms) {
    runUntil([] { return false; }, ms);
}

} // namespace

int main(int argc, char** argv) {
    App app(argc, argv);
    Sender sender;
    if (!sender.up()) {
        std::fprintf(stderr, "no JACK server (set JACK_DEFAULT_SERVER)\n");
        return 1;
    }
    QTemporaryDir prefs;
    QFile ini(QDir(prefs.path()).filePath(QStringLiteral("rx-9.ini")));
    if (!ini.open(QIODevice::WriteOnly)) return 1;
    ini.write(("minport\n" + displayName(sender.portName()) + "\n").c_str());
    ini.close();
    AppContext context(std::make_unique<RtMidiService>(std::vector<RtMidi::Api>{RtMidi::UNIX_JACK}),
                       prefs.path(), QStringLiteral(RX9_DEFINITION_FILE));
    context.start();
    runFor(300);
    context.launcher().krun->click();
    context.ViewMidi();
    runFor(1000);
    if (!context.link().inputOpen()) {
        std::fprintf(stderr, "the panel did not open the sender's port %s\n",
                     sender.portName().c_str());
        return 1;
    }

    std::atomic<int> whole{0};
    std::size_t largest = 0;
    QObject::connect(&context.unit(), &UnitModel::monitorEntry, &app,
                     [&whole, &largest](const monitor::Entry& e) {
                         largest = std::max(largest, e.bytes.size());
                         if (e.bytes.size() == messageSize) ++whole;
                     });
    std::vector<unsigned char> message(messageSize, 0x11);
    message.front() = 0xF0;
    message[1] = 0x43; // another maker's message: listed in the monitor, not acted on
    message.back() = 0xF7;

    QObject probeTarget;
    Probe probe(&probeTarget);
    probe.start();
    struct Runs {
        std::vector<double> busy, idle, took;
    };
    // runs messages, each followed by as long a stretch with nothing arriving; false when one
    // did not arrive whole.
    auto measure = [&](Runs& out) {
        for (int r = 0; r < runs; ++r) {
            runFor(200);
            probe.takeWorstMs();
            const int before = whole;
            const std::int64_t t0 = monotonicNs();
            std::thread send([&] { sender.send(message); });
            const bool arrived = runUntil([&] { return whole > before; }, 20000);
            send.join();
            const double took = double(monotonicNs() - t0) / 1e6;
            runFor(100);
            out.busy.push_back(probe.takeWorstMs());
            out.took.push_back(took);
            if (!arrived) {
                std::fprintf(stderr,
                             "run %d: the message did not arrive whole (largest entry %zu bytes, "
                             "%llu calls to the GUI thread)\n",
                             r + 1, largest,
                             static_cast<unsigned long long>(context.link().receiveCalls()));
                return false;
            }
            runFor(int(took) + 100);
            out.idle.push_back(probe.takeWorstMs());
        }
        return true;
    };
    Runs shown, hidden;
    if (!measure(shown)) return 1;
    // A part beside it: the same with the MIDI window hidden, so its list keeps no rows.
    context.midi().setvisible(false);
    if (!measure(hidden)) return 1;

    std::printf("worst event-loop wait while a 1 MB SysEx arrives through JACK, ms (min / median / "
                "max of %d)\n",
                runs);
    const auto line = [](const char* what, const std::vector<double>& v) {
        const Spread x = spread(v);
        std::printf("  %-40s %.2f / %.2f / %.2f\n", what, x.min, x.median, x.max);
    };
    line("MIDI window shown, while it arrives:", shown.busy);
    line("MIDI window shown, nothing arriving:", shown.idle);
    line("MIDI window hidden, while it arrives:", hidden.busy);
    line("MIDI window hidden, nothing arriving:", hidden.idle);
    line("time to arrive whole (window shown), ms:", shown.took);
    const double worst = spread(shown.busy).max, base = spread(shown.idle).max;
    std::printf("sysex stall: worst %.2f ms with the MIDI window shown (goal <= 16 ms); ratio to "
                "nothing arriving: %.2fx\n",
                worst, base > 0 ? worst / base : 0.0);
    return 0;
}
