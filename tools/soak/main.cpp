// rx9soak: runs the panel - its application context and real windows - against the RX-9 on a
// JACK server for a number of minutes, the MIDI window shown and the other windows opened and
// closed on a timer. Every 10 s it prints the panel's resident memory, the longest event-loop
// stall, the monitor's rows and the count of messages the panel sent with the malformed ones
// among them; at the end the memory growth per hour and the verdict. Exits 1 when a goal is
// missed: memory flat once the monitor is capped, no event posted to the GUI thread waiting over
// 16 ms outside window opening (the wait as it stands), nothing malformed sent.
#include "framecheck.h"
#include "machineruler.h"
#include "pollwatch.h"
#include "runsampler.h"
#include "soakreport.h"
#include "soakstats.h"
#include "stallprober.h"
#include "stallwhere.h"

#include "app/app.h"
#include "app/appcontext.h"
#include "configedit/configw.h"
#include "gpo/gpow.h"
#include "midi/midilink.h"
#include "midi/portnames.h"
#include "midi/rtmidiservice.h"
#include "midiwindow/midiio.h"
#include "midiwindow/monitorlist.h"
#include "midiwindow/monitorrows.h"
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
constexpr int sampleMs = 10000;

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

struct Options {
    double minutes = 60;
    double maxGrowthMb = 1;
    QString definition;
};

// Reads the command line; false, with the reason printed, when a value is wrong.
bool readOptions(const App& app, Options& o) {
    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral(
        "Runs the panel against rx9sim on the JACK server and checks memory, stalls and framing."));
    options.addHelpOption();
    const QCommandLineOption minutesOption(QStringLiteral("minutes"),
                                           QStringLiteral("How long to run (default 60)."),
                                           QStringLiteral("minutes"), QStringLiteral("60"));
    const QCommandLineOption growthOption(
        QStringLiteral("max-growth"),
        QStringLiteral("Memory growth per hour allowed, in MB (default 1)."), QStringLiteral("MB"),
        QStringLiteral("1"));
    const QCommandLineOption definitionOption(
        QStringLiteral("definition"), QStringLiteral("The definition file to read."),
        QStringLiteral("file"), QStringLiteral(RX9_DEFINITION_DEFAULT));
    options.addOption(minutesOption);
    options.addOption(growthOption);
    options.addOption(definitionOption);
    options.process(app);
    bool ok = false;
    o.minutes = options.value(minutesOption).toDouble(&ok);
    if (!ok || o.minutes <= 0 || o.minutes > 7 * 24 * 60) {
        std::fprintf(stderr, "rx9soak: --minutes takes a positive number\n");
        return false;
    }
    o.maxGrowthMb = options.value(growthOption).toDouble(&ok);
    if (!ok || o.maxGrowthMb < 0) {
        std::fprintf(stderr, "rx9soak: --max-growth takes a number of MB\n");
        return false;
    }
    o.definition = options.value(definitionOption);
    return true;
}

// The preferences name the simulator's two ports, so the panel opens them at start.
bool writePreferences(const QTemporaryDir& prefs) {
    QFile ini(QDir(prefs.path()).filePath(QStringLiteral("rx-9.ini")));
    if (!prefs.isValid() || !ini.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "rx9soak: cannot write the preferences in a temporary folder\n");
        return false;
    }
    ini.write(QStringLiteral("minport\n%1\nmoutport\n%2\n")
                  .arg(displayName(simSource), displayName(simDestination))
                  .toUtf8());
    return true;
}

