// rx9ctl's commands through its own entry point against the simulated unit in this process;
// bad arguments, bad files, missing ports and a silent unit with their exit codes.
#include "ctlrig.h"

#include "files/setupfile.h"
#include "midi/inprocessmidiservice.h"
#include "midi/simulatedservice.h"
#include "settings/config.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <chrono>

using ctltest::Result;
using ctltest::runCtl;

namespace {

// Registered at namespace scope, the shared environment is set up once before this binary's tests;
// gtest takes ownership of it, and [[maybe_unused]] keeps the unread pointer from drawing a
// warning.
[[maybe_unused]] auto* const environment =
    ::testing::AddGlobalTestEnvironment(new ctltest::CoreEnvironment);

const QString examples = QStringLiteral(RX9_EXAMPLES_DIR);

// Prepends --simulate so the run talks to the fixture's simulated unit.
QStringList sim(QStringList args) {
    return QStringList{QStringLiteral("--simulate")} + args;
}

// Each test gets a fresh simulated service and unit, and a temporary folder that is removed with
// the fixture.
class CtlSimulated : public ::testing::Test {
protected:
    SimulatedMidiService service;
    // service is declared before unit, so it is constructed first and unit can bind to its unit;
    // reversing these members would bind the reference to an object not yet built.
    SimUnit& unit = service.unit();
    QTemporaryDir dir;

    QString path(const QString& name) const { return dir.filePath(name); }
    // Writes the text into the temporary folder, replacing any file of that name; a failed
    // ASSERT_TRUE leaves only this helper, and the calling test carries on.
    void write(const QString& name, const QByteArray& text) {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
};

// ---- the command line ----

struct UsageCase {
    QStringList args;
    const char* message;
};

// Every case must be refused while the arguments are checked: exitUsage, a message on stderr,
// nothing on stdout and no MIDI message sent.
TEST(CtlUsage, BadArgumentsExitOneWithAMessageAndSendNothing) {
    InProcessMidiService service;
    // Among the timecodes, hours of 24, a one-digit hour, frames of 30, a trailing newline and
    // non-ASCII digits are each refused; in the send cases, 80 is a status byte inside a
    // system-exclusive message, and 90 40 is a note-on one data byte short.
    const UsageCase cases[] = {
        {{}, "No command given"},
        {{"frobnicate"}, "Unknown command \"frobnicate\""},
        {{"config"}, "needs a sub-command"},
        {{"config", "fetch"}, "Unknown command \"config fetch\""},
        {{"status", "--bogus"}, "Unknown option --bogus"},
        {{"status", "--raw"}, "rx9ctl status takes no --raw"},
        {{"locate"}, "Wrong number of arguments"},
        {{"locate", "24:00:00:00"}, "is not a timecode"},
        {{"locate", "1:00:00:00"}, "is not a timecode"},
        {{"genrst", "01:00:00:30"}, "is not a timecode"},
        {{"genrst", "10:00:00:00\n"}, "is not a timecode"},
        {{"locate", "\u0661\u0660:00:00:00"}, "is not a timecode"},
        {{"key", "sideways"}, "is not a key"},
        {{"gpo", "out", "128"}, "is not an output pattern"},
        {{"gpo", "out", "0b12"}, "is not an output pattern"},
        {{"config", "set", "2"}, "Wrong number of arguments"},
        {{"config", "set", "2", "200"}, "is not a value 0-127"},
        {{"config", "get", "x"}, "is not an item number"},
        {{"mtc", "--seconds", "0"}, "--seconds takes a whole number"},
        {{"mtc", "--seconds"}, "--seconds needs a value"},
        {{"rtc", "set", "--time", "yesterday"}, "--time takes an ISO-8601"},
        {{"rtc", "set", "--time", "1999-01-01T00:00:00"}, "years 2000 to 2099"},
        {{"--simulate", "--in", "x", "status"}, "--simulate takes no --in or --out"},
        {{"--in", "a", "--in", "b", "status"}, "--in is given twice"},
        {{"send"}, "needs the message's bytes"},
        {{"send", ""}, "needs the message's bytes"},
        {{"send", " ", ""}, "needs the message's bytes"},
        {{"--simulate", "send", "F0", "7E", "GG", "F7"}, "\"GG\" is not a hexadecimal byte"},
        {{"--simulate", "send", "F0", "7E", "80", "F7"}, "do not form one complete MIDI message"},
        {{"--simulate", "send", "90", "40"}, "do not form one complete MIDI message"},
        {{"monitor", "--only", "time-code,polls"}, "--only: \"polls\" is not a kind"},
        {{"monitor", "--hide", "Clock"}, "--hide: \"Clock\" is not a kind; the kinds are"},
        {{"monitor", "--raw", "--csv"}, "it takes no --only, --hide or --csv"},
        {{"monitor", "--hide", "clock", "--raw"}, "it takes no --only, --hide or --csv"},
        {{"monitor", "--syx", ""}, "--syx needs a file name"},
        {{"status", "--csv"}, "rx9ctl status takes no --csv"},
        {{"mtc", "--only", "clock"}, "rx9ctl mtc takes no --only"},
    };
    for (const auto& c : cases) {
        const Result r = runCtl(c.args, service);
        EXPECT_EQ(r.code, ctl::exitUsage) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message)))
            << c.args.join(' ').toStdString() << ": " << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        // This check depends on sent holding only the latest run's messages.
        EXPECT_TRUE(ctltest::LentService::sent.empty()) << c.args.join(' ').toStdString();
    }
}

