// rx9ctl watch through the program's own entry point, against the simulated unit in this
// process with faults planted in its time code while the watch runs.
#include "ctlrig.h"

#include "midi/inprocessmidiservice.h"
#include "midi/simulatedservice.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>

using ctltest::Result;
using ctltest::runCtl;

namespace {

// The variable exists only to make the call. Google Test takes ownership of the environment and
// sets it up before the first test, so every runCtl below has its QCoreApplication.
[[maybe_unused]] auto* const environment =
    ::testing::AddGlobalTestEnvironment(new ctltest::CoreEnvironment);

// Prepends --simulate. runCtl is called here without a separate simulated service, so the program
// is lent the fixture's service either way; the flag only changes which path the program takes.
QStringList sim(QStringList args) {
    return QStringList{QStringLiteral("--simulate")} + args;
}

// Parses each non-empty line as its own JSON document. A line that fails is a non-fatal failure
// naming the line, and its empty object is still appended, so indexes keep matching output lines.
QList<QJsonObject> jsonLines(const QString& text) {
    QList<QJsonObject> objects;
    for (const QString& line : text.split('\n', Qt::SkipEmptyParts)) {
        QJsonParseError e;
        const QJsonDocument d = QJsonDocument::fromJson(line.toUtf8(), &e);
        EXPECT_EQ(e.error, QJsonParseError::NoError) << line.toStdString();
        objects << d.object();
    }
    return objects;
}

// The unit reference is bound from service, so service must stay declared before it. dir gives
// each test its own folder for log files.
class CtlWatch : public ::testing::Test {
protected:
    SimulatedMidiService service;
    SimUnit& unit = service.unit();
    QTemporaryDir dir;
};

TEST_F(CtlWatch, JsonEventsTheLogAndExitFiveOnAFailOnKind) {
    const QString log = dir.filePath("watch.jsonl");
    // The timer can only fire while the watch processes Qt events, so the hundred-frame jump lands
    // about 0.8 s into the 2 s watch.
    QTimer::singleShot(800, [this] { unit.jumpFrames(100); });
    const Result r = runCtl(sim({"watch", "--seconds", "2", "--json", "--log", log, "--fail-on",
                                 "jump,repeat,sequence,stopped"}),
                            service);
    // jump is in the --fail-on list, so seeing one turns the exit into the difference code rather
    // than ok.
    EXPECT_EQ(r.code, ctl::exitDifference) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("The watch saw jump (--fail-on).")) << r.err.toStdString();

    const QList<QJsonObject> lines = jsonLines(r.out);
    // Exactly three lines: the start, the planted jump and the closing summary; any extra event
    // means the simulator's time code was not clean.
    ASSERT_EQ(lines.size(), 3) << r.out.toStdString();
    EXPECT_EQ(lines[0]["kind"].toString(), "started");
    const QJsonObject jump = lines[1];
    EXPECT_EQ(jump["kind"].toString(), "jump");
    for (const char* field : {"time", "mono", "kind", "timecode", "rate", "from", "to", "frames"})
        EXPECT_TRUE(jump.contains(field)) << field;
    EXPECT_EQ(jump["rate"].toString(), "25");
    // From the last position to the next but one, and a hundred frames on.
    EXPECT_EQ(jump["frames"].toInt(), 102);
    // The event is stamped with the position it jumped to, so its timecode equals its "to" field.
    EXPECT_EQ(jump["to"].toString(), jump["timecode"].toString());
    // Only a date, a clock time and milliseconds are anchored at the start; whatever follows the
    // milliseconds is not checked.
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}")
                    .match(jump["time"].toString())
                    .hasMatch());
    const QJsonObject summary = lines[2];
    EXPECT_EQ(summary["kind"].toString(), "summary");
    EXPECT_EQ(summary["counts"].toObject()["jump"].toInt(), 1);
    // At 25 fps the nominal quarter-frame interval is 10 ms, so 2 s holds about 200 intervals and
    // about 25 full positions at one per eight quarter frames; the bounds leave room for start-up.
    EXPECT_GT(summary["positions"].toInt(), 15);
    EXPECT_TRUE(summary["running"].toBool());
    // Running and stopped time together cover the watch's length, give or take half a second.
    EXPECT_NEAR(summary["runningS"].toDouble() + summary["stoppedS"].toDouble(), 2.0, 0.5);
    EXPECT_GT(summary["interval"].toObject()["count"].toInt(), 100);

    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The log holds exactly what went to standard output.
    EXPECT_EQ(QString::fromUtf8(f.readAll()), r.out);
}

