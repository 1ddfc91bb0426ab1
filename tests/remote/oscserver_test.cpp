// The remote control's server over loopback UDP, driven by an OSC client as a show-control system
// would: the unit's bytes for each command against the panel's own, the answers to each query,
// subscriptions, and what is refused or dropped.
#include "coreapp.h"
#include "oscclient.h"
#include "unitrig.h"

#include "files/definitionfile.h"
#include "remote/oscserver.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace {

using osctest::Arg;
using Lines = std::vector<std::string>;

using testsupport::CoreEnvironment;
[[maybe_unused]] auto* const env = ::testing::AddGlobalTestEnvironment(new CoreEnvironment);

// The unit's replies the tests feed: front panel "01:02:03:04" in mode 3 with the clock fitted,
// DISPLAY lamps LTC and MIDI, STANDARD lamps DROP and 24, user configuration 2; generator reset
// 01:00:59:24; the revision; inputs 0x81 and outputs 0x45; a full frame 10:20:30:12 at 25 fps;
// configuration item 2 = 1.
const UnitRig::Bytes frontPanel{0xF0, 0x7E, 0x7F, 0x2E, 0x0B, 0x25, 0x30, 0x31, 0x30, 0x32,
                                0x30, 0x33, 0x40, 0x30, 0x34, 0x20, 0x03, 0x01, 0xF7};
const UnitRig::Bytes genrst{0xF0, 0x7E, 0x7F, 0x40, 0x04, 0x01, 0x00, 0x59, 0x24, 0x00, 0xF7};
const UnitRig::Bytes revision{0xF0, 0x7E, 0x7F, 0x21, 0x0A, 0x01, 0x02, 0x03, 0x04,
                              0x05, 0x06, 0x07, 0x00, 0x08, 0x09, 0x0A, 0x00, 0xF7};
const UnitRig::Bytes gpio{0xF0, 0x7E, 0x7F, 0x2F, 0x02, 0x01, 0x45, 0x02, 0xF7};
const UnitRig::Bytes fullFrame{0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x2A, 0x14, 0x1E, 0x0C, 0xF7};
const UnitRig::Bytes configItem2{0xF0, 0x7E, 0x7F, 0x25, 0x02, 0x02, 0x01, 0x00, 0xF7};

// The eight quarter frames of one position at 25 fps.
std::vector<UnitRig::Bytes> quarterFrames(int h, int m, int s, int f) {
    const int values[8] = {f & 15, f >> 4, s & 15, s >> 4,
                           m & 15, m >> 4, h & 15, (h >> 4) | 1 << 1};
    std::vector<UnitRig::Bytes> out;
    for (int p = 0; p < 8; ++p)
        out.push_back({0xF1, static_cast<std::uint8_t>(p << 4 | values[p])});
    return out;
}

class OscServerTest : public ::testing::Test {
protected:
    void start(bool control, QStringList allow = {}) {
        RemoteSettings s;
        s.port = 0;
        s.allowControl = control;
        s.allow = allow;
        QString why;
        ASSERT_TRUE(server.start(s, &why)) << why.toStdString();
        ASSERT_NE(server.port(), 0);
        client = std::make_unique<osctest::Client>(server.port());
    }
    // Sends a message and waits for count answers.
    Lines ask(const std::string& address, const std::vector<Arg>& args = {},
              std::size_t count = 1) {
        client->send(address, args);
        return client->next(count);
    }

    UnitRig rig;
    OscServer server{*rig.unit};
    std::unique_ptr<osctest::Client> client;
};