// Each step opens or closes one window the way its menu command or close button does.
std::vector<WindowStep> windowSteps(AppContext& ctx) {
    return {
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
}

// The monitor's two lists, as the samples read them.
struct Monitor {
    AppContext& ctx;
    std::size_t rows() const {
        return ctx.midi().ui().eListin->rowCount() + ctx.midi().ui().eListout->rowCount();
    }
    // The rows, and the views' index of them (the part of the views' rings in use: a ring
    // that has just doubled has not yet touched the new half).
    std::size_t bytes() const {
        const MonitorList& in = *ctx.midi().ui().eListin;
        const MonitorList& out = *ctx.midi().ui().eListout;
        return in.rows().bytesHeld() + out.rows().bytesHeld() + in.view().bytesInUse() +
               out.view().bytesInUse();
    }
    bool capped() const {
        const MonitorRows& in = ctx.midi().ui().eListin->rows();
        const MonitorRows& out = ctx.midi().ui().eListout->rows();
        return in.size() >= in.cap() && out.size() >= out.cap();
    }
};

// Takes a sample every sampleMs, prints its line and ends the event loop after the last one.
class Sampler {
public:
    Sampler(AppContext& ctx, StallProber& prober, MachineRuler& ruler, FrameCheck& check,
            RunTotals& totals, long long runStartNs, int sampleCount)
        : monitor{ctx}, ctx(ctx), prober(prober), ruler(ruler), check(check), totals(totals),
          runStartNs(runStartNs), sampleCount(sampleCount), intervalStart(machineTicks()),
          pollThen(PollWatch::mark()), pollThenNs(MachineRuler::nowNs()) {
        timer.setInterval(sampleMs);
        QObject::connect(&timer, &QTimer::timeout, [this] { sample(); });
    }
    void start() { timer.start(); }

private:
    void sample() {
        const StallProber::Interval iv = prober.take();
        soakstats::Sample s;
        s.seconds = static_cast<double>(MachineRuler::nowNs() - runStartNs) / 1e9;
        s.rssBytes = residentBytes();
        s.monitorBytes = static_cast<double>(monitor.bytes());
        s.monitorCapped = monitor.capped();
        totals.samples.push_back(s);
        totals.add(iv);
        SampleLine line{&totals.samples.back(),
                        monitor.rows(),
                        &iv,
                        ruler.takeWorstMs(),
                        0,
                        0,
                        check.messages(),
                        lastSent,
                        check.malformed(),
                        true};
        const CpuTicks ticks = machineTicks();
        line.idlePercent = idlePercent(intervalStart, ticks);
        intervalStart = ticks;
        // The share of the interval the GUI thread's loop sat in poll(), waiting for work.
        const long long nowNs = MachineRuler::nowNs();
        const soakstats::PollMark pollNow = PollWatch::mark();
        line.inPollPercent =
            100.0 * static_cast<double>(soakstats::inPollNs(pollThen, pollThenNs, pollNow, nowNs)) /
            static_cast<double>(std::max(1LL, nowNs - pollThenNs));
        pollThen = pollNow;
        pollThenNs = nowNs;
        if (line.sent == lastSent) ++totals.silentIntervals;
        line.portsOpen = ctx.midiPortsOpen();
        if (!line.portsOpen) ++totals.portsClosedIntervals;
        printSample(line);
        lastSent = line.sent;
        if (static_cast<int>(totals.samples.size()) >= sampleCount) QCoreApplication::exit(0);
    }

    Monitor monitor;
    AppContext& ctx;
    StallProber& prober;
    MachineRuler& ruler;
    FrameCheck& check;
    RunTotals& totals;
    const long long runStartNs;
    const int sampleCount;
    CpuTicks intervalStart;
    soakstats::PollMark pollThen;
    long long pollThenNs;
    std::uint64_t lastSent = 0;
    QTimer timer;
};

} // namespace

int main(int argc, char** argv) {
    qInstallMessageHandler(&quietOffscreen);
    App app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("rx9soak"));
    Options o;
    if (!readOptions(app, o)) return 2;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    CountedDialogs dialogs;
    dialogs::setHandler(&dialogs);
    QTemporaryDir prefs;
    if (!writePreferences(prefs)) return 2;

    AppContext ctx(std::make_unique<RtMidiService>(std::vector<RtMidi::Api>{RtMidi::UNIX_JACK}),
                   prefs.path(), o.definition);
    ctx.start();
    ctx.launcher().krun->click();
    ctx.midi().setLogPath(QDir(prefs.path()).filePath(QStringLiteral("midiio.txt")));
    ctx.ViewMidi();

    FrameCheck check;
    MachineRuler ruler;
    // Looks at the GUI thread in every wait over half the goal, so that one over it has a look.
    StallWhere where(StallProber::stallGoalMs / 2);
    RunSampler runSampler(static_cast<int>(gettid()));
    const long long samplesAtStart = runSampler.samplesSoFar();
    StallProber prober(where, ruler, runSampler);
    const long long guiRunAtStart = prober.gui().runNs;
    const bool pollWatched = PollWatch::install();
    const long long runStartNs = MachineRuler::nowNs();

    // The MIDI window is shown again after every step but its own, and the main window after
    // every step but its closing.
    const std::vector<WindowStep> steps = windowSteps(ctx);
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

    const CpuTicks runStart = machineTicks();
    RunTotals totals;
    Sampler sampler(ctx, prober, ruler, check, totals, runStartNs,
                    static_cast<int>(o.minutes * 60'000 / sampleMs + 0.5));
    printIntro(o.minutes, sampleMs, ruler.sleepers(), runStartNs, runSampler, pollWatched);
    prober.start();
    windows.start();
    sampler.start();
    app.exec();

    RunEnd end;
    end.totals = &totals;
    end.prober = &prober;
    end.ruler = &ruler;
    end.sampler = &runSampler;
    end.check = &check;
    end.runStartNs = runStartNs;
    // The first minute (or tenth of a short run) settles the heap, the caches and the windows.
    end.growth = soakstats::memoryGrowth(totals.samples, std::min(60.0, o.minutes * 6.0));
    const MonitorRows& received = ctx.midi().ui().eListin->rows();
    end.rowRate = totals.samples.empty()
                      ? 0
                      : static_cast<double>(ctx.midi().ui().eListin->rowCount()) /
                            totals.samples.back().seconds;
    end.rowCap = received.cap();
    end.sampledMs =
        static_cast<double>((runSampler.samplesSoFar() - samplesAtStart) * RunSampler::periodNs) /
        1e6;
    end.guiRunMs = static_cast<double>(prober.gui().runNs - guiRunAtStart) / 1e6;
    end.idlePercent = idlePercent(runStart, machineTicks());
    end.panelMessages = dialogs.count;
    printSummary(end);
    const std::vector<std::string> missed = missedGoals(end, o.maxGrowthMb);
    dialogs::setHandler(nullptr);
    if (missed.empty()) {
        std::printf("Every goal met.\n");
        return 0;
    }
    for (const std::string& m : missed)
        std::printf("GOAL MISSED: %s\n", m.c_str());
    return 1;
}
