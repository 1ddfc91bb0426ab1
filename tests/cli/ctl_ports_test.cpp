// rx9ctl's ports through its own entry point: a missing port, a silent unit, an interrupted wait,
// the panel's simulated unit remembered; and the program itself ended by a signal.
#include "ctlrig.h"

#include "midi/inprocessmidiservice.h"
#include "midi/simulatedservice.h"
#include "settings/config.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <csignal>

using ctltest::Result;
using ctltest::runCtl;

namespace {

// A missing input port stops the run before anything is sent, so the existing destination receives
// no message even though the output name is valid.
TEST(CtlPorts, NoSuchPortExitsTwo) {
    InProcessMidiService service;
    service.addSource({"Some", "Port", "", false});
    service.addDestination({"Some", "Port", "", false});
    // Only the input name is wrong here; the output "Some:Port" exists, so the input check alone
    // is what ends the run.
    const Result r = runCtl({"--in", "Other:Port", "--out", "Some:Port", "status"}, service);
    EXPECT_EQ(r.code, ctl::exitNoPort);
    EXPECT_TRUE(r.err.contains("No such input port: Other:Port (see rx9ctl ports)"));
    EXPECT_TRUE(service.destination(0).received.empty());
}

TEST(CtlPorts, ASilentUnitExitsThree) {
    InProcessMidiService service;
    service.addSource({"Quiet", "Unit", "", false});
    service.addDestination({"Quiet", "Unit", "", false});
    ctl::Environment env;
    // A 100 ms reply timeout keeps the silent-unit cases quick; nothing in this test answers on
    // the unit's source.
    env.replyTimeoutMs = 100;
    // RX9_EXAMPLES_DIR is a string literal pasted before the file name, so the path points into
    // the examples folder.
    const QString file = QStringLiteral(RX9_EXAMPLES_DIR "/example.rx9setup");
    const struct {
        QStringList args;
        const char* message;
    } cases[] = {
        {{"status"}, "The unit did not answer in time for items"},
        {{"config", "get", "2"}, "The unit did not answer in time for item 2.\n"},
        {{"config", "get", "2", "15"}, "The unit did not answer in time for items 2, 15.\n"},
        {{"config", "set", "2", "1"}, "The unit did not answer in time for item 2.\n"},
        {{"config", "save", "/nonexistent/x.rx9setup"}, "Nothing was saved."},
        {{"config", "diff", file}, "Nothing was sent."},
        {{"genrst", "01:00:00:00"}, "did not report its generator-reset time"},
        {{"gpo", "out", "3"}, "did not report its outputs"},
        {{"gpo", "write", QStringLiteral(RX9_EXAMPLES_DIR "/example.qvt")},
         "The unit did not answer in time: it did not report the configuration back and "
         "reported 0 of 7 events back.\n"},
        {{"rtc", "set"}, "The unit did not answer in time; its clock was not set.\n"},
        {{"mtc", "--seconds", "1"}, "No time code arrived."},
    };
    // All cases share one service. The expected text is matched as a substring, and the joined
    // arguments label the failing case.
    for (const auto& c : cases) {
        const Result r =
            runCtl(QStringList{"--in", "Quiet:Unit", "--out", "Quiet:Unit"} + c.args, service, env);
        EXPECT_EQ(r.code, ctl::exitNoAnswer) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }
    // rtc set asked and, unanswered, set nothing.
    const Result rtc =
        runCtl({"--in", "Quiet:Unit", "--out", "Quiet:Unit", "rtc", "set"}, service, env);
    // Byte 3 of every message from the last run is compared with 0x0F, which the test's own
    // failure text treats as a clock message; none may have gone out after the unanswered query.
    for (const auto& m : ctltest::LentService::sent)
        EXPECT_NE(m.at(3), 0x0F) << "a clock message went out";
    EXPECT_FALSE(rtc.err.contains("Set the unit's clock"));
    // Commands the unit does not answer succeed once the message has left.
    const Result r = runCtl({"--in", "Quiet:Unit", "--out", "Quiet:Unit", "locate", "01:00:00:00"},
                            service, env);
    EXPECT_EQ(r.code, ctl::exitOk);
}

// Ctrl-C or SIGTERM while a command waits for the unit ends it at once with 130, and no message
// blames the unit.
TEST(CtlPorts, AnInterruptedWaitExitsWith130) {
    InProcessMidiService service;
    service.addSource({"Quiet", "Unit", "", false});
    service.addDestination({"Quiet", "Unit", "", false});
    const QString setup = QStringLiteral(RX9_EXAMPLES_DIR "/example.rx9setup");
    const QString gpo = QStringLiteral(RX9_EXAMPLES_DIR "/example.qvt");
    const QStringList commands[] = {
        {"status"},
        {"config", "get", "2"},
        {"config", "set", "2", "1"},
        {"config", "diff", setup},
        {"config", "save", "/nonexistent/x.rx9setup"},
        {"genrst", "01:00:00:00"},
        {"rtc", "set"},
        {"gpo", "out", "3"},
        {"gpo", "write", gpo},
    };
    for (const auto& args : commands) {
        ctl::Environment env;
        // The 20-second reply timeout is far longer than the 100 ms after which stop() turns true,
        // so only the stop can end the wait; the 3-second bound below shows it ended promptly.
        env.replyTimeoutMs = 20000;
        const auto start = std::chrono::steady_clock::now();
        // The lambda captures start by value, so each command's 100 ms is counted from its own
        // iteration.
        env.stop = [start] {
            return std::chrono::steady_clock::now() - start > std::chrono::milliseconds(100);
        };
        const Result r =
            runCtl(QStringList{"--in", "Quiet:Unit", "--out", "Quiet:Unit"} + args, service, env);
        EXPECT_EQ(r.code, ctl::exitInterrupted) << args.join(' ').toStdString();
        // Compared exactly: stderr holds only this one line, so no timeout message blames the unit
        // after the interruption.
        EXPECT_EQ(r.err, "rx9ctl: Interrupted while waiting for the unit.\n")
            << args.join(' ').toStdString();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    }
}

// After a run of rx9panel --simulate the panel remembers its own simulated unit's ports, which
// only the panel can reach: rx9ctl says so and points to --simulate.
TEST(CtlPorts, TheSimulatedUnitsPortIsNamedAsSuch) {
    InProcessMidiService service;
    service.addSource({"Some", "Port", "", false});
    service.addDestination({"Some", "Port", "", false});
    // Handed to runCtl, but the run does not ask for --simulate; the expected "No such input port"
    // shows the simulator's name is not among the ports searched.
    SimulatedMidiService simulated;
    QTemporaryDir dir;
    // config writes rx-9.ini into the temporary folder, and preferencesFile below points the run
    // at that file.
    config prefs(dir.path());
    prefs.initconfig("rx-9");
    prefs.putconfig(QStringLiteral("minport"), QStringLiteral("RX-9 Simulator:RX-9 Simulator"));
    prefs.putconfig(QStringLiteral("moutport"), QStringLiteral("RX-9 Simulator:RX-9 Simulator"));
    ctl::Environment env;
    env.preferencesFile = prefs.filename();
    // With no --in or --out, both ports come from the minport and moutport entries; the input is
    // checked first, so the message names the input.
    Result r = runCtl({"status"}, service, env, &simulated);
    EXPECT_EQ(r.code, ctl::exitNoPort);
    EXPECT_EQ(r.err, "rx9ctl: No such input port: RX-9 Simulator:RX-9 Simulator. The panel "
                     "remembers it in rx-9.ini, but it is the panel's own simulated unit, which "
                     "only the panel itself can reach. Use rx9ctl --simulate to talk to a "
                     "simulated unit, or give --in and --out (see rx9ctl ports).\n");
    // The remembered-port check fails before any message is sent.
    EXPECT_TRUE(ctltest::LentService::sent.empty());

    // The lower-case output name is still recognised as the simulator's port, so that match
    // ignores letter case; the input "Some:Port" exists, so the output is what fails.
    r = runCtl({"--in", "Some:Port", "--out", "rx-9 simulator:rx-9 simulator", "status"}, service,
               env, &simulated);
    EXPECT_EQ(r.code, ctl::exitNoPort);
    EXPECT_TRUE(r.err.contains("No such output port: rx-9 simulator:rx-9 simulator. It is the "
                               "panel's own simulated unit"))
        << r.err.toStdString();

    // Any other missing port keeps the plain message.
    r = runCtl({"--in", "Gone:Port", "--out", "Some:Port", "status"}, service, env, &simulated);
    // An unknown name that is not the simulator's gets the plain message, with no mention of
    // rx-9.ini or --simulate.
    EXPECT_EQ(r.err, "rx9ctl: No such input port: Gone:Port (see rx9ctl ports).\n");
}

} // namespace

