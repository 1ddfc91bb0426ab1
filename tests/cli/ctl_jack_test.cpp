// rx9ctl against the rx9sim program over the private JACK server: the program's own entry
// point on its RtMidi transport, once for each kind of exchange.
#include "ctljackrig.h"
#include "jackserver.h"
#include "files/setupfile.h"

#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// gtest sets up global environments in the order they are registered, before any test, and tears
// them down in reverse, so the core environment is ready before the JACK server starts.
[[maybe_unused]] auto* const coreEnvironment =
    ::testing::AddGlobalTestEnvironment(new ctltest::CoreEnvironment);
[[maybe_unused]] auto* const jackEnvironment =
    ::testing::AddGlobalTestEnvironment(new jacktest::Server);

// Each test gets its own simulator process and temporary folder; a simulator that reports a
// problem ends the test in SetUp, with that problem as the message.
class CtlJack : public ::testing::Test {
protected:
    void SetUp() override {
        sim = std::make_unique<SimProcess>();
        ASSERT_TRUE(sim->problem().isEmpty()) << sim->problem().toStdString();
    }

    // Runs rx9ctl on the simulator's ports, as a user gives them.
    ctltest::Result run(const QStringList& args) { return ctltest::runOnJack(args); }

    std::unique_ptr<SimProcess> sim;
    QTemporaryDir dir;
};

TEST_F(CtlJack, Status) {
    const auto r = run({"status"});
    ASSERT_EQ(r.code, ctl::exitOk) << r.err.toStdString();
    EXPECT_TRUE(
        r.out.contains("revision: Core 02.10 Build 00.2A HW 01.00, Main 01.05 Build 00.13\n"));
    EXPECT_TRUE(r.out.contains("mode: 4 Generator\n"));
    EXPECT_TRUE(r.out.contains("  2 Frame Rate = 1 (PAL 25)\n")) << r.out.toStdString();
}

// Only item 12 differs from the saved file after the set to 4, so the load sends 1 changed item,
// and item 12 reads back as 0.
TEST_F(CtlJack, ConfigSaveAndLoad) {
    const QString file = dir.filePath("unit.rx9setup");
    auto r = run({"config", "save", file});
    ASSERT_EQ(r.code, ctl::exitOk) << r.err.toStdString();
    ASSERT_TRUE(SetupFile::load(file).ok);
    r = run({"config", "set", "12", "4"});
    ASSERT_EQ(r.code, ctl::exitOk) << r.err.toStdString();
    r = run({"config", "load", file});
    EXPECT_EQ(r.code, ctl::exitOk) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("Sent 1 changed item; the unit now holds every item"))
        << r.err.toStdString();
    r = run({"config", "get", "12"});
    EXPECT_EQ(r.out, "12 Display Brightness = 0 (1)\n");
}

TEST_F(CtlJack, GpoWrite) {
    // The path is joined at compile time from the examples folder; the example file holds 7
    // events.
    const auto r = run({"gpo", "write", QStringLiteral(RX9_EXAMPLES_DIR "/example.qvt")});
    EXPECT_EQ(r.code, ctl::exitOk) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("Sent the GPO configuration and 7 events of example.qvt."));
}

TEST_F(CtlJack, Mtc) {
    const auto r = run({"mtc", "--seconds", "2"});
    EXPECT_EQ(r.code, ctl::exitOk) << r.err.toStdString();
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_GT(lines.size(), 10) << r.out.toStdString();
    // Lines[2] must have the shape HH:MM:SS:FF; the last line is the summary, whose 25 fps matches
    // the PAL 25 frame rate the status test reads.
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d:\\d\\d$").match(lines[2]).hasMatch());
    EXPECT_TRUE(lines.back().startsWith("positions: ")) << lines.back().toStdString();
    EXPECT_TRUE(lines.back().contains("rate: 25 fps"));
}

} // namespace
