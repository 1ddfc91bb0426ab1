// rx9ctl serve against the rx9sim program over the private JACK server: the bridge a show
// machine runs, on real MIDI ports, queried, subscribed to and commanded over loopback UDP.
#include "coreapp.h"
#include "jackserver.h"
#include "oscclient.h"
#include "serveprocess.h"
#include "simprocess.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Lines = std::vector<std::string>;

using testsupport::CoreEnvironment;
[[maybe_unused]] auto* const coreEnvironment =
    ::testing::AddGlobalTestEnvironment(new CoreEnvironment);
[[maybe_unused]] auto* const jackEnvironment =
    ::testing::AddGlobalTestEnvironment(new jacktest::Server);

bool any(const Lines& lines, const std::string& prefix) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

TEST(ServeJack, BridgesTheSimulatorToOsc) {
    SimProcess sim;
    ASSERT_TRUE(sim.problem().isEmpty()) << sim.problem().toStdString();
    ServeProcess serve({"--in", SimProcess::sourceDisplayName(), "--out",
                        SimProcess::destinationDisplayName(), "serve", "--osc", "0",
                        "--allow-control"});
    ASSERT_NE(serve.port(), 0) << serve.log().toStdString();
    osctest::Client client(serve.port());

    // The unit's answers reach the model: revision, front panel, configuration with captions.
    Lines status;
    client.pumpUntil(
        [&] {
            client.send("/rx9/status");
            status = client.next(12, 500);
            return status.size() == 12 && status[11] != "/rx9/revision||" &&
                   status[0] != "/rx9/display|";
        },
        10000);
    ASSERT_EQ(status.size(), 12u) << serve.log().toStdString();
    EXPECT_EQ(status[11], "/rx9/revision|Core 02.10 Build 00.2A HW 01.00|Main 01.05 Build 00.13");
    EXPECT_EQ(status[2], "/rx9/mode|Generator");
    EXPECT_EQ(status[9], "/rx9/link|open");
    EXPECT_EQ(status[10], "/rx9/unit|answering");
    client.received.clear();
    client.send("/rx9/config/get", {std::int32_t{2}});
    EXPECT_EQ(client.next(1), Lines{"/rx9/config/item|2|1|PAL 25"});

    // A subscriber sees the time code; a locate moves it; a new output pattern comes back from
    // the unit as its report.
    client.received.clear();
    client.send("/rx9/subscribe", {std::int32_t{10}});
    client.send("/rx9/locate", {std::string("07:00:00:00")});
    EXPECT_TRUE(
        client.pumpUntil([&] { return any(client.received, "/rx9/timecode|07:00:0"); }, 5000));
    client.send("/rx9/gpo/out", {std::int32_t{0x15}});
    EXPECT_TRUE(
        client.pumpUntil([&] { return any(client.received, "/rx9/gpo/outputs|21"); }, 5000));
    // Set an item and read it back with its caption.
    client.send("/rx9/config/set", {std::int32_t{2}, std::int32_t{0}});
    client.pump(300);
    client.received.clear();
    client.send("/rx9/config/get", {std::int32_t{2}});
    EXPECT_EQ(client.next(1), Lines{"/rx9/config/item|2|0|Film 24"});

    EXPECT_EQ(serve.stop(), 0);
    EXPECT_TRUE(serve.log().contains(QStringLiteral("sent /rx9/gpo/out")))
        << serve.log().toStdString();
}

} // namespace