// Each command reaches the unit as the very bytes the panel's own call sends (the generator
// reset followed by its read-back), arguments read from the message; nothing is answered.
TEST_F(OscServerTest, EachCommandSendsThePanelsBytes) {
    start(true);
    rig.feed(frontPanel); // the clock is fitted
    struct Case {
        std::string address;
        std::vector<Arg> args;
        std::function<void(UnitModel&)> panel;
    };
    const QDateTime when(QDate(2026, 12, 13), QTime(18, 30, 5));
    const std::vector<Case> cases{
        {"/rx9/locate",
         {std::string("01:02:03:04")},
         [](UnitModel& u) { u.locate("01:02:03:04"); }},
        {"/rx9/locate",
         {std::string("23:59:59:29")},
         [](UnitModel& u) { u.locate("23:59:59:29"); }},
        {"/rx9/key", {std::string("up")}, [](UnitModel& u) { u.pressKey(unitcmd::Key::up); }},
        {"/rx9/key", {std::string("down")}, [](UnitModel& u) { u.pressKey(unitcmd::Key::down); }},
        {"/rx9/key", {std::string("left")}, [](UnitModel& u) { u.pressKey(unitcmd::Key::left); }},
        {"/rx9/key", {std::string("right")}, [](UnitModel& u) { u.pressKey(unitcmd::Key::right); }},
        {"/rx9/genrst",
         {std::string("10:00:00:00")},
         [](UnitModel& u) {
             u.setGeneratorReset("10:00:00:00");
             u.requestGeneratorReset();
         }},
        {"/rx9/gpo/out", {std::int32_t{127}}, [](UnitModel& u) { u.setOutputs(127); }},
        {"/rx9/gpo/out", {std::int32_t{5}}, [](UnitModel& u) { u.setOutputs(5); }},
        {"/rx9/gpo/clear", {}, [](UnitModel& u) { u.setOutputs(0); }},
        {"/rx9/config/set",
         {std::int32_t{12}, std::int32_t{4}},
         [](UnitModel& u) { u.setConfigItem(12, 4); }},
        {"/rx9/rtc/set",
         {std::string("2026-12-13T18:30:05")},
         [when](UnitModel& u) { u.setClock(when); }},
    };
    QSignalSpy commands(&server, &OscServer::remoteCommand);
    for (const Case& c : cases) {
        UnitRig panel;
        c.panel(*panel.unit);
        rig.clearSent();
        client->send(c.address, c.args);
        client->pumpUntil([&] { return rig.sent().size() >= panel.sent().size(); });
        client->pump(20);
        EXPECT_EQ(rig.sent(), panel.sent()) << c.address;
        ASSERT_FALSE(panel.sent().empty());
    }
    EXPECT_EQ(commands.size(), static_cast<qsizetype>(cases.size()));
    EXPECT_EQ(commands.front().at(0).toString(),
              QStringLiteral("127.0.0.1:%1").arg(client->port()));
    EXPECT_EQ(commands.front().at(1).toString(), QStringLiteral("/rx9/locate"));
    EXPECT_TRUE(client->received.empty()) << client->received.front();
    EXPECT_EQ(server.dropped().refused, 0u);
}

// A bundle's messages are handled at once, in their order.
TEST_F(OscServerTest, ABundleIsHandledAsItsMessages) {
    start(true);
    UnitRig panel;
    panel.unit->setOutputs(3);
    panel.unit->pressKey(unitcmd::Key::left);
    client->sendRaw(osctest::bundle(
        {{"/rx9/gpo/out", {std::int32_t{3}}}, {"/rx9/key", {std::string("left")}}}));
    client->pumpUntil([&] { return rig.sent().size() >= 2; });
    EXPECT_EQ(rig.sent(), panel.sent());
}

// Before the unit has reported anything, and after: every value /rx9/status gives.
TEST_F(OscServerTest, StatusAnswersEveryValue) {
    start(false);
    EXPECT_EQ(
        ask("/rx9/status", {}, 12),
        (Lines{"/rx9/display|", "/rx9/lamps|-1|-1", "/rx9/mode|", "/rx9/userconfig|-1",
               "/rx9/genrst|", "/rx9/timecode|", "/rx9/rate|", "/rx9/gpo/outputs|-1",
               "/rx9/gpo/inputs|-1", "/rx9/link|open", "/rx9/unit|answering", "/rx9/revision||"}));
    for (const auto& reply : {frontPanel, genrst, revision, gpio, fullFrame})
        rig.feed(reply);
    EXPECT_EQ(ask("/rx9/status", {}, 12),
              (Lines{"/rx9/display|01:02:03:04", "/rx9/lamps|10|5", "/rx9/mode|LTC Position",
                     "/rx9/userconfig|2", "/rx9/genrst|01:00:59:24", "/rx9/timecode|10:20:30:12",
                     "/rx9/rate|25", "/rx9/gpo/outputs|69", "/rx9/gpo/inputs|129", "/rx9/link|open",
                     "/rx9/unit|answering",
                     "/rx9/revision|Core 03.04 Build 05.06 HW 01.02|Main 07.08 Build 09.0A"}));
    // The link as it closes.
    rig.link->close(false);
    EXPECT_EQ(ask("/rx9/status", {}, 12).at(9), "/rx9/link|closed");
    EXPECT_TRUE(rig.sent().empty());
}

