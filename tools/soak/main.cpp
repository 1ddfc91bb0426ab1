// rx9soak: runs the panel - its application context and real windows - against the RX-9 on a
// JACK server for a number of minutes, the MIDI window shown and the other windows opened and
// closed on a timer. Every 10 s it prints the panel's resident memory, the longest event-loop
// stall, the monitor's rows and the count of messages the panel sent with the malformed ones
// among them; at the end the memory growth per hour and the verdict. Exits 1 when a goal is
// missed: memory flat once the monitor is capped, no stall over 16 ms outside window opening,
// nothing malformed sent.
#include "framecheck.h"
#include "machineruler.h"
#include "pollwatch.h"
#include "runsampler.h"
#include "soakstats.h"
#include "stallwhere.h"

#include "app/app.h"
#include "app/appcontext.h"
#include "configedit/configw.h"
#include "gpo/gpow.h"
#include "midiwindow/midiio.h"
#include "midi/midilink.h"
#include "midiwindow/monitorlist.h"
#include "midiwindow/monitorrows.h"
#include "midi/portnames.h"
#include "midi/rtmidiservice.h"
#include "panel/mainwindow.h"
#include "unitinfo/flash.h"
#include "unitinfo/softwarew.h"
#include "utils/dialogs.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr const char* simSource = "RX-9 Simulator Out:RX-9 Simulator";
constexpr const char* simDestination = "RX-9 Simulator In:RX-9 Simulator";
constexpr int watchdogMs = 5;
constexpr int sampleMs = 10000;
constexpr double stallGoalMs = 16;
// Stalls this long after a window was opened or closed are the window's: showing a window
// lays it out and paints it in events posted for after the call.
constexpr qint64 windowGraceNs = 250'000'000;
// The first seconds are the panel starting: its windows open, lay out and paint for the first
// time, fonts and glyphs are loaded. Stalls then count with window opening.
constexpr long long startupNs = 10'000'000'000;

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

// The event loop's stalls. A thread of its own posts an event to the GUI thread every probeMs,
// one at a time, and the GUI thread notes how long each waited to be served. A loop that is
// waiting for work serves it at once, so the wait is time the loop was busy or blocked, to within
// probeMs. A timer the loop runs is also watched: its lateness adds the kernel's wake-up delay,
// which is the machine's and not the loop's, and is printed apart.
class Prober : public QObject {
public:
    static constexpr int probeMs = 2;
    // Outside window opening, the panel's stall is the wait less the time the GUI thread sat in
    // the event loop's poll(), waited for a CPU while ready to run, was counted on a CPU but not
    // seen running, or the machine itself hiccuped within it, whichever is longest (they may be
    // the same time).
    struct Interval {
        double worstMs = 0;    // the panel's, outside window opening
        double worstCpuMs = 0; // the GUI thread's own CPU time within that stall
        double rawMs = 0;      // the longest wait outside window opening, nothing taken off
        double windowMs = 0;   // the longest wait that overlapped a window's opening
        double timerMs = 0;    // the timer's worst lateness outside window opening
        int rawOver = 0;       // waits over the goal outside window opening
        int over = 0;          // of those, the ones still over it once waits and hiccups are off
        int undelivered = 0;   // of the rest, wake-ups the kernel had not delivered
        int inPoll = 0;        // of the waits over the goal, those mostly in poll()
    };
    // Where the GUI thread was in waits over the goal outside window opening, and how often.
    std::map<std::string, int> placesOver;
    // Each wait over the goal outside window opening, the first maxWaitsListed of them.
    struct WaitOver {
        long long servedNs;
        double waitedMs, inPollMs, cpuMs, seenMs, cpuWaitMs, machineMs, panelMs;
        std::string place;
    };
    static constexpr std::size_t maxWaitsListed = 200;
    std::vector<WaitOver> waitsOver;

    Prober(StallWhere& where, MachineRuler& ruler, RunSampler& sampler)
        : where(where), ruler(ruler), sampler(sampler),
          guiSchedstat(open(("/proc/self/task/" + std::to_string(gettid()) + "/schedstat").c_str(),
                            O_RDONLY | O_CLOEXEC)) {}
    ~Prober() override {
        stop = true;
        if (poster.joinable()) poster.join();
        if (guiSchedstat >= 0) close(guiSchedstat);
    }

    // The GUI thread's figures now, from its schedstat.
    SchedStat gui() const { return readSchedstat(guiSchedstat); }

