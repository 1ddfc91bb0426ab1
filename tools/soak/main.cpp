// rx9soak: runs the panel - its application context and real windows - against the RX-9 on a
// JACK server for a number of minutes, the MIDI window shown and the other windows opened and
// closed on a timer. Every 10 s it prints the panel's resident memory, the longest event-loop
// stall, the monitor's rows and the count of messages the panel sent with the malformed ones
// among them; at the end the memory growth per hour and the verdict. Exits 1 when a goal is
// missed: memory flat once the monitor is capped, no stall over 16 ms outside window opening,
// nothing malformed sent.
#include "framecheck.h"
#include "soakstats.h"
#include "stallwhere.h"

#include "app/app.h"
#include "app/appcontext.h"
#include "configedit/configw.h"
#include "gpo/gpow.h"
#include "midi/midiio.h"
#include "midi/midilink.h"
#include "midi/monitorlist.h"
#include "midi/monitorrows.h"
#include "midi/portnames.h"
#include "midi/rtmidiservice.h"
#include "panel/mainwindow.h"
#include "unitinfo/flash.h"
#include "unitinfo/softwarew.h"
#include "utils/dialogs.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr const char* simSource = "RX-9 Simulator Out:RX-9 Simulator";
constexpr const char* simDestination = "RX-9 Simulator In:RX-9 Simulator";
constexpr int watchdogMs = 5;
constexpr int sampleMs = 10000;
constexpr double stallGoalMs = 16;
// Stalls this long after a window was opened or closed are the window's: showing a window
// lays it out and paints it in events posted for after the call.
constexpr qint64 windowGraceNs = 250'000'000;

// Every message box is counted and printed instead of waiting for a click; file dialogs are
// cancelled.
class CountedDialogs : public DialogHandler {
public:
    void message(const QString& text) override {
        ++count;
        if (count <= 10) std::printf("  panel message: %s\n", qPrintable(text));
    }
    QString openFile(const QString&, const QString&, const QString&, const QString&) override {
        return {};
    }
    QString saveFile(const QString&, const QString&, const QString&, const QString&) override {
        return {};
    }
    bool showTable(const QString&, const QString&, const QStringList&, const QList<QStringList>&,
                   const QString&) override {
        return false;
    }
    int count = 0;
};

double residentBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) * 1024.0;
    return 0;
}

qint64 threadCpuNs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<qint64>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// Nanoseconds this thread has waited for a CPU while ready to run (the second figure of
// schedstat): time a busy machine took from the panel, not time the panel spent.
qint64 threadWaitNs() {
    std::ifstream stat("/proc/thread-self/schedstat");
    long long running = 0, waiting = 0;
    if (!(stat >> running >> waiting)) return 0;
    return waiting;
}

// The machine's CPU time so far, all of it and the idle part, from the first line of /proc/stat
// (user nice system idle iowait irq softirq steal ...), in clock ticks.
struct CpuTicks {
    double total = 0, idle = 0;
};
CpuTicks machineTicks() {
    std::ifstream stat("/proc/stat");
    std::string cpu;
    stat >> cpu;
    CpuTicks t;
    double v = 0;
    for (int i = 0; i < 8 && stat >> v; ++i) {
        t.total += v;
        if (i == 3 || i == 4) t.idle += v;
    }
    return t;
}
double idlePercent(const CpuTicks& from, const CpuTicks& to) {
    const double total = to.total - from.total;
    return total > 0 ? 100.0 * (to.idle - from.idle) / total : 0;
}

QString displayName(const char* jackName) {
    return QString::fromStdString(portnames::displayName(
        portnames::fromServiceName(jackName, "JACK", portnames::Suffix::None)));
}