// An item's value with its caption from the definition file the program loaded; none without it.
TEST_F(OscServerTest, ConfigGetAnswersTheItemWithItsCaption) {
    start(false);
    rig.feed(configItem2);
    EXPECT_EQ(ask("/rx9/config/get", {std::int32_t{2}}), Lines{"/rx9/config/item|2|1|"});
    DefinitionFile definition;
    ASSERT_EQ(definition.load(RX9_DEFINITION_FILE), DefinitionFile::Status::loaded);
    server.setDefinitions(&definition);
    EXPECT_EQ(ask("/rx9/config/get", {std::int32_t{2}}), Lines{"/rx9/config/item|2|1|PAL 25"});
    EXPECT_EQ(ask("/rx9/config/get", {std::int32_t{127}}), Lines{"/rx9/config/item|127|0|"});
    EXPECT_TRUE(rig.sent().empty());
}

// With control off every command is refused, named in the answer, and nothing reaches the unit;
// queries still work.
TEST_F(OscServerTest, ControlOffRefusesEveryCommandAndSendsNothing) {
    start(false);
    rig.feed(frontPanel);
    const std::vector<std::pair<std::string, std::vector<Arg>>> commands{
        {"/rx9/locate", {std::string("01:00:00:00")}},
        {"/rx9/key", {std::string("up")}},
        {"/rx9/genrst", {std::string("01:00:00:00")}},
        {"/rx9/gpo/out", {std::int32_t{1}}},
        {"/rx9/gpo/clear", {}},
        {"/rx9/config/set", {std::int32_t{12}, std::int32_t{4}}},
        {"/rx9/rtc/set", {}},
        {"/rx9/rtc/set", {std::string("2026-12-13T18:30:00")}},
    };
    for (const auto& [address, args] : commands)
        EXPECT_EQ(ask(address, args), Lines{"/rx9/error|" + address + "|control is not enabled"});
    EXPECT_TRUE(rig.sent().empty());
    EXPECT_EQ(server.dropped().refused, commands.size());
    EXPECT_EQ(ask("/rx9/status", {}, 12).size(), 12u);
}