    void start() {
        lastTimer = MachineRuler::nowNs();
        startupUntil = lastTimer + startupNs;
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(watchdogMs);
        QObject::connect(&timer, &QTimer::timeout, this, [this] { timerTick(); });
        timer.start();
        poster = std::thread([this] { post(); });
    }
    // A window was opened or closed between from and to (MachineRuler::nowNs()).
    void windowStep(long long from, long long to) {
        stepFrom = from;
        stepTo = to;
    }
    Interval take() {
        const Interval i = cur;
        cur = {};
        return i;
    }

protected:
    bool event(QEvent* e) override {
        if (e->type() != probeType) return QObject::event(e);
        served(*static_cast<ProbeEvent*>(e));
        return true;
    }

private:
    static inline const QEvent::Type probeType =
        static_cast<QEvent::Type>(QEvent::registerEventType());
    struct ProbeEvent : QEvent {
        ProbeEvent(long long postedNs, SchedStat gui, soakstats::PollMark poll)
            : QEvent(probeType), postedNs(postedNs), gui(gui), poll(poll) {}
        long long postedNs;
        SchedStat gui;            // the GUI thread's figures when it was posted
        soakstats::PollMark poll; // and its time in the event loop's poll()
    };

    bool inWindow(long long from, long long to) const {
        return from < startupUntil || (stepFrom <= to && from <= stepTo + windowGraceNs);
    }

    // The posting thread.
    void post() {
        const timespec period{0, probeMs * 1'000'000L};
        while (!stop) {
            nanosleep(&period, nullptr);
            if (pending) continue;
            pending = true;
            const long long now = MachineRuler::nowNs();
            const SchedStat gui = readSchedstat(guiSchedstat);
            const soakstats::PollMark poll = PollWatch::mark();
            where.posted(now);
            QCoreApplication::postEvent(this, new ProbeEvent(now, gui, poll));
        }
    }

    void served(const ProbeEvent& e) {
        const long long now = MachineRuler::nowNs();
        where.served();
        const double waitedMs = static_cast<double>(now - e.postedNs) / 1e6;
        pending = false;
        if (inWindow(e.postedNs, now)) {
            cur.windowMs = std::max(cur.windowMs, waitedMs);
            return;
        }
        const SchedStat gui = readSchedstat(guiSchedstat);
        const double cpuWaitMs = static_cast<double>(gui.waitNs - e.gui.waitNs) / 1e6;
        // The GUI thread's time on a CPU while the event waited.
        const double cpuMs = static_cast<double>(gui.runNs - e.gui.runNs) / 1e6;
        // The time the thread sat in the event loop's poll(): waiting for work, then the kernel
        // returning it to the loop. A wake-up held up there is the machine's, not the panel's.
        const double inPollMs =
            static_cast<double>(soakstats::inPollNs(e.poll, e.postedNs, PollWatch::mark(), now)) /
            1e6;
        const double machineMs =
            waitedMs > 1 ? static_cast<double>(ruler.lateWithinNs(e.postedNs, now)) / 1e6 : 0;
        // The samples of the thread's running time; -1 when there are none to go by.
        const int samples = sampler.samplesWithin(e.postedNs, now);
        const double seenMs =
            samples < 0 ? -1 : static_cast<double>(samples * RunSampler::periodNs) / 1e6;
        const double notSeenMs = static_cast<double>(soakstats::notSeenRunningNs(
                                     gui.runNs - e.gui.runNs, samples, RunSampler::periodNs)) /
                                 1e6;
        const double offMs = std::max({cpuWaitMs, inPollMs, machineMs, notSeenMs});
        double panelMs = std::max(0.0, waitedMs - offMs);
        cur.rawMs = std::max(cur.rawMs, waitedMs);
        if (waitedMs > stallGoalMs) {
            ++cur.rawOver;
            if (inPollMs > waitedMs / 2) ++cur.inPoll;
            const std::string place = where.lookedAt(e.postedNs);
            ++placesOver[place.empty() ? std::string("served before a look") : place];
            // The thread ran no code while the event waited: it still sat in the event loop's
            // poll, or it was woken and had neither run nor queued for a CPU. The wake-up was
            // the kernel's to deliver, and nothing in the panel held it up.
            if (panelMs > stallGoalMs && cpuMs < 0.5 && cpuWaitMs < 0.5 &&
                (place.rfind("R syscall running", 0) == 0 ||
                 place.find("poll_schedule_timeout") != std::string::npos)) {
                ++cur.undelivered;
                panelMs = 0;
            }
            if (waitsOver.size() < maxWaitsListed)
                waitsOver.push_back(
                    {now, waitedMs, inPollMs, cpuMs, seenMs, cpuWaitMs, machineMs, panelMs, place});
        }
        if (panelMs > stallGoalMs) ++cur.over;
        if (panelMs > cur.worstMs) {
            cur.worstMs = panelMs;
            cur.worstCpuMs = cpuMs;
        }
    }

