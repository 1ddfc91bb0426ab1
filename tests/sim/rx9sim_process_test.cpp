// The rx9sim program's command line and exit statuses, run as a user runs it: options, usage
// errors, and MIDI systems that are not there.
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// finished is false when the program had to be killed. code is -1 when it did not exit normally.
struct SimRun {
    bool finished = false;
    int code = -1;
    QString out;
    QString err;
};

// Runs rx9sim with args, JACK pointed at a server name no server has. A program that does not end
// within ten seconds is killed and reported as not finished: none of these runs may serve.
SimRun runSim(const QStringList& args) {
    QProcess proc;
    auto env = QProcessEnvironment::systemEnvironment();
    // The process id makes the server name differ between test processes that run at the same
    // time.
    env.insert(QStringLiteral("JACK_DEFAULT_SERVER"),
               QStringLiteral("rx9-no-server-%1").arg(::getpid()));
    // JACK_NO_START_SERVER keeps libjack from launching a server of its own for the missing one.
    env.insert(QStringLiteral("JACK_NO_START_SERVER"), QStringLiteral("1"));
    proc.setProcessEnvironment(env);
    proc.start(QStringLiteral(RX9SIM_PATH), args);
    SimRun r;
    // Because of the && a program that failed to start is not waited on, and finished stays false.
    r.finished = proc.waitForStarted(10000) && proc.waitForFinished(10000);
    if (!r.finished) {
        proc.kill();
        proc.waitForFinished(5000);
    }
    // A killed or crashed program reports -1 here rather than an exit code.
    r.code = proc.exitStatus() == QProcess::NormalExit ? proc.exitCode() : -1;
    // The output is read after the program ended (or was killed), so everything it wrote is
    // available.
    r.out = QString::fromLocal8Bit(proc.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(proc.readAllStandardError());
    return r;
}

// The sequencer counts as present when /dev/snd/seq can be opened for both reading and writing.
bool alsaSequencerPresent() {
    return ::access("/dev/snd/seq", R_OK | W_OK) == 0;
}

// name becomes the test instance's name through the lambda at the end of INSTANTIATE_TEST_SUITE_P.
struct UsageCase {
    const char* name;
    QStringList args;
    const char* message; // on stderr
};

// gtest uses this to show a failing parameter as the command line that was run, rather than as raw
// bytes.
void PrintTo(const UsageCase& c, std::ostream* os) {
    *os << "rx9sim " << c.args.join(' ').toStdString();
}

class SimUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(SimUsage, ExitsTwoWithTheReasonAndServesNothing) {
    const auto& c = GetParam();
    const SimRun r = runSim(c.args);
    ASSERT_TRUE(r.finished) << c.args.join(' ').toStdString() << " did not end";
    EXPECT_EQ(r.code, 2) << r.err.toStdString();
    // The reason must be stderr's first line, with the usage text after it.
    EXPECT_TRUE(r.err.startsWith(QString::fromUtf8(c.message) + '\n')) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("usage: rx9sim")) << r.err.toStdString();
    // Empty stdout shows that nothing claimed to serve.
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
}

// The cases cover each option's value checks. In SpeedWithoutValue, --speed is the last argument.
// 0.5 and 101 lie just outside 1 to 100. nan is refused although it reads as a number. --api=jack
// shows that the equals form is an unknown option and not a value.
INSTANTIATE_TEST_SUITE_P(
    Options, SimUsage,
    ::testing::Values(
        UsageCase{"ApiWithoutValue", {"--api"}, "rx9sim: --api needs a value"},
        UsageCase{"SpeedWithoutValue", {"--stopped", "--speed"}, "rx9sim: --speed needs a value"},
        UsageCase{"NoiseWithoutValue", {"--noise"}, "rx9sim: --noise needs a value"},
        UsageCase{"UnknownApi",
                  {"--api", "midi"},
                  "rx9sim: unknown MIDI API \"midi\" (jack, alsa or default)"},
        UsageCase{
            "SpeedBelowOne", {"--speed", "0.5"}, "rx9sim: --speed takes a number from 1 to 100"},
        UsageCase{"SpeedAboveHundred",
                  {"--speed", "101"},
                  "rx9sim: --speed takes a number from 1 to 100"},
        UsageCase{
            "SpeedNotANumber", {"--speed", "2x"}, "rx9sim: --speed takes a number from 1 to 100"},
        UsageCase{
            "NoiseTooLarge", {"--noise", "0.95"}, "rx9sim: --noise takes a fraction from 0 to 0.9"},
        UsageCase{"NoiseNaN", {"--noise", "nan"}, "rx9sim: --noise takes a fraction from 0 to 0.9"},
        UsageCase{"ApiWithEquals", {"--api=jack"}, "rx9sim: unknown option \"--api=jack\""},
        UsageCase{"FaultWithoutTime",
                  {"--fault", "drop"},
                  "rx9sim: --fault: \"drop\" names no time: KIND[:VALUE]@SECONDS or "
                  "KIND[:VALUE]@random"},
        UsageCase{"UnknownFault",
                  {"--fault", "skip@1"},
                  "rx9sim: --fault: \"skip\" is no fault (drop, repeat, jump, stop, rate, jitter, "
                  "ppm)"},
        UsageCase{"SeedNotWhole",
                  {"--seed", "1.5"},
                  "rx9sim: --seed takes a whole number from 0 to 4294967295"},
        UsageCase{"UnknownOption", {"--verbose"}, "rx9sim: unknown option \"--verbose\""}),
    [](const ::testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.name); });