TEST(CtlUsage, EveryCommandHasHelp) {
    InProcessMidiService service;
    const QStringList commands{"ports", "status", "locate",  "key",  "genrst", "rtc",
                               "gpo",   "config", "mtc",     "monitor", "send", "watch",
                               "serve"};
    for (const QString& c : commands) {
        // Help is accepted before or after the command name, and either order prints that
        // command's own usage.
        for (const QStringList& args : {QStringList{c, "--help"}, QStringList{"--help", c}}) {
            const Result r = runCtl(args, service);
            EXPECT_EQ(r.code, ctl::exitOk);
            EXPECT_TRUE(r.out.startsWith("Usage: rx9ctl " + c)) << r.out.toStdString();
            // Whatever the shell prints next starts on a line of its own.
            EXPECT_TRUE(r.out.endsWith('\n')) << c.toStdString();
        }
    }
    // The overall help and the help of sub-commands also end with a newline.
    for (const QStringList& args : {QStringList{"--help"}, QStringList{"gpo", "write", "--help"},
                                    QStringList{"config", "diff", "--help"}})
        EXPECT_TRUE(runCtl(args, service).out.endsWith('\n')) << args.join(' ').toStdString();
    const Result r = runCtl({"config", "save", "--help"}, service);
    EXPECT_TRUE(r.out.contains("config save FILE"));
    const Result all = runCtl({"--help"}, service);
    // The overall help lists the exit codes in order, starting with success, usage and no such
    // port.
    EXPECT_TRUE(all.out.contains("Exit codes: 0 success, 1 usage, 2 no such port"));
}

TEST(CtlUsage, VersionIsTheProjectsAsThePanelPrintsIt) {
    InProcessMidiService service;
    // --version is honoured even after a command, and no message is sent.
    for (const QStringList& args : {QStringList{"--version"}, QStringList{"status", "--version"}}) {
        const Result r = runCtl(args, service);
        EXPECT_EQ(r.code, ctl::exitOk);
        // RX9_PROJECT_VERSION is a string literal joined at compile time between "rx9ctl " and the
        // newline.
        EXPECT_EQ(r.out, "rx9ctl " RX9_PROJECT_VERSION "\n");
        EXPECT_TRUE(ctltest::LentService::sent.empty());
    }
}

TEST(CtlUsage, ParsedInvocationCarriesTheArguments) {
    // --out=C:D shows that the option=value form is accepted alongside separate words.
    auto p =
        ctl::parseCommandLine({"--in", "A:B", "--out=C:D", "monitor", "--raw", "--seconds", "5"});
    ASSERT_EQ(p.kind, ctl::Parsed::Kind::run);
    EXPECT_EQ(p.invocation.command, ctl::Command::monitor);
    EXPECT_EQ(p.invocation.in, "A:B");
    EXPECT_EQ(p.invocation.out, "C:D");
    EXPECT_TRUE(p.invocation.raw);
    EXPECT_EQ(p.invocation.seconds, 5);
    p = ctl::parseCommandLine(
        {"monitor", "--only", "time-code, in", "--hide=display", "--csv", "--syx", "x.syx"});
    ASSERT_EQ(p.kind, ctl::Parsed::Kind::run);
    ASSERT_TRUE(p.invocation.only);
    EXPECT_EQ(p.invocation.only->kinds, monitor::kindsOf(monitor::Group::timeCode));
    EXPECT_TRUE(p.invocation.only->in);
    EXPECT_FALSE(p.invocation.only->out);
    EXPECT_EQ(p.invocation.hide.kinds, monitor::kindsOf(monitor::Group::display));
    EXPECT_TRUE(p.invocation.csv);
    EXPECT_EQ(p.invocation.syxFile, "x.syx");
    // Hex and binary prefixes both parse: 0x45 gives 69, and 0b101 gives 5.
    p = ctl::parseCommandLine({"gpo", "out", "0x45"});
    EXPECT_EQ(p.invocation.bits, 0x45);
    p = ctl::parseCommandLine({"gpo", "out", "0b101"});
    EXPECT_EQ(p.invocation.bits, 5);
    // Key names are matched regardless of case: "DOWN" gives Key::down.
    p = ctl::parseCommandLine({"key", "DOWN"});
    EXPECT_EQ(p.invocation.key, unitcmd::Key::down);
}