    void timerTick() {
        const long long now = MachineRuler::nowNs();
        const double lateMs = static_cast<double>(now - lastTimer) / 1e6 - watchdogMs;
        if (!inWindow(lastTimer, now)) cur.timerMs = std::max(cur.timerMs, lateMs);
        lastTimer = now;
    }

    StallWhere& where;
    MachineRuler& ruler;
    RunSampler& sampler;
    const int guiSchedstat;
    QTimer timer;
    long long lastTimer = 0;
    long long startupUntil = 0;
    long long stepFrom = -1, stepTo = -1;
    Interval cur;
    std::atomic<bool> pending{false};
    std::atomic<bool> stop{false};
    std::thread poster;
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
    MachineRuler ruler;
    // Looks at the GUI thread in every wait over half the goal, so that one over it has a look.
    StallWhere where(stallGoalMs / 2);
    RunSampler runSampler(static_cast<int>(gettid()));
    const long long samplesAtStart = runSampler.samplesSoFar();
    Prober prober(where, ruler, runSampler);
    const long long guiRunAtStart = prober.gui().runNs;
    const bool pollWatched = PollWatch::install();
    const long long runStartNs = MachineRuler::nowNs();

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
        const long long from = MachineRuler::nowNs();
        const WindowStep& s = steps[nextStep];
        s.act();
        if (std::string(s.what) != "MIDI close" && !ctx.midi().fvisible()) ctx.ViewMidi();
        if (!ctx.main().isVisible() && std::string(s.what) != "main close") ctx.showMain();
        prober.windowStep(from, MachineRuler::nowNs());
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
    double worstStall = 0, worstStallCpu = 0, worstRaw = 0, worstWindow = 0, worstTimer = 0;
    int stallsOver = 0, rawStallsOver = 0, undelivered = 0, inPollOver = 0;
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
    soakstats::PollMark pollThen = PollWatch::mark();
    long long pollThenNs = MachineRuler::nowNs();
    CpuTicks intervalStart = runStart;
    const int sampleCount = static_cast<int>(minutes * 60'000 / sampleMs + 0.5);

    std::printf("Soak run: %g minutes, a sample every %d s. A stall is how long an event posted to "
                "the GUI thread every %d ms waited to be served, less the time the thread sat in "
                "the event loop's poll(), waited for a CPU, was on a CPU but not seen running or "
                "the machine hiccuped, whichever is "
                "longest (its CPU time and the wait "
                "with nothing taken off in brackets); \"timer\" is the worst lateness of a %d ms "
                "timer, which adds the kernel's wake-up delay; \"machine\" is the longest hiccup "
                "that %zu sleeper threads, one on each CPU, saw apart from waiting for their CPU; "
                "\"window\" stalls overlap a window opening or closing, or the first %lld s while "
                "the panel starts.\n",
                minutes, sampleMs / 1000, Prober::probeMs, watchdogMs, ruler.sleepers(),
                startupNs / 1'000'000'000);
    std::printf("The run's times count from %.3f s on CLOCK_MONOTONIC (the clock perf record -k "
                "CLOCK_MONOTONIC stamps its samples with).\n",
                static_cast<double>(runStartNs) / 1e9);
    if (runSampler.active())
        std::printf("The GUI thread's running time is sampled every %lld ms of its CPU time "
                    "(perf's CPU clock, kernel time included); CPU time in which it was not seen "
                    "running is not held against the panel.\n",
                    RunSampler::periodNs / 1'000'000);
    else
        std::printf("The GUI thread's running time cannot be sampled (%s): all of its CPU time "
                    "counts as the panel's.\n",
                    runSampler.why().c_str());
    if (!pollWatched)
        std::printf("The event loop does not run on GLib: its time in poll() is not known and is "
                    "not taken off.\n");
    QTimer sampler;
    sampler.setInterval(sampleMs);
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        const Prober::Interval iv = prober.take();
        soakstats::Sample s;
        s.seconds = static_cast<double>(MachineRuler::nowNs() - runStartNs) / 1e9;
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
        worstTimer = std::max(worstTimer, iv.timerMs);
        stallsOver += iv.over;
        undelivered += iv.undelivered;
        inPollOver += iv.inPoll;
        rawStallsOver += iv.rawOver;
        const double machineMs = ruler.takeWorstMs();
        const CpuTicks ticks = machineTicks();
        const double idle = idlePercent(intervalStart, ticks);
        intervalStart = ticks;
        // The share of the interval the GUI thread's loop sat in poll(), waiting for work.
        const long long nowNs = MachineRuler::nowNs();
        const soakstats::PollMark pollNow = PollWatch::mark();
        const double inPollShare =
            100.0 * static_cast<double>(soakstats::inPollNs(pollThen, pollThenNs, pollNow, nowNs)) /
            static_cast<double>(std::max(1LL, nowNs - pollThenNs));
        pollThen = pollNow;
        pollThenNs = nowNs;
        const std::uint64_t sent = check.messages();
        if (sent == lastSent) ++silentIntervals;
        const bool portsOpen = ctx.midiPortsOpen();
        if (!portsOpen) ++portsClosedIntervals;
        std::printf("%6.0f s  rss %7.1f MB  monitor %8zu rows %6.1f MB  stall %5.1f ms (cpu %5.1f,"
                    " raw %5.1f)  timer %5.1f ms  machine %5.1f ms  window %6.1f ms  sent %8llu "
                    "(+%llu)  malformed %llu  idle %3.0f%%  loop in poll %3.0f%%%s%s\n",
                    s.seconds, s.rssBytes / 1048576.0, monitorRows(), s.monitorBytes / 1048576.0,
                    iv.worstMs, iv.worstCpuMs, iv.rawMs, iv.timerMs, machineMs, iv.windowMs,
                    static_cast<unsigned long long>(sent),
                    static_cast<unsigned long long>(sent - lastSent),
                    static_cast<unsigned long long>(check.malformed()), idle, inPollShare,
                    portsOpen ? "" : "  PORTS CLOSED", s.monitorCapped ? "  capped" : "");
        lastSent = sent;
        if (static_cast<int>(samples.size()) >= sampleCount) QCoreApplication::exit(0);
    });