TEST(SimProgram, VersionIsTheProgramsVersion) {
    const SimRun r = runSim({"--version"});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.code, 0);
    // RX9_VERSION_TEXT is joined to the surrounding literals at compile time, so the whole stdout
    // must be exactly one line.
    EXPECT_EQ(r.out, QStringLiteral("rx9sim " RX9_VERSION_TEXT "\n"));
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
}

TEST(SimProgram, HelpShowsTheUsageAndExitsZero) {
    // Both spellings are checked. Here the usage goes to stdout with status 0, whereas usage
    // errors put it on stderr with status 2.
    for (const char* option : {"--help", "-h"}) {
        const SimRun r = runSim({option});
        ASSERT_TRUE(r.finished) << option;
        EXPECT_EQ(r.code, 0) << option;
        EXPECT_TRUE(r.out.startsWith("usage: rx9sim [--api jack|alsa|default]")) << option;
        EXPECT_TRUE(r.out.contains("--version")) << option;
    }
}

// Without a server rx9sim must not say it serves and then run on, doing nothing.
TEST(SimProgram, NoJackServerExitsOneAndSaysWhy) {
    const SimRun r = runSim({"--api", "jack", "--stopped"});
    // Ending within runSim's ten seconds is itself the check.
    ASSERT_TRUE(r.finished) << "rx9sim ran on without a JACK server: " << r.out.toStdString();
    // Status 1 is for MIDI ports that cannot be opened, apart from status 2 for usage errors.
    EXPECT_EQ(r.code, 1);
    EXPECT_FALSE(r.out.contains("serving")) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains("rx9sim: cannot open the MIDI ports\nrx9sim: Jack: "))
        << r.err.toStdString();
#if defined(RX9_WITH_JACK)
    // Only a build with JACK can name the server, which comes from the JACK_DEFAULT_SERVER value
    // runSim set.
    EXPECT_TRUE(
        r.err.contains(QStringLiteral("no JACK server answers (the \"rx9-no-server-%1\" server)\n")
                           .arg(::getpid())))
        << r.err.toStdString();
    // libjack's own complaints are kept off the terminal.
    EXPECT_EQ(r.err.count('\n'), 2) << r.err.toStdString();
#endif
}

TEST(SimProgram, DefaultWithNoMidiSystemNamesEachOneTried) {
    // With a sequencer present, the default would serve on ALSA, and this run would have nothing
    // to check.
    if (alsaSequencerPresent()) GTEST_SKIP() << "this machine has an ALSA sequencer";
    for (const QStringList& args : {QStringList{}, QStringList{"--api", "default"}}) {
        const SimRun r = runSim(args);
        ASSERT_TRUE(r.finished) << args.join(' ').toStdString();
        EXPECT_EQ(r.code, 1);
        EXPECT_FALSE(r.out.contains("serving"));
        // The leading newline makes each reason begin its own line of stderr.
        const auto alsa = r.err.indexOf("\nrx9sim: ALSA: no ALSA sequencer (/dev/snd/seq: ");
        const auto jack = r.err.indexOf("\nrx9sim: Jack: ");
        EXPECT_GE(alsa, 0) << r.err.toStdString();
        // The JACK reason must come after the ALSA one, matching the order in which the default
        // tries them.
        EXPECT_GT(jack, alsa) << "JACK is tried after ALSA: " << r.err.toStdString();
    }
}

} // namespace