// ---- ports ----

TEST_F(CtlSimulated, PortsListsByThePanelsNames) {
    // The simulator appears once under inputs and once under outputs, by the "client:port" name
    // the panel uses.
    Result r = runCtl(sim({"ports"}), service);
    EXPECT_EQ(r.code, ctl::exitOk);
    EXPECT_EQ(r.out, "inputs:\n  RX-9 Simulator:RX-9 Simulator\noutputs:\n  RX-9 Simulator:RX-9 "
                     "Simulator\n");
    r = runCtl(sim({"ports", "--json"}), service);
    // --json gives an object whose inputs and outputs arrays hold the same names.
    const auto doc = QJsonDocument::fromJson(r.out.toUtf8()).object();
    EXPECT_EQ(doc["inputs"].toArray().at(0).toString(), "RX-9 Simulator:RX-9 Simulator");
    EXPECT_EQ(doc["outputs"].toArray().size(), 1);
}

// ---- status ----

TEST_F(CtlSimulated, StatusShowsTheUnitDecoded) {
    // Item 2 set to 3 appears below as "Frame Rate = 3 (SMPTE Non Drop)": each item line shows
    // number, caption, value and the value's caption.
    unit.setItem(2, 3);
    const Result r = runCtl(sim({"status"}), service);
    ASSERT_EQ(r.code, ctl::exitOk) << r.err.toStdString();
    EXPECT_TRUE(
        r.out.contains("revision: Core 02.10 Build 00.2A HW 01.00, Main 01.05 Build 00.13\n"));
    EXPECT_TRUE(r.out.contains("mode: 4 Generator\n"));
    EXPECT_TRUE(r.out.contains("DISPLAY LEDs: SELECTED\n")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("STANDARD LEDs: SMPE\n")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("user configuration: Config 1\n")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("real-time clock: fitted\n"));
    EXPECT_TRUE(r.out.contains("generator reset: 01:00:00:00\n"));
    EXPECT_TRUE(r.out.contains("  2 Frame Rate = 3 (SMPTE Non Drop)\n")) << r.out.toStdString();
    // Item 12 holds 0 but shows "(1)"; the round-trip test below shows a brightness of 7 as 8, so
    // this caption is one more than the value.
    EXPECT_TRUE(r.out.contains("  12 Display Brightness = 0 (1)\n"));
    // A timecode display: two digits, a colon, ...
    EXPECT_TRUE(
        QRegularExpression("display: \\d\\d:\\d\\d:\\d\\d:\\d\\d\n").match(r.out).hasMatch());
}

TEST_F(CtlSimulated, StatusAsJson) {
    // Mode 6 is reported as "RTC", and user configuration 2 is named "Config 3": the names count
    // from one while the index counts from zero.
    unit.setDisplayMode(6);
    unit.selectUserConfig(2);
    const Result r = runCtl(sim({"status", "--json"}), service);
    ASSERT_EQ(r.code, ctl::exitOk) << r.err.toStdString();
    QJsonParseError e;
    const auto o = QJsonDocument::fromJson(r.out.toUtf8(), &e).object();
    ASSERT_EQ(e.error, QJsonParseError::NoError);
    EXPECT_EQ(o["mode"].toInt(), 6);
    EXPECT_EQ(o["modeName"].toString(), "RTC");
    EXPECT_EQ(o["generatorReset"].toString(), "01:00:00:00");
    EXPECT_TRUE(o["rtcFitted"].toBool());
    EXPECT_EQ(o["userConfiguration"].toInt(), 2);
    EXPECT_EQ(o["userConfigurationName"].toString(), "Config 3");
    const auto items = o["configuration"].toArray();
    ASSERT_FALSE(items.isEmpty());
    bool found = false;
    // Scans every configuration entry; item 2 keeps its default here, captioned "PAL 25".
    for (const auto& i : items)
        if (i.toObject()["item"].toInt() == 2) {
            found = true;
            EXPECT_EQ(i.toObject()["caption"].toString(), "Frame Rate");
            EXPECT_EQ(i.toObject()["valueCaption"].toString(), "PAL 25");
        }
    EXPECT_TRUE(found);
}