// The event loop's lateness, seen by a timer that should fire every watchdogMs.
class Watchdog {
public:
    void start() {
        clock.start();
        last = clock.nsecsElapsed();
        lastCpu = threadCpuNs();
        lastWait = threadWaitNs();
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(watchdogMs);
        QObject::connect(&timer, &QTimer::timeout, [this] { tick(); });
        timer.start();
    }
    qint64 now() const { return clock.nsecsElapsed(); }
    // A window was opened or closed between from and to.
    void windowStep(qint64 from, qint64 to) {
        stepFrom = from;
        stepTo = to;
    }
    // Outside window opening, the panel's stall is the lateness less the time the GUI thread
    // waited for a CPU while ready to run.
    struct Interval {
        double worstMs = 0;    // the panel's, outside window opening
        double worstCpuMs = 0; // the GUI thread's own CPU time within that stall
        double rawMs = 0;      // the worst lateness outside window opening, waiting included
        double windowMs = 0;   // the worst lateness that overlapped a window's opening
    };
    // Told at every tick, to look where the thread is when one is overdue.
    StallWhere* where = nullptr;
    Interval take() {
        const Interval i = cur;
        cur = {};
        return i;
    }

private:
    void tick() {
        if (where) where->ticked();
        const qint64 t = now(), cpu = threadCpuNs(), wait = threadWaitNs();
        const double lateMs = static_cast<double>(t - last) / 1e6 - watchdogMs;
        const double panelMs = std::max(0.0, lateMs - static_cast<double>(wait - lastWait) / 1e6);
        const bool window = stepFrom <= t && last <= stepTo + windowGraceNs;
        if (window) {
            cur.windowMs = std::max(cur.windowMs, lateMs);
        } else {
            cur.rawMs = std::max(cur.rawMs, lateMs);
            if (panelMs > cur.worstMs) {
                cur.worstMs = panelMs;
                cur.worstCpuMs = static_cast<double>(cpu - lastCpu) / 1e6;
            }
        }
        last = t;
        lastCpu = cpu;
        lastWait = wait;
    }

    QElapsedTimer clock;
    QTimer timer;
    qint64 last = 0, lastCpu = 0, lastWait = 0;
    qint64 stepFrom = -1, stepTo = -1;
    Interval cur;
};

struct WindowStep {
    const char* what;
    std::function<void()> act;
};

// The offscreen platform warns at every raise() and activateWindow(); those lines would bury the
// samples. Everything else still goes to standard error.
void quietOffscreen(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.startsWith(QLatin1String("This plugin does not support"))) return;
    qInstallMessageHandler(nullptr);
    qt_message_output(type, context, text);
    qInstallMessageHandler(&quietOffscreen);
}

} // namespace