#ifdef Q_OS_UNIX
namespace {

// The program itself: Ctrl-C (SIGINT) and SIGTERM end mtc and monitor with their summary.
TEST(CtlProgram, ASignalEndsMtcAndMonitorWithTheSummary) {
    const struct {
        const char* command;
        int signal;
        const char* summary;
    } cases[] = {
        {"mtc", SIGINT, "positions: "},
        {"monitor", SIGTERM, "lines in: "},
    };
    for (const auto& c : cases) {
        QProcess p;
        // RX9CTL_PATH is the built program; --simulate gives it its own simulated unit, so no real
        // port is needed.
        p.start(QStringLiteral(RX9CTL_PATH), {"--simulate", c.command});
        ASSERT_TRUE(p.waitForStarted());
        // Let it run until the first line shows it is live.
        for (int i = 0; i < 100 && !p.canReadLine(); ++i)
            p.waitForReadyRead(50);
        ::kill(static_cast<pid_t>(p.processId()), c.signal);
        // The loop above gives the program up to 100 × 50 ms = 5 s to print its first line before
        // the signal; this allows 5 s more for it to exit.
        ASSERT_TRUE(p.waitForFinished(5000)) << c.command;
        // A normal exit with code 0 shows the signal was handled and the command closed as usual,
        // rather than the process being killed by it.
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
        const QStringList lines =
            QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        // More than one line means at least one live line came before the summary, which must be
        // the last line.
        ASSERT_GT(lines.size(), 1) << c.command;
        EXPECT_TRUE(lines.back().startsWith(c.summary)) << lines.back().toStdString();
    }
}

} // namespace
#endif
