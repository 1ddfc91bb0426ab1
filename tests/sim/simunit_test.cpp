// The simulated unit's answers to each command, SysEx assembly and malformed input.
#include "sim/sim7bit.h"
#include "simtestutil.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

// Each case is checked both ways: pack must give the packed bytes, and unpack, told the original
// length, must give the data back. In the first case 81 02 FF keeps its low bits as 01 02 7F, and
// the trailing 05 carries the high bits of 0x81 and 0xFF. In a full group of seven, the first
// byte's high bit lands at 0x40. So the eight-byte case ends 40 for its first group, then 7F 01
// for the lone eighth byte.
TEST(Sim7bit, PacksAndUnpacksGroupsWithTheirHighBitByte) {
    struct Case {
        Bytes data;
        Bytes packed;
    };
    const Case cases[] = {
        {hex("81 02 FF"), hex("01 02 7F 05")},
        {hex("80 00 00 00 00 00 80"), hex("00 00 00 00 00 00 00 41")},
        {hex("80 00 00 00 00 00 00 FF"), hex("00 00 00 00 00 00 00 40 7F 01")},
        {{}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toHex(sim7bit::pack(c.data)), toHex(c.packed));
        // The expected data length is passed apart from the packed bytes. The empty case shows
        // that zero bytes in and zero bytes out is accepted.
        const auto back = sim7bit::unpack(c.packed.data(), c.packed.size(), c.data.size());
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(toHex(*back), toHex(c.data));
    }
    // A count that the packed bytes do not match is refused.
    const Bytes two = hex("01 02 00");
    // Three packed bytes hold one group of two data bytes plus its high-bit byte, so asking for
    // three data bytes fails.
    EXPECT_FALSE(sim7bit::unpack(two.data(), two.size(), 3).has_value());
}

// One table row: the SysEx blocks fed in order, the replies expected in order as hex text, and an
// optional check of the unit's state afterwards.
struct Exchange {
    const char* name;
    std::vector<std::string> in;
    std::vector<std::string> out;
    std::function<void(const SimUnit&)> check;
};

// gtest's hook for printing a parameter, so a failing row is shown by its name and not as a byte
// dump.
void PrintTo(const Exchange& e, std::ostream* os) {
    *os << e.name;
}

class SimCommands : public testing::TestWithParam<Exchange> {};

// A fresh RecordingUnit per row, so nothing carries over between rows. Blocks are fed one call
// each, so later commands in a row see the state earlier ones left.
TEST_P(SimCommands, AnswersWithTheExactBytes) {
    RecordingUnit r;
    for (const auto& block : GetParam().in)
        r.feedHex(block);
    // The whole list of SysEx replies is compared, so an extra or missing answer fails as surely
    // as a wrong byte.
    EXPECT_EQ(r.sysex(), GetParam().out);
    // Many rows leave check empty, and an empty std::function must not be called.
    if (GetParam().check) GetParam().check(r.unit);
}

// Generator at 01:00:00:00, 25 fps, display mode 4 (Generator), configuration 1, RTC fitted,
// display source "selected": lamps SELECTED and 25 (0x12).
const char* const frontPanelAtStart = "F0 7E 7F 2E 0B 12 30 31 30 30 30 30 00 30 30 00 04 01 F7";