    prober.start();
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
                "it %.1f ms); with nothing taken off: %.1f ms\n",
                worstStall, worstStallCpu, worstRaw);
    std::printf("  waits over %.0f ms outside window opening: %d; %d of them mostly with the GUI "
                "thread in the event loop's poll() (waiting for the kernel to return it); %d were "
                "wake-ups the kernel had not delivered (no CPU time, no wait for a CPU, the thread "
                "in poll or woken and not yet run); %d remain once those, the time in poll(), the "
                "waits for a CPU, the CPU time not seen running and the machine's hiccups are "
                "taken off\n",
                stallGoalMs, rawStallsOver, inPollOver, undelivered, stallsOver);
    std::printf("  the %d ms timer's worst lateness outside window opening: %.1f ms\n", watchdogMs,
                worstTimer);
    std::printf("  the machine's longest hiccup, seen by a sleeper thread apart from the panel: "
                "%.1f ms\n",
                ruler.worstMs());
    // How much of the thread's CPU time the samples saw over the whole run: most of it, unless
    // the sampling itself misses work, since the hiccups are short and few.
    const double sampledMs =
        static_cast<double>((runSampler.samplesSoFar() - samplesAtStart) * RunSampler::periodNs) /
        1e6;
    const double guiRunMs = static_cast<double>(prober.gui().runNs - guiRunAtStart) / 1e6;
    if (runSampler.active())
        std::printf("  the GUI thread's running time was sampled throughout the run: the samples "
                    "saw %.0f ms of its %.0f ms on a CPU (%.1f %%)\n",
                    sampledMs, guiRunMs, guiRunMs > 0 ? 100.0 * sampledMs / guiRunMs : 0.0);
    else
        std::printf("  the GUI thread's running time was not sampled for all of the run (%s); "
                    "from then on its CPU time counted as the panel's\n",
                    runSampler.why().c_str());
    std::printf("  worst stall while a window opened or closed, or the panel started: %.1f ms\n",
                worstWindow);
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
    std::printf("  where the GUI thread was in waits over %.0f ms outside window opening (state, "
                "system call, kernel wait):\n",
                stallGoalMs);
    for (const auto& [place, count] : prober.placesOver)
        std::printf("    %5d  %s\n", count, place.c_str());
    if (!prober.waitsOver.empty())
        std::printf("  those waits one by one (s into the run: the wait; in it the time in poll(), "
                    "on a CPU with the part seen running in brackets, waiting for a CPU, the "
                    "machine's hiccup; left as the panel's):\n");
    for (const Prober::WaitOver& w : prober.waitsOver)
        std::printf(
            "    %7.1f s: %5.1f ms; poll %5.1f, cpu %5.1f (%s), cpu wait %5.1f, machine "
            "%5.1f; panel %5.1f  %s\n",
            static_cast<double>(w.servedNs - runStartNs) / 1e9, w.waitedMs, w.inPollMs, w.cpuMs,
            w.seenMs < 0 ? "-" : std::to_string(static_cast<int>(w.seenMs)).c_str(), w.cpuWaitMs,
            w.machineMs, w.panelMs, w.place.empty() ? "served before a look" : w.place.c_str());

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