// ---- commands that change the unit ----

TEST_F(CtlSimulated, LocateKeyGenrstAndClockReachTheUnit) {
    // The locate message is compared byte for byte, and the simulated generator then reports hour
    // 10.
    Result r = runCtl(sim({"locate", "10:20:30:12"}), service);
    EXPECT_EQ(r.code, ctl::exitOk) << r.err.toStdString();
    EXPECT_EQ(ctltest::LentService::sent.back(),
              (std::vector<std::uint8_t>{0xF0, 0x7F, 0x7F, 0x06, 0x44, 0x06, 0x01, 0x2A, 0x14, 0x1E,
                                         0x0C, 0x00, 0xF7}));
    EXPECT_EQ(unit.generator().position().hours, 10);

    const int mode = unit.displayMode();
    r = runCtl(sim({"key", "up"}), service);
    EXPECT_EQ(r.code, ctl::exitOk);
    // key up steps the display mode by one, wrapping to 0 after the last of displayModeCount
    // modes; key down steps back to the start.
    EXPECT_EQ(unit.displayMode(), (mode + 1) % SimUnit::displayModeCount);
    r = runCtl(sim({"key", "down"}), service);
    EXPECT_EQ(unit.displayMode(), mode);

    // genrst echoes the new reset time on stdout, and the unit stores it.
    r = runCtl(sim({"genrst", "02:03:04:05"}), service);
    EXPECT_EQ(r.code, ctl::exitOk) << r.err.toStdString();
    EXPECT_EQ(r.out, "generator reset: 02:03:04:05\n");
    EXPECT_EQ(unit.generatorReset(), (SimTimecode{2, 3, 4, 5}));

    // --time gives an explicit moment. The message is compared byte for byte, the unit then holds
    // year 13 (two digits) and day of week 6, and stderr confirms the time that was set.
    r = runCtl(sim({"rtc", "set", "--time", "2013-06-21T14:05:09"}), service);
    EXPECT_EQ(r.code, ctl::exitOk);
    EXPECT_EQ(ctltest::LentService::sent.back(),
              (std::vector<std::uint8_t>{0xF0, 0x7E, 0x7F, 0x0F, 0x07, 0x14, 0x05, 0x09, 0x13, 0x06,
                                         0x21, 0x06, 0x00, 0xF7}));
    EXPECT_EQ(unit.rtc().now().year, 13);
    EXPECT_EQ(unit.rtc().now().dayOfWeek, 6);
    EXPECT_TRUE(r.err.contains("Set the unit's clock to 2013-06-21 14:05:09"));
}

TEST_F(CtlSimulated, RtcSetWithoutTimeSendsTheComputersClock) {
    ctl::Environment env;
    // env.now stands in for the computer's clock, so the run sends a fixed moment.
    env.now = [] { return QDateTime(QDate(2026, 12, 13), QTime(15, 4, 5)); };
    const Result r = runCtl(sim({"rtc", "set"}), service, env);
    EXPECT_EQ(r.code, ctl::exitOk);
    EXPECT_EQ(unit.rtc().now().hour, 15);
    EXPECT_EQ(unit.rtc().now().day, 13);
    EXPECT_EQ(unit.rtc().now().dayOfWeek, 1); // a Sunday
}

TEST_F(CtlSimulated, RtcSetRefusesAUnitWithoutAClock) {
    // The command first asks whether a clock is fitted and stops on the answer; this refusal also
    // uses exitNoAnswer.
    unit.setRtcFitted(false);
    const Result r = runCtl(sim({"rtc", "set", "--time", "2013-06-21T14:05:09"}), service);
    EXPECT_EQ(r.code, ctl::exitNoAnswer);
    EXPECT_TRUE(r.err.contains("The unit reports no real-time clock fitted; nothing was set."))
        << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("Set the unit's clock"));
    // Only the question went out: the front-panel request.
    EXPECT_EQ(ctltest::LentService::sent,
              (std::vector<std::vector<std::uint8_t>>{
                  {0xF0, 0x7E, 0x7F, 0x0E, 0x02, 0x00, 0x01, 0x00, 0xF7}}));
}