int main(int argc, char** argv) {
    qInstallMessageHandler(&quietOffscreen);
    App app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("rx9soak"));
    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral(
        "Runs the panel against rx9sim on the JACK server and checks memory, stalls and framing."));
    options.addHelpOption();
    const QCommandLineOption minutesOption(QStringLiteral("minutes"),
                                           QStringLiteral("How long to run (default 60)."),
                                           QStringLiteral("minutes"), QStringLiteral("60"));
    const QCommandLineOption growthOption(
        QStringLiteral("max-growth"),
        QStringLiteral("Memory growth per hour allowed once capped, in MB (default 2)."),
        QStringLiteral("MB"), QStringLiteral("2"));
    const QCommandLineOption definitionOption(
        QStringLiteral("definition"), QStringLiteral("The definition file to read."),
        QStringLiteral("file"), QStringLiteral(RX9_DEFINITION_DEFAULT));
    options.addOption(minutesOption);
    options.addOption(growthOption);
    options.addOption(definitionOption);
    options.process(app);
    bool ok = false;
    const double minutes = options.value(minutesOption).toDouble(&ok);
    if (!ok || minutes <= 0 || minutes > 7 * 24 * 60) {
        std::fprintf(stderr, "rx9soak: --minutes takes a positive number\n");
        return 2;
    }
    const double maxGrowthMb = options.value(growthOption).toDouble(&ok);
    if (!ok || maxGrowthMb < 0) {
        std::fprintf(stderr, "rx9soak: --max-growth takes a number of MB\n");
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    CountedDialogs dialogs;
    dialogs::setHandler(&dialogs);

    // The preferences name the simulator's two ports, so the panel opens them at start.
    QTemporaryDir prefs;
    QFile ini(QDir(prefs.path()).filePath(QStringLiteral("rx-9.ini")));
    if (!prefs.isValid() || !ini.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "rx9soak: cannot write the preferences in a temporary folder\n");
        return 2;
    }
    ini.write(QStringLiteral("minport\n%1\nmoutport\n%2\n")
                  .arg(displayName(simSource), displayName(simDestination))
                  .toUtf8());
    ini.close();

    AppContext ctx(std::make_unique<RtMidiService>(std::vector<RtMidi::Api>{RtMidi::UNIX_JACK}),
                   prefs.path(), options.value(definitionOption));
    ctx.start();
    ctx.launcher().krun->click();
    ctx.midi().setLogPath(QDir(prefs.path()).filePath(QStringLiteral("midiio.txt")));
    ctx.ViewMidi();

    FrameCheck check;
    Watchdog watchdog;
    StallWhere where(watchdogMs + stallGoalMs);
    watchdog.where = &where;

    // Each step opens or closes one window the way its menu command or close button does; the
    // MIDI window is shown again after every step but its own.
    const std::vector<WindowStep> steps{
        {"GPO open", [&] { ctx.ViewGPO(); }},
        {"GPO close", [&] { ctx.gpo().hide(); }},
        {"configuration open", [&] { ctx.ViewConfiguration(); }},
        {"configuration close",
         [&] {
             if (ctx.hasConfigw()) ctx.configw().hide();
         }},
        {"unit information open", [&] { ctx.ViewFirmwareupdate(); }},
        {"unit information close",
         [&] {
             if (ctx.info().isVisible()) ctx.ViewFirmwareupdate();
         }},
        {"launcher open", [&] { ctx.ViewFlash(); }},
        {"launcher close", [&] { ctx.launcher().hide(); }},
        {"main close", [&] { ctx.main().hide(); }},
        {"main open", [&] { ctx.showMain(); }},
        {"MIDI close", [&] { ctx.midiSetvisible(false); }},
        {"MIDI open", [&] { ctx.ViewMidi(); }},
    };
    std::size_t nextStep = 0;
    QTimer windows;
    windows.setInterval(1500);
    QObject::connect(&windows, &QTimer::timeout, [&] {
        const qint64 from = watchdog.now();
        const WindowStep& s = steps[nextStep];
        s.act();
        if (std::string(s.what) != "MIDI close" && !ctx.midi().fvisible()) ctx.ViewMidi();
        if (!ctx.main().isVisible() && std::string(s.what) != "main close") ctx.showMain();
        watchdog.windowStep(from, watchdog.now());
        nextStep = (nextStep + 1) % steps.size();
    });

    // The checker listens to the panel's output port once the panel has made it.
    QTimer connectTimer;
    connectTimer.setInterval(250);
    QObject::connect(&connectTimer, &QTimer::timeout, [&] {
        if (check.connect("CoreMIDI", "outport")) {
            std::printf("Checking the framing of what the panel sends on %s\n",
                        check.source().c_str());
            connectTimer.stop();
        }
    });
    connectTimer.start();

    std::vector<soakstats::Sample> samples;
    double worstStall = 0, worstStallCpu = 0, worstRaw = 0, worstWindow = 0;
    int silentIntervals = 0, portsClosedIntervals = 0;
    std::uint64_t lastSent = 0;
    const auto monitorRows = [&] {
        return ctx.midi().ui().eListin->rowCount() + ctx.midi().ui().eListout->rowCount();
    };
    const auto monitorBytes = [&] {
        return ctx.midi().ui().eListin->rows().bytesHeld() +
               ctx.midi().ui().eListout->rows().bytesHeld();
    };
    const auto monitorCapped = [&] {
        const MonitorRows& in = ctx.midi().ui().eListin->rows();
        const MonitorRows& out = ctx.midi().ui().eListout->rows();
        return in.size() >= in.cap() && out.size() >= out.cap();
    };
    const CpuTicks runStart = machineTicks();
    CpuTicks intervalStart = runStart;
    const int sampleCount = static_cast<int>(minutes * 60'000 / sampleMs + 0.5);

    std::printf("Soak run: %g minutes, a sample every %d s. A stall is the event loop's lateness "
                "less the time its thread waited for a CPU (its own CPU time and the lateness "
                "with the waits in brackets); \"window\" stalls overlap a window opening or "
                "closing.\n",
                minutes, sampleMs / 1000);
    QTimer sampler;
    sampler.setInterval(sampleMs);
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        const Watchdog::Interval iv = watchdog.take();
        soakstats::Sample s;
        s.seconds = static_cast<double>(watchdog.now()) / 1e9;
        s.rssBytes = residentBytes();
        s.monitorBytes = static_cast<double>(monitorBytes());
        s.monitorCapped = monitorCapped();
        samples.push_back(s);
        if (iv.worstMs > worstStall) {
            worstStall = iv.worstMs;
            worstStallCpu = iv.worstCpuMs;
        }
        worstWindow = std::max(worstWindow, iv.windowMs);
        worstRaw = std::max(worstRaw, iv.rawMs);
        const CpuTicks ticks = machineTicks();
        const double idle = idlePercent(intervalStart, ticks);
        intervalStart = ticks;
        const std::uint64_t sent = check.messages();
        if (sent == lastSent) ++silentIntervals;
        const bool portsOpen = ctx.midiPortsOpen();
        if (!portsOpen) ++portsClosedIntervals;
        std::printf("%6.0f s  rss %7.1f MB  monitor %8zu rows %6.1f MB  stall %5.1f ms (cpu %5.1f,"
                    " with waits %5.1f)  window %6.1f ms  sent %8llu (+%llu)  malformed %llu  idle "
                    "%3.0f%%%s%s\n",
                    s.seconds, s.rssBytes / 1048576.0, monitorRows(), s.monitorBytes / 1048576.0,
                    iv.worstMs, iv.worstCpuMs, iv.rawMs, iv.windowMs,
                    static_cast<unsigned long long>(sent),
                    static_cast<unsigned long long>(sent - lastSent),
                    static_cast<unsigned long long>(check.malformed()), idle,
                    portsOpen ? "" : "  PORTS CLOSED", s.monitorCapped ? "  capped" : "");
        lastSent = sent;
        if (static_cast<int>(samples.size()) >= sampleCount) QCoreApplication::exit(0);
    });

    watchdog.start();
    windows.start();
    sampler.start();
    app.exec();

    // The first minute (or tenth of a short run) settles the heap, the caches and the windows.
    const double warmUp = std::min(60.0, minutes * 6.0);
    const soakstats::Growth g = soakstats::memoryGrowth(samples, warmUp);
    const double growthMb = g.bytesPerHour / 1048576.0;
    const double rowRate =
        samples.empty()
            ? 0
            : static_cast<double>(ctx.midi().ui().eListin->rowCount()) / samples.back().seconds;
    std::printf("\nSummary after %.0f s\n", samples.empty() ? 0.0 : samples.back().seconds);
    std::printf("  memory growth: %+.2f MB per hour over %zu samples from %.0f s (%s)\n", growthMb,
                g.samplesUsed, g.fromSeconds,
                g.capped ? "the monitor capped; resident memory as it stands"
                         : "the monitor not capped; resident memory less the bytes its rows hold");
    if (!g.capped && rowRate > 0)
        std::printf("  the monitor's receive list gained %.1f rows a second; its cap of %zu rows "
                    "would be reached after about %.1f hours\n",
                    rowRate, ctx.midi().ui().eListin->rows().cap(),
                    static_cast<double>(ctx.midi().ui().eListin->rows().cap()) / rowRate / 3600);
    std::printf("  worst stall outside window opening: %.1f ms (the GUI thread's own CPU time in "
                "it %.1f ms); with the waits for a CPU: %.1f ms\n",
                worstStall, worstStallCpu, worstRaw);
    std::printf("  worst stall while a window opened or closed: %.1f ms\n", worstWindow);
    std::printf("  the machine's CPUs were idle %.0f %% of the run (a busy machine makes stalls "
                "that are not the panel's)\n",
                idlePercent(runStart, machineTicks()));
    std::printf("  messages the panel sent: %llu, malformed: %llu\n",
                static_cast<unsigned long long>(check.messages()),
                static_cast<unsigned long long>(check.malformed()));
    for (const std::string& e : check.examples())
        std::printf("    malformed: %s\n", e.c_str());
    if (!check.lastError().empty())
        std::printf("  the checker's MIDI error: %s\n", check.lastError().c_str());
    std::printf("  panel messages shown: %d\n", dialogs.count);
    // Syscall numbers are the machine's (x86-64: 7 poll, 202 futex, 0 read, 1 write, 232
    // epoll_wait, 271 ppoll); "running" is user code.
    std::printf("  where the GUI thread was in stalls over %.0f ms (state, system call, kernel "
                "wait):\n",
                stallGoalMs);
    for (const auto& [count, place] : where.tally())
        std::printf("    %5d  %s\n", count, place.c_str());

    std::vector<std::string> missed;
    if (growthMb > maxGrowthMb)
        missed.push_back("memory grew more than " + std::to_string(maxGrowthMb) + " MB per hour");
    if (worstStall > stallGoalMs) missed.push_back("a stall over 16 ms outside window opening");
    if (check.malformed() > 0) missed.push_back("malformed messages sent");
    if (!check.connected()) missed.push_back("the panel's output port never appeared");
    if (silentIntervals > 0)
        missed.push_back(std::to_string(silentIntervals) + " intervals without a message sent");
    if (portsClosedIntervals > 0)
        missed.push_back(std::to_string(portsClosedIntervals) + " samples with the ports closed");
    if (g.samplesUsed < 2) missed.push_back("too few samples for the memory growth");
    if (missed.empty()) {
        std::printf("Every goal met.\n");
        dialogs::setHandler(nullptr);
        return 0;
    }
    for (const std::string& m : missed)
        std::printf("GOAL MISSED: %s\n", m.c_str());
    dialogs::setHandler(nullptr);
    return 1;
}