TEST_F(CtlWatch, ReadableLinesAndTheStatisticsOfACleanRun) {
    const Result r =
        runCtl(sim({"watch", "--seconds", "1", "--fail-on", "jump,sequence"}), service);
    EXPECT_EQ(r.code, ctl::exitOk) << r.err.toStdString();
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    // One started event, then five summary lines. With no --json the summary is readable text.
    ASSERT_EQ(lines.size(), 6) << r.out.toStdString();
    EXPECT_TRUE(QRegularExpression(
                    "^\\d\\d:\\d\\d:\\d\\d\\.\\d{3} started  \\d\\d:\\d\\d:\\d\\d:\\d\\d 25$")
                    .match(lines[0])
                    .hasMatch())
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("positions: ")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith(" at 25 fps, running"));
    EXPECT_EQ(lines[2], "events: started 1, stopped 0, jump 0, repeat 0, sequence 0, rate 0, "
                        "located 0, drift 0, link 0");
    EXPECT_TRUE(lines[3].startsWith("quarter-frame interval against nominal 10000.0 us: median "));
    // A dash stands where no drift figure was produced in a one-second run.
    EXPECT_EQ(lines[4], "drift: last 60 s -, whole run -");
    EXPECT_TRUE(lines[5].startsWith("running 0:00:0")) << lines[5].toStdString();
}

TEST_F(CtlWatch, AStopSignalEndsItWithTheSummaryAndAStoppedStreamFails) {
    QTimer::singleShot(500, [this] { unit.setGeneratorRunning(false); });
    ctl::Environment env;
    const auto start = std::chrono::steady_clock::now();
    // No --seconds is given, so this stop callback is the only thing that ends the watch, after
    // 1.2 s.
    env.stop = [start] {
        return std::chrono::steady_clock::now() - start > std::chrono::milliseconds(1200);
    };
    const Result r =
        runCtl(sim({"watch", "--json", "--fail-on", "stopped", "--stop-ms", "300"}), service, env);
    EXPECT_EQ(r.code, ctl::exitDifference) << r.err.toStdString();
    const QList<QJsonObject> lines = jsonLines(r.out);
    ASSERT_EQ(lines.size(), 3) << r.out.toStdString();
    EXPECT_EQ(lines[1]["kind"].toString(), "stopped");
    EXPECT_TRUE(lines[1].contains("last") && lines[1].contains("lastMono"));
    // Stopped 300 ms after the last quarter frame.
    EXPECT_GE(lines[1]["mono"].toInteger() - lines[1]["lastMono"].toInteger(), 300'000'000);
    EXPECT_EQ(lines[2]["kind"].toString(), "summary");
    EXPECT_FALSE(lines[2]["running"].toBool());
}

TEST_F(CtlWatch, NoTimeCodeAtAllExitsThree) {
    // The generator is off before the watch starts, so no quarter frame ever arrives and the
    // summary reports zero positions.
    unit.setGeneratorRunning(false);
    const Result r = runCtl(sim({"watch", "--seconds", "1"}), service);
    EXPECT_EQ(r.code, ctl::exitNoAnswer);
    EXPECT_TRUE(r.err.contains("No time code arrived.")) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("positions: 0, last none at - fps, stopped\n"))
        << r.out.toStdString();
}

TEST_F(CtlWatch, ALogThatCannotBeWrittenExitsFourBeforeWatching) {
    // The log path names an existing directory, which cannot be opened as a file. The empty output
    // shows the check comes before any watching.
    const Result r = runCtl(sim({"watch", "--seconds", "1", "--log", dir.path()}), service);
    EXPECT_EQ(r.code, ctl::exitBadFile);
    EXPECT_TRUE(r.err.contains("Cannot write the log")) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
}

TEST(CtlWatchUsage, BadOptionsExitOne) {
    // A plain in-process service is enough: every case fails in parsing or usage before any time
    // code is needed.
    InProcessMidiService service;
    const std::pair<QStringList, const char*> cases[] = {
        {{"watch", "--fail-on", "jump,skip"}, "--fail-on: \"skip\" is no kind of event"},
        {{"watch", "--fail-on", ","}, "--fail-on takes a comma-separated list of kinds"},
        {{"watch", "--stop-ms", "0"}, "--stop-ms takes a whole number of milliseconds"},
        {{"watch", "--drift-ppm", "-5"}, "--drift-ppm takes a number of ppm above 0"},
        {{"watch", "now"}, "Wrong number of arguments for rx9ctl watch"},
        {{"mtc", "--log", "x"}, "rx9ctl mtc takes no --log"},
    };
    for (const auto& [args, message] : cases) {
        const Result r = runCtl(args, service);
        EXPECT_EQ(r.code, ctl::exitUsage) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(message)) << r.err.toStdString();
    }
    const Result help = runCtl({"watch", "--help"}, service);
    EXPECT_TRUE(help.out.startsWith("Usage: rx9ctl watch")) << help.out.toStdString();
    EXPECT_TRUE(runCtl({"--help"}, service).out.contains("  watch [--seconds N]"));
    // The parser is checked directly: the list is split at commas, and --drift-ppm keeps a
    // fraction.
    const auto p = ctl::parseCommandLine({"watch", "--fail-on", "jump,stopped", "--stop-ms", "250",
                                          "--drift-ppm", "50.5", "--log", "a.jsonl"});
    ASSERT_EQ(p.kind, ctl::Parsed::Kind::run);
    EXPECT_EQ(p.invocation.failOn, (QStringList{"jump", "stopped"}));
    EXPECT_EQ(p.invocation.stopMs, 250);
    EXPECT_EQ(p.invocation.driftPpm, 50.5);
    EXPECT_EQ(p.invocation.logFile, "a.jsonl");
}

} // namespace