TEST_F(CtlSimulated, GpoOutputsSetAndCleared) {
    // 0x45 is binary 1000101, with bits 0, 2 and 6 set, printed as outputs 1, 3 and 7 because
    // outputs are numbered from one.
    Result r = runCtl(sim({"gpo", "out", "0x45"}), service);
    EXPECT_EQ(r.code, ctl::exitOk) << r.err.toStdString();
    EXPECT_EQ(unit.outputs(), 0x45);
    EXPECT_TRUE(r.out.startsWith("outputs on: 1 3 7\n")) << r.out.toStdString();
    // clear turns every output off and prints "none".
    r = runCtl(sim({"gpo", "clear"}), service);
    EXPECT_EQ(r.code, ctl::exitOk);
    EXPECT_EQ(unit.outputs(), 0);
    EXPECT_TRUE(r.out.startsWith("outputs on: none\n"));

    // The inputs pattern 0x21 passes through to "inputs" unchanged; 0b101 gives requested and
    // outputs of 5, with outputs 1 and 3 on.
    unit.setInputs(0x21);
    r = runCtl(sim({"gpo", "out", "0b101", "--json"}), service);
    EXPECT_EQ(r.code, ctl::exitOk) << r.err.toStdString();
    const auto o = QJsonDocument::fromJson(r.out.toUtf8()).object();
    EXPECT_EQ(o["requested"].toInt(), 5);
    EXPECT_EQ(o["outputs"].toInt(), 5);
    EXPECT_EQ(o["outputsOn"].toArray(), (QJsonArray{1, 3}));
    EXPECT_EQ(o["inputs"].toInt(), 0x21);
}

TEST_F(CtlSimulated, GpoWriteSendsTheWholeFile) {
    // The example file holds seven events and a locate point of 00:59:30:00; the summary goes to
    // stderr.
    const Result r = runCtl(sim({"gpo", "write", examples + "/example.qvt"}), service);
    ASSERT_EQ(r.code, ctl::exitOk) << r.err.toStdString();
    EXPECT_EQ(unit.gpoState().events().size(), 7u);
    EXPECT_EQ(unit.gpoState().config().locatePoint, (SimTimecode{0, 59, 30, 0}));
    EXPECT_TRUE(r.err.contains("Sent the GPO configuration and 7 events of example.qvt."));
}