// In the configuration replies, the byte after the command is the unpacked count, start included,
// and the rest is packed. 09 is the start plus eight items, nine bytes packed into eleven. Near
// the end, start 252 and five items give 06, six bytes packed into seven; the closing 20 is the
// start's high bit. In ItemValueWithHighBit, 14 45 01 sets item 20 to 0x45 with its high bit,
// 0xC5; the reply from 16 carries it fifth, with high-bit byte 02.
const Exchange commandCases[] = {
    {"DisplayPoll", {"F0 7E 7F 0E 02 00 01 00 F7"}, {frontPanelAtStart}, {}},
    {"DisplayDataRequest", {"F0 7E 7F 1E 00 F7"}, {frontPanelAtStart}, {}},
    {"Revision",
     {"F0 7E 7F 11 00 F7"},
     {"F0 7E 7F 21 0A 01 00 02 10 00 2A 01 00 05 00 13 00 F7"},
     {}},
    {"UnitConfigFrom0",
     {"F0 7E 7F 15 01 00 00 F7"},
     {"F0 7E 7F 25 09 00 02 00 01 00 00 00 00 00 00 00 F7"},
     {}},
    {"UnitConfigFrom8",
     {"F0 7E 7F 15 01 08 00 F7"},
     {"F0 7E 7F 25 09 08 00 00 00 01 00 00 00 00 00 00 F7"},
     {}},
    // Start 252 (packed 7C with high bit): only items 252–256 exist, so five values follow.
    {"UnitConfigNearTheEnd",
     {"F0 7E 7F 15 01 7C 01 F7"},
     {"F0 7E 7F 25 06 7C 00 00 00 00 00 20 F7"},
     {}},
    {"InterfaceConfig",
     {"F0 7E 7F 16 01 00 00 F7", "F0 7E 7F 16 01 10 00 F7"},
     {"F0 7E 7F 26 09 00 01 01 01 02 00 00 00 00 00 00 F7",
      "F0 7E 7F 26 09 10 00 00 00 00 00 00 00 00 00 00 F7"},
     {}},
    {"MidiConfigAndAStartPastThePage",
     {"F0 7E 7F 1C 01 00 00 F7", "F0 7E 7F 1C 01 10 00 F7"},
     {"F0 7E 7F 2C 09 00 7F 01 01 01 00 00 00 00 00 00 F7", "F0 7E 7F 2C 01 10 00 F7"},
     {}},
    {"SetItemIsStoredAndAcknowledgedTwice",
     {"F0 7E 7F 05 02 0F 02 00 F7", "F0 7E 7F 07 00 F7", "F0 7E 7F 15 01 08 00 F7"},
     {"F0 7E 7F 7F 00 F7", "F0 7E 7F 7F 00 F7",
      "F0 7E 7F 25 09 08 00 00 00 01 00 00 00 00 02 00 F7"},
     [](const SimUnit& u) {
         // In the From8 reply, start 08 and items 8–13 fill the first packed group. Items 14 and
         // 15 then follow as 00 02 with a zero high-bit byte.
         EXPECT_EQ(u.item(15), 2);
         EXPECT_EQ(u.displayMode(), 2); // display source USB shows the USB MIDI mode
     }},
    // An item value of 0x80 or more travels packed both ways.
    {"ItemValueWithHighBit",
     {"F0 7E 7F 05 02 14 45 01 F7", "F0 7E 7F 15 01 10 00 F7"},
     {"F0 7E 7F 7F 00 F7", "F0 7E 7F 25 09 10 00 00 00 00 45 00 02 00 00 00 F7"},
     [](const SimUnit& u) { EXPECT_EQ(u.item(20), 0xC5); }},
    {"GeneratorResetRequest", {"F0 7E 7F 1F 00 F7"}, {"F0 7E 7F 40 04 01 00 00 00 00 F7"}, {}},
    {"GeneratorResetSet",
     {"F0 7E 7F 20 04 01 02 03 04 00 F7", "F0 7E 7F 1F 00 F7"},
     {"F0 7E 7F 40 04 01 02 03 04 00 F7"},
     {}},
    {"GeneratorResetWithBadBcdKeepsTheOld",
     {"F0 7E 7F 20 04 01 0A 03 04 00 F7", "F0 7E 7F 20 04 01 02 03 25 00 F7", "F0 7E 7F 1F 00 F7"},
     {"F0 7E 7F 40 04 01 00 00 00 00 F7"},
     {}},
    {"SetOutputs",
     {"F0 7E 7F 0A 01 45 00 F7"},
     {"F0 7E 7F 2F 02 00 45 00 F7"},
     [](const SimUnit& u) { EXPECT_EQ(u.outputs(), 0x45); }},
    {"ClearOutputs",
     {"F0 7E 7F 0A 01 45 00 F7", "F0 7E 7F 0A 01 00 00 F7"},
     {"F0 7E 7F 2F 02 00 45 00 F7", "F0 7E 7F 2F 02 00 00 00 F7"},
     {}},
    {"RealTimeClockSet",
     {"F0 7E 7F 0F 07 14 05 09 13 06 21 06 00 F7"},
     {},
     [](const SimUnit& u) {
         // The clock bytes are BCD: 0x14 is taken as 14 and 0x21 as 21, and the DateTime fields
         // follow the order the bytes arrive in.
         EXPECT_EQ(u.rtc().now(), (SimRtc::DateTime{14, 5, 9, 13, 6, 21, 6}));
     }},
    {"RealTimeClockFebruary30IsRefused",
     {"F0 7E 7F 0F 07 14 05 09 13 02 30 06 00 F7"},
     {},
     [](const SimUnit& u) { EXPECT_EQ(u.rtc().now().month, 1); }},
    {"MmcLocate",
     {"F0 7F 7F 06 44 06 01 2A 14 1E 0C 00 F7"},
     {"F0 7F 7F 01 01 2A 14 1E 0C F7"},
     [](const SimUnit& u) {
         // The hours byte 0x2A holds the MMC rate bits 5–6 (01, 25 fps) over hours 0x0A. The
         // position is therefore 10:20:30:12, and the reply is an MTC full-frame message with the
         // same four bytes.
         EXPECT_EQ(u.generator().position(), (SimTimecode{10, 20, 30, 12}));
     }},
    {"MmcLocateOutOfRangeIgnored", {"F0 7F 7F 06 44 06 01 2A 3C 00 00 00 F7"}, {}, {}},
    {"MmcReadSelectedTimecode",
     {"F0 7F 7F 06 42 01 01 F7"},
     {"F0 7F 7F 07 01 21 00 00 00 00 F7"},
     {}},
    {"MmcReadAfterLocate",
     {"F0 7F 7F 06 44 06 01 2A 14 1E 0C 00 F7", "F0 7F 7F 06 42 01 01 F7"},
     {"F0 7F 7F 01 01 2A 14 1E 0C F7", "F0 7F 7F 07 01 2A 14 1E 0C 00 F7"},
     {}},
    {"MmcStop",
     {"F0 7F 7F 06 01 F7"},
     {},
     [](const SimUnit& u) { EXPECT_FALSE(u.generator().running()); }},
    {"GpoConfiguration",
     {"F0 7D 7F 01 05 00 40 02 30 30 30 31 30 32 30 33 F7"},
     {"F0 7D 7F 03 05 00 40 02 30 30 30 31 30 32 30 33 F7"},
     [](const SimUnit& u) {
         // After command 01 the body runs: latch mask 05, a 00, GPI-disabled mask 40, the count
         // 02, then the locate point as eight ASCII digits, 00010203. The reply 03 echoes that
         // body.
         EXPECT_EQ(u.gpoState().config().latchMask, 0x05);
         EXPECT_EQ(u.gpoState().config().gpiDisabledMask, 0x40);
         EXPECT_EQ(u.gpoState().config().locatePoint, (SimTimecode{0, 1, 2, 3}));
     }},
    {"GpoEvent",
     {"F0 7D 7F 02 00 30 31 30 30 30 35 31 32 05 F7"},
     {"F0 7D 7F 04 00 30 31 30 30 30 35 31 32 05 F7"},
     [](const SimUnit& u) {
         // Events are kept under their index byte, 00 here. The time comes as ASCII digit pairs,
         // 01000512 for 01:00:05:12, followed by the mask 05.
         ASSERT_EQ(u.gpoState().events().count(0), 1u);
         EXPECT_EQ(u.gpoState().events().at(0).time, (SimTimecode{1, 0, 5, 12}));
         EXPECT_EQ(u.gpoState().events().at(0).mask, 0x05);
     }},
    // A new configuration with a count of one drops the stored event 1.
    {"GpoConfigurationCountDropsStaleEvents",
     {"F0 7D 7F 02 00 30 31 30 30 30 35 31 32 05 F7",
      "F0 7D 7F 02 01 30 31 30 30 30 36 30 30 01 F7",
      "F0 7D 7F 01 00 00 00 01 30 30 30 30 30 30 30 30 F7"},
     {"F0 7D 7F 04 00 30 31 30 30 30 35 31 32 05 F7",
      "F0 7D 7F 04 01 30 31 30 30 30 36 30 30 01 F7",
      "F0 7D 7F 03 00 00 00 01 30 30 30 30 30 30 30 30 F7"},
     [](const SimUnit& u) { EXPECT_EQ(u.gpoState().events().size(), 1u); }},
    // The index-and-mask-only body of a row without a timecode holds no time to fire at.
    {"GpoEventWithoutTimecodeIgnored",
     {"F0 7D 7F 02 03 05 F7"},
     {},
     [](const SimUnit& u) { EXPECT_TRUE(u.gpoState().events().empty()); }},
    {"SelectUserConfiguration",
     {"F0 7E 7F 0E 02 05 02 00 F7"},
     {},
     [](const SimUnit& u) {
         // The selected value is stored as userConfig() counts, from 0. Values from 04 up are
         // ignored, as the next row shows.
         EXPECT_EQ(u.userConfig(), 2);
         EXPECT_EQ(u.frontPanelData()[9], 0x20);
     }},
    {"SelectUserConfigurationOutOfRangeIgnored",
     {"F0 7E 7F 0E 02 05 04 00 F7"},
     {},
     [](const SimUnit& u) { EXPECT_EQ(u.userConfig(), 0); }},
    // Key up: mode 5 "LTC User", its eight characters shown as they are (format 9).
    {"KeyUpThenDisplayPoll",
     {"F0 7E 7F 0E 02 01 01 00 F7", "F0 7E 7F 0E 02 00 01 00 F7"},
     {"F0 7E 7F 2E 0B 12 30 30 30 30 30 30 00 30 30 09 05 01 F7"},
     [](const SimUnit& u) { EXPECT_EQ(u.displayMode(), 5); }},
};