// With control on, a message with a wrong address, types or value is answered with the reason,
// and nothing reaches the unit.
TEST_F(OscServerTest, BadMessagesAreRefusedWithTheirReason) {
    start(true);
    rig.feed(frontPanel);
    struct Case {
        std::string address;
        std::vector<Arg> args;
        std::string reason;
    };
    const std::string tcRule = " is not a timecode HH:MM:SS:FF (hours 00-23, minutes and seconds "
                               "00-59, frames 00-29)";
    const std::vector<Case> cases{
        {"/rx9/raw", {std::string("F0 7E 7F 0A 01 7F 00 F7")}, "unknown address"},
        {"/rx9/locate/", {std::string("01:00:00:00")}, "unknown address"},
        {"/rx9/locate", {}, "wrong types: takes s, got none"},
        {"/rx9/locate", {std::int32_t{1}}, "wrong types: takes s, got i"},
        {"/rx9/locate",
         {std::string("01:00:00:00"), std::string("x")},
         "wrong types: takes s, got ss"},
        {"/rx9/locate", {std::string("24:00:00:00")}, "\"24:00:00:00\"" + tcRule},
        {"/rx9/locate", {std::string("01:60:00:00")}, "\"01:60:00:00\"" + tcRule},
        {"/rx9/locate", {std::string("01:00:60:00")}, "\"01:00:60:00\"" + tcRule},
        {"/rx9/genrst", {std::string("01:00:00:30")}, "\"01:00:00:30\"" + tcRule},
        {"/rx9/genrst", {std::string("1:00:00:00")}, "\"1:00:00:00\"" + tcRule},
        {"/rx9/key",
         {std::string("sideways")},
         "\"sideways\" is not a key: up, down, left or right"},
        // A long argument is quoted cut short: the answer stays small.
        {"/rx9/key",
         {std::string(900, 'k')},
         "\"" + std::string(40, 'k') + "...\" is not a key: up, down, left or right"},
        {"/rx9/gpo/out", {std::int32_t{128}}, "outputs 128 is out of range 0-127"},
        {"/rx9/gpo/out", {std::int32_t{-1}}, "outputs -1 is out of range 0-127"},
        {"/rx9/gpo/out", {1.0f}, "wrong types: takes i, got f"},
        {"/rx9/gpo/clear", {std::int32_t{0}}, "wrong types: takes none, got i"},
        {"/rx9/config/set", {std::int32_t{128}, std::int32_t{0}}, "item 128 is out of range 0-127"},
        {"/rx9/config/set",
         {std::int32_t{0}, std::int32_t{128}},
         "value 128 is out of range 0-127"},
        {"/rx9/config/set", {std::int32_t{0}}, "wrong types: takes ii, got i"},
        {"/rx9/config/get", {std::int32_t{-5}}, "item -5 is out of range 0-127"},
        {"/rx9/rtc/set",
         {std::string("tomorrow")},
         "\"tomorrow\" is not an ISO-8601 date and time, such as 2026-12-13T18:30:00"},
        {"/rx9/rtc/set",
         {std::string("1999-12-31T23:00:00")},
         "the unit's clock keeps the years 2000 to 2099"},
        {"/rx9/subscribe", {std::int32_t{0}}, "seconds 0 is out of range 1-60"},
        {"/rx9/subscribe", {std::int32_t{61}}, "seconds 61 is out of range 1-60"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ask(c.address, c.args), Lines{"/rx9/error|" + c.address + "|" + c.reason});
    EXPECT_TRUE(rig.sent().empty());
    EXPECT_EQ(server.dropped().refused, cases.size());
    EXPECT_TRUE(server.subscribers().empty());
}

// Commands the unit cannot take now: the clock when the unit reports none, anything while the
// output is closed.
TEST_F(OscServerTest, CommandsTheUnitCannotTakeAreRefused) {
    start(true);
    EXPECT_EQ(ask("/rx9/rtc/set"),
              Lines{"/rx9/error|/rx9/rtc/set|the unit has not reported whether it has a clock"});
    UnitRig::Bytes noClock = frontPanel;
    noClock[17] = 0x00;
    rig.feed(noClock);
    EXPECT_EQ(ask("/rx9/rtc/set"),
              Lines{"/rx9/error|/rx9/rtc/set|the unit reports no real-time clock fitted"});
    rig.link->close(false);
    EXPECT_EQ(ask("/rx9/key", {std::string("up")}),
              Lines{"/rx9/error|/rx9/key|the MIDI output to the unit is not open"});
    EXPECT_TRUE(rig.sent().empty());
}

// A subscriber gets the whole state at once, then each change once (the time code once per
// whole position, not per quarter frame), the watch's events, and nothing after it ends.
TEST_F(OscServerTest, ASubscriptionPushesChangesUntilItEnds) {
    start(false);
    QSignalSpy clients(&server, &OscServer::clientsChanged);
    EXPECT_EQ(ask("/rx9/subscribe", {}, 12).front(), "/rx9/display|");
    ASSERT_EQ(server.subscribers().size(), 1u);
    EXPECT_EQ(server.subscribers()[0].address, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(server.subscribers()[0].port, client->port());
    const qint64 left = server.subscribers()[0].expiresMs - QDateTime::currentMSecsSinceEpoch();
    EXPECT_GT(left, 9000);
    EXPECT_LE(left, 10000);
    EXPECT_EQ(clients.size(), 1);

    rig.feed(frontPanel);
    EXPECT_EQ(client->next(4), (Lines{"/rx9/display|01:02:03:04", "/rx9/lamps|10|5",
                                      "/rx9/mode|LTC Position", "/rx9/userconfig|2"}));
    // The same reply again changes nothing; a new display text changes only the display.
    rig.feed(frontPanel);
    UnitRig::Bytes other = frontPanel;
    other[13] = 0x39;
    rig.feed(other);
    EXPECT_EQ(client->next(1), Lines{"/rx9/display|01:02:03:94"});
    rig.feed(gpio);
    EXPECT_EQ(client->next(2), (Lines{"/rx9/gpo/outputs|69", "/rx9/gpo/inputs|129"}));
    rig.feed(configItem2);
    EXPECT_EQ(client->next(1), Lines{"/rx9/config/item|2|1|"});

    client->received.clear();
    for (const auto& tc :
         {quarterFrames(1, 0, 0, 0), quarterFrames(1, 0, 0, 2), quarterFrames(1, 0, 0, 4)})
        for (const auto& qf : tc)
            rig.feed(qf);
    client->pump(100);
    Lines timecodes;
    for (const auto& line : client->received)
        if (line.rfind("/rx9/timecode|", 0) == 0) timecodes.push_back(line);
    // 24 quarter frames, three whole positions: three pushes, and the rate once.
    EXPECT_EQ(timecodes, (Lines{"/rx9/timecode|01:00:00:00", "/rx9/timecode|01:00:00:02",
                                "/rx9/timecode|01:00:00:04"}));
    EXPECT_EQ(std::count(client->received.begin(), client->received.end(), "/rx9/rate|25"), 1);

    server.pushWatchEvent("jump", "01:00:10:00", "from=01:00:00:00 to=01:00:10:00 frames=+250");
    EXPECT_EQ(
        client->next(1),
        Lines{"/rx9/watch/event|jump|01:00:10:00|from=01:00:00:00 to=01:00:10:00 frames=+250"});

    client->send("/rx9/unsubscribe");
    client->pumpUntil([&] { return server.subscribers().empty(); });
    EXPECT_TRUE(server.subscribers().empty());
    EXPECT_EQ(clients.size(), 2);
    const std::size_t before = client->received.size();
    rig.feed(genrst);
    server.pushWatchEvent("stopped", "01:00:10:00", "");
    client->pump(100);
    EXPECT_EQ(client->received.size(), before);
}

// A subscription for one second ends on time by itself; sending it again renews it.
TEST_F(OscServerTest, ASubscriptionExpiresOnTimeAndRenews) {
    start(false);
    QSignalSpy clients(&server, &OscServer::clientsChanged);
    QElapsedTimer t;
    t.start();
    ask("/rx9/subscribe", {std::int32_t{1}}, 12);
    client->pump(600);
    client->send("/rx9/subscribe", {std::int32_t{1}}); // renewed: ends a second from now
    client->pump(600);
    EXPECT_EQ(server.subscribers().size(), 1u);
    rig.feed(genrst);
    EXPECT_EQ(client->next(1), Lines{"/rx9/genrst|01:00:59:24"});
    ASSERT_TRUE(client->pumpUntil([&] { return server.subscribers().empty(); }, 3000));
    // A second after the renewal, not after the first subscription (the bound above leaves room
    // for a loaded machine).
    EXPECT_GE(t.elapsed(), 1550);
    EXPECT_LT(t.elapsed(), 2500);
    EXPECT_EQ(clients.size(), 2);
    rig.feed(gpio);
    client->pump(100);
    EXPECT_EQ(client->received.back(), "/rx9/genrst|01:00:59:24");
}

// Sixteen subscribers at a time: the seventeenth is refused, and gets in once one leaves.
TEST_F(OscServerTest, AtMostSixteenSubscribers) {
    start(false);
    std::vector<std::unique_ptr<osctest::Client>> others;
    for (int i = 0; i < 16; ++i) {
        others.push_back(std::make_unique<osctest::Client>(server.port()));
        others.back()->send("/rx9/subscribe");
    }
    client->pumpUntil([&] { return server.subscribers().size() == 16; });
    ASSERT_EQ(server.subscribers().size(), 16u);
    EXPECT_EQ(ask("/rx9/subscribe"),
              Lines{"/rx9/error|/rx9/subscribe|too many subscribers: at most 16"});
    EXPECT_EQ(server.subscribers().size(), 16u);
    // A subscriber that renews is no newcomer.
    others[3]->send("/rx9/subscribe", {std::int32_t{30}});
    others[0]->send("/rx9/unsubscribe");
    client->pumpUntil([&] { return server.subscribers().size() == 15; });
    EXPECT_EQ(ask("/rx9/subscribe", {}, 12).size(), 12u);
    EXPECT_EQ(server.subscribers().size(), 16u);
    // A change reaches every one of them.
    rig.feed(genrst);
    client->pump(100);
    for (std::size_t i = 1; i < others.size(); ++i)
        others[i]->pumpUntil(
            [&] {
                return !others[i]->received.empty() &&
                       others[i]->received.back() == "/rx9/genrst|01:00:59:24";
            },
            500);
    for (std::size_t i = 1; i < others.size(); ++i)
        EXPECT_EQ(others[i]->received.back(), "/rx9/genrst|01:00:59:24") << i;
    EXPECT_EQ(server.dropped().refused, 1u);
}

// Each change goes to all sixteen subscribers at once: every one gets the same messages, in the
// order they changed; one that leaves gets no more, and the one that takes its place gets the
// whole state and then the same changes as the rest.
TEST_F(OscServerTest, EverySubscriberGetsTheSameChangesInOrder) {
    start(false);
    std::vector<std::unique_ptr<osctest::Client>> subs;
    for (int i = 0; i < 16; ++i) {
        subs.push_back(std::make_unique<osctest::Client>(server.port()));
        subs.back()->send("/rx9/subscribe");
        EXPECT_EQ(subs.back()->next(12).size(), 12u) << i;
    }
    ASSERT_EQ(server.subscribers().size(), 16u);
    const auto changes = [&](int second) {
        rig.feed(genrst);
        rig.feed(gpio);
        for (int f = 0; f < 8; f += 2)
            for (const auto& qf : quarterFrames(1, 0, second, f))
                rig.feed(qf);
        server.pushWatchEvent("stopped", "01:00:0" + QString::number(second) + ":06", "");
    };
    const auto sequence = [](int second, bool first) {
        const std::string tc = "/rx9/timecode|01:00:0" + std::to_string(second) + ":0";
        Lines out;
        if (first) out = {"/rx9/genrst|01:00:59:24", "/rx9/gpo/outputs|69", "/rx9/gpo/inputs|129"};
        out.push_back(tc + "0");
        if (first) out.push_back("/rx9/rate|25");
        for (const char* f : {"2", "4", "6"})
            out.push_back(tc + f);
        out.push_back("/rx9/watch/event|stopped|01:00:0" + std::to_string(second) + ":06|");
        return out;
    };
    changes(1);
    const Lines once = sequence(1, true);
    for (std::size_t i = 0; i < subs.size(); ++i)
        EXPECT_EQ(subs[i]->next(once.size()), once) << "subscriber " << i;

    subs[7]->send("/rx9/unsubscribe");
    client->pumpUntil([&] { return server.subscribers().size() == 15; });
    EXPECT_EQ(ask("/rx9/subscribe", {}, 12).at(5), "/rx9/timecode|01:00:01:06");
    changes(2);
    const Lines again = sequence(2, false);
    EXPECT_EQ(client->next(again.size()), again) << "the newcomer";
    for (std::size_t i = 0; i < subs.size(); ++i)
        if (i != 7) {
            EXPECT_EQ(subs[i]->next(again.size()), again) << "subscriber " << i;
        }
    subs[7]->pump(50);
    EXPECT_EQ(subs[7]->received.size(), 12 + once.size()) << "the one that left";
}

// Over 200 messages a second from one sender: the excess is dropped unanswered and counted.
TEST_F(OscServerTest, TheRateLimitDropsTheExcess) {
    start(false);
    // Ten bundles of 25 queries each, at once: 250 messages, within the same second.
    std::vector<osctest::Msg> queries(25, osctest::Msg{"/rx9/config/get", {std::int32_t{1}}});
    // Each bundle's answers are read before the next goes, so no socket's buffer overflows.
    for (std::size_t b = 1; b <= 10; ++b) {
        client->sendRaw(osctest::bundle(queries));
        client->pumpUntil(
            [&] { return client->received.size() >= std::min<std::size_t>(25 * b, 200); }, 500);
    }
    client->pumpUntil([&] { return server.dropped().rateLimited >= 50; });
    client->pump(100);
    EXPECT_EQ(server.dropped().rateLimited, 50u);
    EXPECT_EQ(client->received.size(), 200u);
}

// Datagrams over 1 KB, and ones that are no OSC, are dropped unanswered and counted; a message of
// exactly 1 KB is answered, and the server goes on answering.
TEST_F(OscServerTest, OversizedAndMalformedDatagramsAreDropped) {
    start(true);
    const auto sized = [](std::size_t total) {
        // "/rx9/config/get" with its item (24 bytes), padded by a string argument whose end and
        // padding fill the rest: the types then are "is", which the server refuses with an
        // answer, so an answer shows the datagram was read.
        std::string pad(total - 24 - 1, 'x');
        return osctest::message("/rx9/config/get", {std::int32_t{1}, pad});
    };
    ASSERT_EQ(sized(1024).size(), 1024u);
    ASSERT_EQ(sized(1028).size(), 1028u);
    client->sendRaw(sized(1028));
    client->sendRaw(std::vector<std::uint8_t>(4096, '/'));
    client->pump(100);
    EXPECT_TRUE(client->received.empty());
    EXPECT_EQ(server.dropped().oversized, 2u);
    client->sendRaw(sized(1024));
    EXPECT_EQ(client->next(1), Lines{"/rx9/error|/rx9/config/get|wrong types: takes i, got is"});

    auto status = osctest::message("/rx9/status", {});
    auto locate = osctest::message("/rx9/locate", {std::string("01:00:00:00")});
    const std::vector<std::uint8_t> truncated(locate.begin(), locate.end() - 4);
    auto badTag = status;
    badTag[12] = 'i'; // ",i" with no integer after it
    auto badBundle = osctest::bundle({{"/rx9/gpo/out", {std::int32_t{1}}}});
    badBundle[19] = 0x7F; // the element's length past the end
    auto shortBundle = osctest::bundle({{"/rx9/gpo/out", {std::int32_t{1}}}});
    shortBundle.resize(18);
    std::vector<std::uint8_t> nested = osctest::message("/rx9/gpo/out", {std::int32_t{1}});
    for (int depth = 0; depth < 6; ++depth) {
        // "#bundle", an immediate time tag, the element's length, the element.
        std::vector<std::uint8_t> b{'#', 'b', 'u', 'n', 'd', 'l', 'e', 0, 0, 0, 0, 0, 0, 0, 0, 1};
        const auto n = static_cast<std::uint32_t>(nested.size());
        for (const int shift : {24, 16, 8, 0})
            b.push_back(static_cast<std::uint8_t>(n >> shift));
        b.insert(b.end(), nested.begin(), nested.end());
        nested = b;
    }
    const std::vector<std::vector<std::uint8_t>> malformed{
        {},
        {'h', 'e', 'l', 'o'},
        {'/', 'r', 'x', '9', '/', 's', 't', 'a', 't', 'u', 's'},
        truncated,
        badTag,
        badBundle,
        shortBundle,
        nested,
    };
    for (const auto& d : malformed)
        client->sendRaw(d);
    client->pumpUntil([&] { return server.dropped().malformed >= malformed.size(); });
    EXPECT_EQ(server.dropped().malformed, malformed.size());
    EXPECT_EQ(client->received.size(), 1u);
    EXPECT_TRUE(rig.sent().empty());
    EXPECT_EQ(ask("/rx9/status", {}, 12).size(), 12u);
}

// The server listens where it is told, refuses what is not an address, and does not share its
// port; stopped, it answers no more.
TEST_F(OscServerTest, StartsWhereToldOrSaysWhyNot) {
    start(false);
    OscServer second(*rig.unit);
    RemoteSettings s;
    s.port = server.port();
    QString why;
    EXPECT_FALSE(second.start(s, &why));
    EXPECT_TRUE(why.startsWith(QStringLiteral("Cannot listen on 127.0.0.1 port %1").arg(s.port)))
        << why.toStdString();
    EXPECT_FALSE(second.running());
    s.port = 0;
    s.bind = QStringLiteral("not-an-address");
    EXPECT_FALSE(second.start(s, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("\"not-an-address\" is not an IP address")));
    s.bind = QStringLiteral("127.0.0.1");
    s.allow = QStringList{QStringLiteral("192.168.1.0/24"), QStringLiteral("10.0.0.300")};
    EXPECT_FALSE(second.start(s, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("\"10.0.0.300\" is neither an IP address nor a CIDR")));
    s.allow = QStringList{QStringLiteral("192.168.1.0/24"), QStringLiteral("::1")};
    EXPECT_TRUE(second.start(s, &why)) << why.toStdString();

    server.stop();
    EXPECT_FALSE(server.running());
    EXPECT_EQ(server.port(), 0);
    client->send("/rx9/status");
    client->pump(100);
    EXPECT_TRUE(client->received.empty());
}

// liblo's own sender, as cue software's network cue uses it, fire and forget.
TEST_F(OscServerTest, LibloSenderDrivesTheUnit) {
    start(true);
    lo_address to = lo_address_new("127.0.0.1", std::to_string(server.port()).c_str());
    ASSERT_EQ(lo_send(to, "/rx9/locate", "s", "00:59:58:00"), 28);
    lo_address_free(to);
    UnitRig panel;
    panel.unit->locate("00:59:58:00");
    client->pumpUntil([&] { return !rig.sent().empty(); });
    EXPECT_EQ(rig.sent(), panel.sent());
}

} // namespace