// The whole GPO event file is checked before anything is sent: a bad line anywhere leaves the
// unit's GPO list as it was.
TEST_F(CtlSimulated, GpoWriteChecksTheWholeFileFirst) {
    // A valid write first puts seven events in the unit, so any later partial send would show in
    // the final checks.
    ASSERT_EQ(runCtl(sim({"gpo", "write", examples + "/example.qvt"}), service).code, ctl::exitOk);
    const QByteArray head = "Pulse/Latch\tCheck for Latch\tX\t \t \t \t \t \t \n"
                            "Clear On Stop\tCheck to disable\t \t \t \t \t \t \t \n"
                            "GPI Mask\tCheck to disable\t \t \t \t \t \t \tX\n"
                            "00:59:30:00\n";
    const QByteArray names = "Tape\tLights\tSmoke\tPyro\tCue Lt\tClick\tLocate\n";
    const QByteArray cue = "01:00:00:00\tGo\tX\t \t \t \t \t \t \n";
    QByteArray many = head + names;
    for (int i = 0; i < 128; ++i)
        many += cue;
    const struct {
        const char* name;
        QByteArray text;
        const char* message;
    } cases[] = {
        {"notes.txt", "Shopping list\nmilk\neggs\n\tbread\t2\n10:30 dentist\nphone the venue\n",
         "line 1: expected the \"Pulse/Latch\" configuration row, found \"Shopping list\""},
        {"escape.qvt", "\x1b[2Jcleared\n", "found \"?[2Jcleared\""},
        {"empty.qvt", "", "line 1: the file ends before the \"Pulse/Latch\" row"},
        {"label.qvt", QByteArray(head).replace("Clear On Stop", "Clear On Start") + names + cue,
         "line 2: expected the \"Clear On Stop\" configuration row, found \"Clear On Start\""},
        {"mark.qvt", QByteArray(head).replace("\tX\n00:59", "\ty\n00:59") + names + cue,
         "line 3: mark 7 of the \"GPI Mask\" row is \"y\"; a mark is X or blank"},
        {"locate.qvt", QByteArray(head).replace("00:59:30:00", "00:61:30:00") + names + cue,
         "line 4: the locate point \"00:61:30:00\" has minutes above 59"},
        {"short.qvt", QByteArray(head).left(head.indexOf("00:59")),
         "line 4: the file ends before the locate point"},
        {"nonames.qvt", head + cue + cue, "line 5: the output names line has 9 fields"},
        {"x.qvt", head + names + cue + "01:00:0X:00\tBad\tX\n",
         "line 7: the event time \"01:00:0X:00\" is not in the form HH:MM:SS:FF"},
        {"99.qvt", head + names + cue + "01:99:99:99\tBad\tX\n",
         "line 7: the event time \"01:99:99:99\" has minutes above 59"},
        {"one.qvt", head + names + cue + "1\tBad\tX\n",
         "line 7: the event time \"1\" is not in the form HH:MM:SS:FF"},
        {"cue.qvt", head + names + "Cue\n", "line 6: the event time \"Cue\" is not in the form"},
        {"long.qvt", head + names + "01:00:05:12:99\tBad\n",
         "line 6: the event time \"01:00:05:12:99\" is not in the form"},
        {"late.qvt", head + names + "25:00:00:00\tToo late\tX\n",
         "line 6: the event time \"25:00:00:00\" has hours above 23"},
        {"frames.qvt", head + names + "01:00:05:30\tBad\n",
         "line 6: the event time \"01:00:05:30\" has frames above 29"},
        {"blank.qvt", head + names + cue + "\n" + cue, "line 7: the event has no time"},
        {"eventmark.qvt", head + names + "01:00:00:00\tGo\tX\t1\n",
         "line 6: mark 2 of the event is \"1\"; a mark is X or blank"},
        {"fields.qvt", head + names + "01:00:00:00\tGo\tX\tX\tX\tX\tX\tX\tX\tX\n",
         "line 6: the event has 10 fields"},
        {"many.qvt", many, "line 133: the file holds 128 events; the RX-9 takes at most 127"},
    };
    for (const auto& c : cases) {
        write(c.name, c.text);
        const Result r = runCtl(sim({"gpo", "write", path(c.name)}), service);
        // Each bad file exits with exitBadFile and names its line and reason; sent is empty here
        // even after the earlier successful write, so it holds only the latest run's messages.
        EXPECT_EQ(r.code, ctl::exitBadFile) << c.name;
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.message))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(". Nothing was sent.\n")) << r.err.toStdString();
        EXPECT_TRUE(ctltest::LentService::sent.empty()) << c.name;
    }
    // The unit still holds the seven events and the locate point from the first write.
    EXPECT_EQ(unit.gpoState().events().size(), 7u);
    EXPECT_EQ(unit.gpoState().config().locatePoint, (SimTimecode{0, 59, 30, 0}));
}

TEST_F(CtlSimulated, BadFilesExitFourAndSendNothing) {
    write("broken.rx9setup", "format: rx9setup 1\n  2 = banana\n");
    struct Case {
        QStringList args;
        const char* message;
    } cases[] = {
        {{"gpo", "write", path("missing.qvt")}, "cannot be read"},
        {{"config", "load", path("missing.rx9setup")}, "cannot be used"},
        {{"config", "diff", path("broken.rx9setup")}, "cannot be used: line 2"},
        {{"config", "save", path("no/such/folder/x.rx9setup")}, "could not be written"},
    };
    for (const auto& c : cases) {
        const Result r = runCtl(sim(c.args), service);
        EXPECT_EQ(r.code, ctl::exitBadFile) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        // config save may query the unit before the write fails, so it is left out of the
        // nothing-sent check.
        if (c.args[0] != "config" || c.args[1] != "save") {
            EXPECT_TRUE(ctltest::LentService::sent.empty()) << c.args.join(' ').toStdString();
        }
    }
    // No gpo write succeeded here, so the fresh unit's event list stays empty.
    EXPECT_TRUE(unit.gpoState().events().empty());
}

// ---- configuration ----

TEST_F(CtlSimulated, ConfigGetAndSet) {
    // Defaults are item 2 = 1 (PAL 25) and item 15 = 0 (Selected), one line per item in the order
    // asked.
    Result r = runCtl(sim({"config", "get", "2", "15"}), service);
    EXPECT_EQ(r.code, ctl::exitOk) << r.err.toStdString();
    EXPECT_EQ(r.out, "2 Frame Rate = 1 (PAL 25)\n15 Display Source = 0 (Selected)\n");

    // set echoes the new value with its caption, and the unit holds it.
    r = runCtl(sim({"config", "set", "2", "0"}), service);
    EXPECT_EQ(r.code, ctl::exitOk) << r.err.toStdString();
    EXPECT_EQ(r.out, "2 Frame Rate = 0 (Film 24)\n");
    EXPECT_EQ(unit.item(2), 0);

    r = runCtl(sim({"config", "get", "2", "--json"}), service);
    // --json gives an array with one object per item asked for.
    const auto a = QJsonDocument::fromJson(r.out.toUtf8()).array();
    ASSERT_EQ(a.size(), 1);
    EXPECT_EQ(a[0].toObject()["value"].toInt(), 0);
}

