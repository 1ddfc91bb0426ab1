// CPU under live time code, side by side in one run on the JACK server named by
// JACK_DEFAULT_SERVER ("./rx9 bench" starts a private one): rx9sim sends 30 fps MIDI time code
// and answers the panel's display poll with a front-panel reply once a second; three listeners
// take the same stream: the panel (offscreen, main and MIDI windows shown), a bare RtMidi input +
// output client that does nothing, and jack_midi_dump. Each one's CPU time over the measured
// window comes from /proc/PID/stat, and the panel's GUI thread's from its task's stat.
#include "app/app.h"
#include "app/appcontext.h"
#include "midi/portnames.h"
#include "midi/rtmidiservice.h"
#include "midiwindow/midiio.h"
#include "unitinfo/flash.h"

#include "childtimer.h"
#include "spread.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <RtMidi.h>
#include <jack/jack.h>

#include <fcntl.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

constexpr const char* simIn = "RX-9 Simulator In:RX-9 Simulator";
constexpr const char* simOut = "RX-9 Simulator Out:RX-9 Simulator";

std::string displayName(const char* jackName) {
    return portnames::displayName(
        portnames::fromServiceName(jackName, "JACK", portnames::Suffix::None));
}

// CPU time (user + system) so far, in seconds, from a /proc stat file.
double statCpuSeconds(const std::string& path) {
    std::ifstream f(path);
    std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const auto close = all.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream rest(all.substr(close + 2));
    std::string field;
    double utime = 0, stime = 0;
    // Fields 3.. after the name: utime is field 14, stime 15.
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stod(field);
        if (i == 15) stime = std::stod(field);
    }
    return (utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// A process's CPU time so far, in seconds.
double cpuSeconds(pid_t pid) {
    return statCpuSeconds("/proc/" + std::to_string(pid) + "/stat");
}

// The CPU time of a process's main thread (for the panel, its GUI thread) so far, in seconds.
double mainThreadCpuSeconds(pid_t pid) {
    return statCpuSeconds("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) +
                          "/stat");
}

// Whether the process is still running: not ended and waiting to be reaped.
bool running(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const auto close = all.rfind(')');
    return close != std::string::npos && close + 2 < all.size() && all[close + 2] != 'Z';
}

int openByName(RtMidi& port, const std::string& name) {
    for (unsigned i = 0; i < port.getPortCount(); ++i)
        if (port.getPortName(i).rfind(name, 0) == 0) return int(i);
    return -1;
}

// A bare RtMidi input and output, connected to the simulated unit; the input's callback only
// copies what arrives.
int bare() {
    RtMidiIn in(RtMidi::UNIX_JACK, "bare in");
    RtMidiOut out(RtMidi::UNIX_JACK, "bare out");
    const int i = openByName(in, simOut), o = openByName(out, simIn);
    if (i < 0 || o < 0) return 1;
    in.ignoreTypes(false, false, false);
    static std::vector<unsigned char> copy;
    copy.reserve(1024);
    in.setCallback(
        [](double, std::vector<unsigned char>* m, void*) { copy.assign(m->begin(), m->end()); });
    in.openPort(unsigned(i));
    out.openPort(unsigned(o));
    for (;;)
        pause();
}

// The panel as a user runs it: launcher, "Run", then the MIDI window shown.
int panel(int argc, char** argv) {
    App app(argc, argv);
    QTemporaryDir prefs;
    QFile ini(QDir(prefs.path()).filePath(QStringLiteral("rx-9.ini")));
    if (!ini.open(QIODevice::WriteOnly)) return 1;
    ini.write(
        ("minport\n" + displayName(simOut) + "\nmoutport\n" + displayName(simIn) + "\n").c_str());
    ini.close();
    AppContext context(std::make_unique<RtMidiService>(std::vector<RtMidi::Api>{RtMidi::UNIX_JACK}),
                       prefs.path(), QStringLiteral(RX9_DEFINITION_FILE));
    context.start();
    QTimer::singleShot(500, &app, [&context] {
        context.launcher().krun->click();
        context.ViewMidi();
    });
    return app.exec();
}

bool waitForPort(jack_client_t* c, const char* name, int ms) {
    for (int t = 0; t < ms; t += 50) {
        if (jack_port_by_name(c, name)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// The simulated unit at 30 fps: its frame-rate item (2) set to 3, then the store command.
void setThirtyFps() {
    RtMidiOut out(RtMidi::UNIX_JACK, "bench rate");
    const int o = openByName(out, simIn);
    if (o < 0) return;
    out.openPort(unsigned(o));
    const std::vector<unsigned char> set{0xF0, 0x7E, 0x7F, 0x05, 0x02, 0x02, 0x03, 0x00, 0xF7};
    const std::vector<unsigned char> store{0xF0, 0x7E, 0x7F, 0x07, 0x00, 0xF7};
    out.sendMessage(&set);
    out.sendMessage(&store);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--bare") == 0) return bare();
    if (argc >= 2 && std::strcmp(argv[1], "--panel") == 0) return panel(argc, argv);

    const int seconds = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 30;
    const int windows = argc >= 3 ? std::max(1, std::atoi(argv[2])) : 5;
    jack_status_t status{};
    jack_client_t* c = jack_client_open("rx9bench", JackNoStartServer, &status);
    if (!c) {
        std::fprintf(stderr, "no JACK server (set JACK_DEFAULT_SERVER)\n");
        return 1;
    }
    jack_activate(c); // an inactive client cannot connect ports
    std::vector<pid_t> pids;
    auto stopAll = [&] {
        for (auto it = pids.rbegin(); it != pids.rend(); ++it)
            kill(*it, SIGTERM);
        for (pid_t p : pids)
            waitpid(p, nullptr, 0);
        jack_client_close(c);
    };
    const pid_t sim = spawnChild({RX9SIM_PATH, "--api", "jack"}, nullptr, false);
    pids.push_back(sim);
    if (!waitForPort(c, simOut, 10000) || !waitForPort(c, simIn, 10000)) {
        std::fprintf(stderr, "rx9sim's ports did not appear\n");
        stopAll();
        return 1;
    }
    setThirtyFps();
    const pid_t thePanel = spawnChild({argv[0], "--panel"}, nullptr);
    const pid_t theBare = spawnChild({argv[0], "--bare"}, nullptr);
    const pid_t dump = spawnChild({"/usr/bin/jack_midi_dump", "rx9dump"}, nullptr, false);
    pids.insert(pids.end(), {thePanel, theBare, dump});
    const bool dumpUp = waitForPort(c, "rx9dump:input", 10000);
    // Its port exists before its client is active, and cannot be connected until then.
    int connected = -1;
    for (int tries = 0; dumpUp && connected != 0 && tries < 100; ++tries) {
        connected = jack_connect(c, simOut, "rx9dump:input");
        if (connected != 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (connected != 0) {
        std::fprintf(stderr, "jack_midi_dump did not connect (%s, %d)\n",
                     dumpUp ? "its port is there" : "no port", connected);
        stopAll();
        return 1;
    }
    // Start-up is not measured: every listener is connected and the panel has shown its windows.
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const pid_t watched[] = {thePanel, theBare, dump, sim};
    const char* names[] = {"panel (MIDI window shown)", "bare RtMidi in + out", "jack_midi_dump",
                           "rx9sim (the source)"};
    std::printf("CPU in %d windows of %d s of 30 fps MTC + one front-panel reply a second, "
                "%% of a core\n",
                windows, seconds);
    std::vector<double> pct[4], toBare, toDump, panelGui;
    for (int w = 0; w < windows; ++w) {
        double before[4], after[4];
        for (int i = 0; i < 4; ++i)
            before[i] = cpuSeconds(watched[i]);
        const double guiBefore = mainThreadCpuSeconds(thePanel);
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        for (int i = 0; i < 4; ++i)
            after[i] = cpuSeconds(watched[i]);
        const double guiAfter = mainThreadCpuSeconds(thePanel);
        if (before[0] < 0 || after[0] < 0 || !running(thePanel) || after[1] <= before[1] ||
            after[2] <= before[2]) {
            std::fprintf(stderr, "a listener ended early or used no measurable CPU\n");
            stopAll();
            return 1;
        }
        std::printf("  window %d:", w + 1);
        for (int i = 0; i < 4; ++i) {
            pct[i].push_back(100.0 * (after[i] - before[i]) / seconds);
            std::printf(" %.2f", pct[i].back());
        }
        std::printf("  (panel, bare, jack_midi_dump, rx9sim)\n");
        panelGui.push_back(100.0 * (guiAfter - guiBefore) / seconds);
        toBare.push_back(pct[0].back() / pct[1].back());
        toDump.push_back(pct[0].back() / pct[2].back());
    }
    stopAll();
    std::printf("min / median / max over the windows:\n");
    for (int i = 0; i < 4; ++i) {
        const Spread s = spread(pct[i]);
        std::printf("  %-27s %.2f / %.2f / %.2f %%\n", names[i], s.min, s.median, s.max);
    }
    // What the panel's figure is made of: its GUI thread, and the rest of the process (the MIDI
    // service's threads and Qt's helpers). Printed beside the figure, not taken off it.
    std::vector<double> panelRest;
    for (std::size_t w = 0; w < panelGui.size(); ++w)
        panelRest.push_back(pct[0][w] - panelGui[w]);
    const Spread g = spread(panelGui), r = spread(panelRest);
    std::printf("  of the panel: GUI thread  %.2f / %.2f / %.2f %%, other threads %.2f / %.2f / "
                "%.2f %%\n",
                g.min, g.median, g.max, r.min, r.median, r.max);
    const Spread rb = spread(toBare), rd = spread(toDump);
    std::printf("live CPU ratio panel / bare client, window by window, min/median/max: "
                "%.2f / %.2f / %.2f (goal <= 1.3)\n",
                rb.min, rb.median, rb.max);
    std::printf("panel / jack_midi_dump: %.2f / %.2f / %.2f\n", rd.min, rd.median, rd.max);
    return 0;
}