// Each instance's name comes from its row's name, so the names must be unique and hold only
// characters gtest allows in test names.
INSTANTIATE_TEST_SUITE_P(Table, SimCommands, testing::ValuesIn(commandCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SimAssembly, SysexInPiecesAndSeveralInOneBlock) {
    const char* const revision = "F0 7E 7F 21 0A 01 00 02 10 00 2A 01 00 05 00 13 00 F7";
    const char* const ackMsg = "F0 7E 7F 7F 00 F7";
    struct Case {
        const char* name;
        std::vector<std::string> blocks;
        std::vector<std::string> out;
    };
    // A clock byte F8 inside SysEx is passed over without ending the message. A channel status 90
    // ends it, so the trailing 00 F7 goes unanswered. A second F0 drops the unfinished message,
    // and a device id other than 7F gets no answer.
    const Case cases[] = {
        {"three pieces", {"F0 7E", "7F 11", "00 F7"}, {revision}},
        {"byte by byte", {"F0", "7E", "7F", "11", "00", "F7"}, {revision}},
        {"clock byte inside", {"F0 7E 7F F8 11 00 F7"}, {revision}},
        {"two in one block", {"F0 7E 7F 07 00 F7 F0 7E 7F 11 00 F7"}, {ackMsg, revision}},
        {"end of one and start of the next",
         {"F0 7E 7F 07", "00 F7 F0 7E", "7F 11 00 F7"},
         {ackMsg, revision}},
        {"restarted by a new F0", {"F0 7E 7F 11", "F0 7E 7F 07 00 F7"}, {ackMsg}},
        {"cut short by a status byte", {"F0 7E 7F 11 90 3C 40 00 F7"}, {}},
        {"another device id", {"F0 7E 10 11 00 F7"}, {}},
    };
    for (const auto& c : cases) {
        RecordingUnit r;
        for (const auto& b : c.blocks)
            r.feedHex(b);
        // The case name is streamed in so a failure shows which case failed.
        EXPECT_EQ(r.sysex(), c.out) << c.name;
    }
}

TEST(SimAssembly, OverlongSysexIsDroppedAndTheNextMessageAnswered) {
    RecordingUnit r;
    Bytes longMsg = hex("F0 7E 7F 11");
    // With F0, its header and F7, the message is 405 bytes. It is dropped unanswered, and the unit
    // must then be ready for the next message.
    longMsg.insert(longMsg.end(), 400, 0x00);
    longMsg.push_back(0xF7);
    r.unit.feed(longMsg);
    EXPECT_TRUE(r.sysex().empty());
    r.feedHex("F0 7E 7F 07 00 F7");
    EXPECT_EQ(r.sysex(), std::vector<std::string>{"F0 7E 7F 7F 00 F7"});
}

TEST(SimMalformed, IsIgnoredWithoutAnswer) {
    // The last entry holds no SysEx: note on and off, an MTC quarter frame, a stray F7 and loose
    // data bytes. The MMC locate entry stops after two time bytes.
    const char* const cases[] = {
        "F0 F7",
        "F0 7E F7",
        "F0 7E 7F F7",
        "F0 7E 7F 11 F7",
        "F0 7E 7F 15 02 00 00 F7",    // count 2 but one byte and its high-bit byte
        "F0 7E 7F 15 01 00 F7",       // high-bit byte missing
        "F0 7E 7F 05 01 0F 00 F7",    // set item without a value
        "F0 7E 7F 0E 02 09 01 00 F7", // unknown front-panel function
        "F0 7E 7F 0E 02 01 00 00 F7", // key up with value 0
        "F0 7E 7F 30 00 F7",          // unknown command
        "F0 7D 7F 01 00 F7",          // GPO configuration too short
        "F0 7D 7F 02 00 30 31 30 30 36 30 31 32 05 F7", // event at 01:00:60:12
        "F0 7D 7F 09 F7",
        "F0 7F 7F 06 44 06 01 2A 14 F7",
        "F0 7F 7F 06 42 01 02 F7", // read of a field the unit does not report
        "F0 7F 7F 06 42 05 01 F7", // field list shorter than its count
        "F0 00 F7",
        "90 3C 40 80 3C 00 F1 25 F7 00 7E",
    };
    for (const char* c : cases) {
        RecordingUnit r;
        r.feedHex(c);
        EXPECT_TRUE(r.sysex().empty()) << c;
        // Besides getting no reply, the display mode must still be its starting 4, so none of
        // these inputs moves it.
        EXPECT_EQ(r.unit.displayMode(), 4) << c;
    }
}

TEST(SimMalformed, RandomBytesNeverCrashOrYieldMalformedMessages) {
    RecordingUnit r;
    // A fixed seed feeds the same 5000 blocks on every run, so a failure can be replayed.
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> byte(0, 255), len(1, 40), family(0, 3);
    static constexpr std::uint8_t heads[] = {0x7E, 0x7F, 0x7D, 0x00};
    for (int i = 0; i < 5000; ++i) {
        Bytes block;
        // Half the blocks look like the start of a real message, so that deeper paths run.
        if (i % 2 == 0) block = {0xF0, heads[family(rng)], 0x7F};
        const int n = len(rng);
        for (int k = 0; k < n; ++k) {
            const int b = byte(rng);
            // Only every third byte, starting with the first, keeps its full range. Status bytes
            // therefore turn up now and then while most bytes stay valid data.
            block.push_back(static_cast<std::uint8_t>(k % 3 ? b & 0x7F : b));
        }
        // Only one block in four ends with F7. Most messages are left open for the next block to
        // finish, restart or cut short.
        if (i % 4 == 0) block.push_back(0xF7);
        r.unit.feed(block);
        // advance is called once every 100 blocks, so that path also runs amid the random input.
        if (i % 100 == 0) r.unit.advance(7);
    }
    // sent holds every message the unit emitted, SysEx or not, and each must pass wellFramed.
    for (const auto& m : r.sent)
        EXPECT_TRUE(wellFormed(m)) << toHex(m);
    r.sent.clear();
    // The leading F7 meets whatever state the random stream left. The revision request after it
    // must still get exactly one reply.
    r.feedHex("F7 F0 7E 7F 11 00 F7");
    EXPECT_EQ(r.sysex().size(), 1u);
}

TEST(SimKeys, UpAndDownStepTheDisplayModeWithWrap) {
    RecordingUnit r;
    const auto key = [&](int f) {
        r.unit.feed(
            Bytes{0xF0, 0x7E, 0x7F, 0x0E, 0x02, static_cast<std::uint8_t>(f), 0x01, 0x00, 0xF7});
    };
    // The mode starts at 4. Five steps down go 3, 2, 1, 0 and wrap to 21, and one step up from 21
    // wraps to 0.
    for (int i = 0; i < 5; ++i)
        key(SimUnit::KeyDown);
    EXPECT_EQ(r.unit.displayMode(), 21);
    key(SimUnit::KeyUp);
    EXPECT_EQ(r.unit.displayMode(), 0);
    // Byte 10 joins the RTC flag 0x80 with the mode. At the start it is 0x84: the 04 plus the high
    // bit that the packed display reply carries in its last group.
    EXPECT_EQ(r.unit.frontPanelData()[10], 0x80); // RTC fitted, mode 0
    EXPECT_TRUE(r.sysex().empty());               // keys are not answered
}

TEST(SimKeys, LeftAndRightActWithinTheMode) {
    RecordingUnit r;
    auto key = [&](int f) {
        r.unit.feed(
            Bytes{0xF0, 0x7E, 0x7F, 0x0E, 0x02, static_cast<std::uint8_t>(f), 0x01, 0x00, 0xF7});
    };
    // Generator: right stops it, left resets it to the generator-reset time.
    r.feedHex("F0 7F 7F 06 44 06 01 22 00 00 00 00 F7");
    // The locate was sent in mode 4, the generator mode, so these keys act on the generator.
    key(SimUnit::KeyRight);
    EXPECT_FALSE(r.unit.generator().running());
    key(SimUnit::KeyLeft);
    EXPECT_EQ(r.unit.generator().position(), (SimTimecode{1, 0, 0, 0}));
    // The reset to 01:00:00:00 is sent as an MTC full frame; hours byte 0x21 is rate 01 and hour
    // 1.
    EXPECT_EQ(r.sysex().back(), "F0 7F 7F 01 01 21 00 00 00 F7");
    // A second press of right starts the generator again, so right toggles whether it runs.
    key(SimUnit::KeyRight);
    EXPECT_TRUE(r.unit.generator().running());

    // RTC: right and left switch between time and date.
    r.feedHex("F0 7E 7F 0F 07 14 05 09 13 06 21 06 00 F7");
    // Mode 6 shows the time first: 14-05-09 from the BCD set just above.
    r.unit.setDisplayMode(6);
    auto text = [&] {
        const auto d = r.unit.frontPanelData();
        // Byte 0 holds the lamps, so bytes 1 to 8 are the eight display characters.
        return std::string(d.begin() + 1, d.begin() + 9);
    };
    EXPECT_EQ(text(), "14-05-09");
    key(SimUnit::KeyRight);
    EXPECT_EQ(text(), "21-06-13");
    key(SimUnit::KeyLeft);
    EXPECT_EQ(text(), "14-05-09");

    // Config: right and left step the user configuration with wrap.
    r.unit.setDisplayMode(8);
    // userConfig() counts from 0 and the panel text from 1. Left from 0 therefore wraps to 3 and
    // shows Config 4.
    key(SimUnit::KeyLeft);
    EXPECT_EQ(r.unit.userConfig(), 3);
    EXPECT_EQ(text(), "Config 4");
    key(SimUnit::KeyRight);
    EXPECT_EQ(r.unit.userConfig(), 0);

    // Set Locate Point shows the last MMC locate target; right locates there again, left takes
    // the generator's position as the new point.
    r.unit.setDisplayMode(9);
    // This locate() call is not taken as an MMC locate. The shown point stays 02000000, the MMC
    // target sent at the start of the test.
    r.unit.locate({3, 0, 0, 0});
    EXPECT_EQ(text(), "02000000");
    // Right moves the generator back to that stored point.
    key(SimUnit::KeyRight);
    EXPECT_EQ(r.unit.generator().position(), (SimTimecode{2, 0, 0, 0}));
    r.unit.locate({3, 0, 0, 0});
    // Left stores the generator's current position, 03:00:00:00 from the direct locate, as the new
    // point.
    key(SimUnit::KeyLeft);
    EXPECT_EQ(text(), "03000000");
}

TEST(SimConfig, EachUserConfigurationKeepsItsOwnItems) {
    RecordingUnit r;
    // The request is count 2, item 02, value 00 and a zero high-bit byte, sent while the first
    // configuration is selected.
    r.feedHex("F0 7E 7F 05 02 02 00 00 F7"); // configuration 1: 24 fps
    EXPECT_EQ(r.unit.generator().rate(), FrameRate::Fps24);
    // Value 01 is the second configuration, since userConfig counts from 0. Its frame-rate item
    // still holds 1, and the generator follows it.
    r.feedHex("F0 7E 7F 0E 02 05 01 00 F7"); // configuration 2 keeps 25 fps
    EXPECT_EQ(r.unit.item(SimUnit::itemFrameRate), 1);
    EXPECT_EQ(r.unit.generator().rate(), FrameRate::Fps25);
    // Back in the first configuration, its 24 fps comes back, kept apart from the second's.
    r.feedHex("F0 7E 7F 0E 02 05 00 00 F7");
    EXPECT_EQ(r.unit.generator().rate(), FrameRate::Fps24);
    // Against 0x12 at the start, only the rate lamp changes.
    EXPECT_EQ(r.unit.frontPanelData()[0], 0x11); // SELECTED and the 24 lamp
}

} // namespace