TEST_F(CtlSimulated, ConfigSaveLoadAndDiffRoundTrip) {
    const QString file = path("unit.rx9setup");
    // The saved file keeps the unit's items and its revision, with the two parts joined by " / "
    // where status uses ", ".
    Result r = runCtl(sim({"config", "save", file}), service);
    ASSERT_EQ(r.code, ctl::exitOk) << r.err.toStdString();
    const auto saved = SetupFile::load(file);
    ASSERT_TRUE(saved.ok);
    EXPECT_EQ(saved.file.items.at(2), 1);
    EXPECT_EQ(saved.file.revision, "Core 02.10 Build 00.2A HW 01.00 / Main 01.05 Build 00.13");

    // Two items now differ from the file, so diff lists both and exits with exitDifference rather
    // than exitOk.
    unit.setItem(2, 3);
    unit.setItem(12, 7);
    r = runCtl(sim({"config", "diff", file}), service);
    EXPECT_EQ(r.code, ctl::exitDifference);
    EXPECT_EQ(r.out, "2 Frame Rate: unit SMPTE Non Drop, file PAL 25\n"
                     "12 Display Brightness: unit 8, file 1\n");
    r = runCtl(sim({"config", "diff", file, "--json"}), service);
    EXPECT_EQ(r.code, ctl::exitDifference);
    EXPECT_EQ(QJsonDocument::fromJson(r.out.toUtf8()).array().size(), 2);

    // --dry-run lists each change as a unit and file pair, sends nothing and leaves item 2 at 3,
    // yet exits with exitOk.
    r = runCtl(sim({"config", "load", file, "--dry-run", "--json"}), service);
    EXPECT_EQ(r.code, ctl::exitOk);
    EXPECT_TRUE(r.err.contains("nothing was sent (--dry-run)"));
    const auto a = QJsonDocument::fromJson(r.out.toUtf8()).array();
    ASSERT_EQ(a.size(), 2) << r.out.toStdString();
    EXPECT_EQ(a[0].toObject()["item"].toInt(), 2);
    EXPECT_EQ(a[0].toObject()["unit"].toInt(), 3);
    EXPECT_EQ(a[0].toObject()["file"].toInt(), 1);
    EXPECT_EQ(a[0].toObject()["fileCaption"].toString(), "PAL 25");
    EXPECT_EQ(unit.item(2), 3);

    // load sends only the two changed items, after which the unit matches the file.
    r = runCtl(sim({"config", "load", file}), service);
    EXPECT_EQ(r.code, ctl::exitOk) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("Sent 2 changed items; the unit now holds every item"));
    EXPECT_EQ(unit.item(2), 1);
    EXPECT_EQ(unit.item(12), 0);

    // When nothing differs, stdout is empty, the exit code is exitOk and stderr says so.
    r = runCtl(sim({"config", "diff", file}), service);
    EXPECT_EQ(r.code, ctl::exitOk);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.contains("The unit matches unit.rx9setup"));
}

// ---- time code and monitor ----

TEST_F(CtlSimulated, MtcPrintsPositionsAndTheSummary) {
    // One second of time code gives several position lines and then a summary with the rate and
    // error counts.
    const Result r = runCtl(sim({"mtc", "--seconds", "1"}), service);
    EXPECT_EQ(r.code, ctl::exitOk) << r.err.toStdString();
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_GT(lines.size(), 5);
    // The second line must be a bare timecode.
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d:\\d\\d$").match(lines[1]).hasMatch());
    EXPECT_TRUE(lines.back().startsWith("positions: ")) << lines.back().toStdString();
    EXPECT_TRUE(lines.back().contains("rate: 25 fps"));
    // A steady stream: joining it mid-position counts no error; the counts start at the first
    // whole position.
    EXPECT_TRUE(lines.back().endsWith("sequence errors: 0, frame errors: 0, second errors: 0"))
        << lines.back().toStdString();
}

TEST_F(CtlSimulated, AStopEndsMtcAndMonitorWithTheSummary) {
    for (const char* command : {"mtc", "monitor"}) {
        ctl::Environment env;
        const auto start = std::chrono::steady_clock::now();
        // stop turns true after 300 ms. Neither command is given --seconds, so only the stop ends
        // them, within 3 s, and each still exits with exitOk and its summary last.
        env.stop = [start] {
            return std::chrono::steady_clock::now() - start > std::chrono::milliseconds(300);
        };
        const Result r = runCtl(sim({command}), service, env);
        EXPECT_EQ(r.code, ctl::exitOk) << command;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
        const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(
            lines.back().startsWith(command == std::string("mtc") ? "positions: " : "lines in: "))
            << lines.back().toStdString();
    }
}

TEST_F(CtlSimulated, MonitorShowsDecodedAndRawTraffic) {
    // Each decoded line holds a millisecond timestamp, the direction "in" and the decoded
    // position.
    Result r = runCtl(sim({"monitor", "--seconds", "1"}), service);
    EXPECT_EQ(r.code, ctl::exitOk);
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d in  MTCpoz: \\d\\d:",
                                   QRegularExpression::MultilineOption)
                    .match(r.out)
                    .hasMatch())
        << r.out.left(300).toStdString();
    // --raw prints bytes in hex; an F1 quarter-frame message has a data byte whose upper digit, 0
    // to 7, is the piece number.
    r = runCtl(sim({"monitor", "--seconds", "1", "--raw"}), service);
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d in  F1 [0-7][0-9A-F] $",
                                   QRegularExpression::MultilineOption)
                    .match(r.out)
                    .hasMatch())
        << r.out.left(300).toStdString();
    // The summary ends the output, with at least one line in and none out, since monitor sends
    // nothing.
    EXPECT_TRUE(r.out.contains(QRegularExpression("lines in: [1-9]\\d*, lines out: 0\n$")));
}

TEST_F(CtlSimulated, SendPutsTheTypedMessageOnTheWire) {
    // Bytes may share one argument, separated by spaces, in either letter case; the nine bytes go
    // out as one message, and the unit's item 15 becomes 2.
    const Result r = runCtl(sim({"send", "F0 7e 7F", "05", "02", "0f", "02", "00", "F7"}), service);
    EXPECT_EQ(r.code, ctl::exitOk) << r.err.toStdString();
    ASSERT_EQ(ctltest::LentService::sent.size(), 1u);
    EXPECT_EQ(ctltest::LentService::sent[0],
              (std::vector<std::uint8_t>{0xF0, 0x7E, 0x7F, 0x05, 0x02, 0x0F, 0x02, 0x00, 0xF7}));
    EXPECT_EQ(unit.item(15), 2);
}

// ---- ports and a silent unit ----

TEST_F(CtlSimulated, RememberedPortsComeFromThePanelsPreferences) {
    ctl::Environment env;
    // Without preferencesFile and with no --in or --out, the run finds no rx-9.ini and says so.
    Result r = runCtl({"gpo", "out", "1"}, service, env);
    EXPECT_EQ(r.code, ctl::exitNoPort);
    EXPECT_TRUE(r.err.contains("No input port given, and the panel remembers none (no rx-9.ini "
                               "was found)"))
        << r.err.toStdString();

    // The output name is stored in lower case and still matches, so remembered names are compared
    // without regard to case.
    config prefs(dir.path());
    prefs.initconfig("rx-9");
    prefs.putconfig(QStringLiteral("minport"), QStringLiteral("RX-9 Simulator:RX-9 Simulator"));
    prefs.putconfig(QStringLiteral("moutport"), QStringLiteral("rx-9 simulator:rx-9 simulator"));
    env.preferencesFile = prefs.filename();
    r = runCtl({"gpo", "out", "1"}, service, env);
    EXPECT_EQ(r.code, ctl::exitOk) << r.err.toStdString();
    EXPECT_EQ(unit.outputs(), 1);

    // --out alone replaces the remembered output; the panel's file is left as it was.
    const QByteArray before = [&] {
        QFile f(prefs.filename());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // Only --out is given, so the input still comes from the preferences; the unknown output stops
    // the run, the file's bytes are compared with those read before, and the outputs stay at 1.
    r = runCtl({"--out", "Nowhere:At All", "gpo", "out", "2"}, service, env);
    EXPECT_EQ(r.code, ctl::exitNoPort);
    EXPECT_TRUE(r.err.contains("No such output port: Nowhere:At All"));
    QFile f(prefs.filename());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_EQ(unit.outputs(), 1);
}

} // namespace
