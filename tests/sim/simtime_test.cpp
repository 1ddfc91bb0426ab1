// The simulated unit in time: MIDI time code, GPO events and pulses, inputs, the real-time clock.
#include "simtestutil.h"

#include <gtest/gtest.h>

namespace {

// The position carried by the eight quarter frames of one cycle, and its rate code.
struct Cycle {
    // The fields are read in the order hours, minutes, seconds, frames, as the position checks
    // below use them.
    SimTimecode tc;
    int rate = -1;
};
// Only whole groups of eight are decoded, and a trailing part of a cycle is dropped. Each quarter
// frame's low nibble is data. Pieces 0 and 1 are frames low and high, 2 and 3 seconds, 4 and 5
// minutes, 6 and 7 hours. Bit 0 of piece 7 is hours bit 4, and its bits 1 and 2 are the rate. For
// hour 1 at rate 1: n6 = 1 and n7 = 2.
std::vector<Cycle> decodeCycles(const std::vector<std::uint8_t>& qf) {
    std::vector<Cycle> out;
    for (std::size_t i = 0; i + 8 <= qf.size(); i += 8) {
        int n[8];
        for (int p = 0; p < 8; ++p)
            n[p] = qf[i + p] & 0x0F;
        out.push_back(
            {{n[6] | (n[7] & 1) << 4, n[4] | n[5] << 4, n[2] | n[3] << 4, n[0] | n[1] << 4},
             (n[7] >> 1) & 3});
    }
    return out;
}

TEST(SimTimeCode, TenSecondsAt25FpsSendOrderedQuarterFramesTwoFramesPerCycle) {
    RecordingUnit r;
    r.unit.advance(10000);
    const auto qf = r.quarterFrames();
    // Four quarter frames per frame: 25 × 4 × 10.
    ASSERT_EQ(qf.size(), 1000u);
    // The high nibble is the piece number. It runs 0 to 7 repeatedly, starting at 0.
    for (std::size_t i = 0; i < qf.size(); ++i)
        ASSERT_EQ(qf[i] >> 4, static_cast<int>(i % 8));
    const auto cycles = decodeCycles(qf);
    ASSERT_EQ(cycles.size(), 125u);
    EXPECT_EQ(cycles.front().tc, (SimTimecode{1, 0, 0, 0}));
    // One cycle of eight quarter frames spans two frames, so cycle k holds frame 2k. Cycle 12
    // holds frame 24, cycle 13 frame 26, which at 25 fps is 1 s + 1 frame, and cycle 124 holds
    // frame 248, which is 9 s + 23 frames.
    EXPECT_EQ(cycles[1].tc, (SimTimecode{1, 0, 0, 2}));
    EXPECT_EQ(cycles[12].tc, (SimTimecode{1, 0, 0, 24}));
    EXPECT_EQ(cycles[13].tc, (SimTimecode{1, 0, 1, 1}));
    EXPECT_EQ(cycles.back().tc, (SimTimecode{1, 0, 9, 23}));
    for (const auto& c : cycles)
        EXPECT_EQ(c.rate, 1);
    // Ten seconds is 250 frames, which is exactly 10 s past the start.
    EXPECT_EQ(r.unit.generator().position(), (SimTimecode{1, 0, 10, 0}));
    // The first quarter frame follows one quarter-frame period (10 ms) after the start.
    RecordingUnit s;
    s.unit.advance(9);
    EXPECT_TRUE(s.quarterFrames().empty());
    // The quarter-frame period is 1000 / (25 × 4) = 10 ms, so nothing comes at 9 ms and piece 0
    // comes at 10 ms.
    s.unit.advance(1);
    EXPECT_EQ(s.quarterFrames(), std::vector<std::uint8_t>{0x00});
}

// setItem sets item 2, the frame rate, to the value in its seventh byte. wrapFrom and wrapTo test
// a single next() step over a second or minute boundary.
struct RateCase {
    const char* setItem; // F0 7E 7F 05 02 02 <value> 00 F7
    int rateCode;
    std::size_t quarterFramesIn10s;
    SimTimecode after10s; // from 01:00:00:00
    SimTimecode wrapFrom, wrapTo;
};

void PrintTo(const RateCase& c, std::ostream* os) {
    *os << "rate code " << c.rateCode;
}

class SimFrameRate : public testing::TestWithParam<RateCase> {};

TEST_P(SimFrameRate, ItemTwoSelectsTheRate) {
    const auto& c = GetParam();
    RecordingUnit r;
    r.feedHex(c.setItem);
    r.unit.advance(10000);
    const auto qf = r.quarterFrames();
    EXPECT_EQ(qf.size(), c.quarterFramesIn10s);
    const auto cycles = decodeCycles(qf);
    for (const auto& cy : cycles)
        ASSERT_EQ(cy.rate, c.rateCode);
    // Each cycle must be exactly two frames, counted at the selected rate, after the one before
    // it.
    for (std::size_t i = 1; i < cycles.size(); ++i)
        ASSERT_EQ(cycles[i].tc,
                  cycles[i - 1].tc.next(r.unit.generator().rate()).next(r.unit.generator().rate()));
    EXPECT_EQ(r.unit.generator().position(), c.after10s);
    EXPECT_EQ(c.wrapFrom.next(r.unit.generator().rate()), c.wrapTo);
}

// Code 0 is 24 fps, which gives 24 × 4 × 10 = 960, and code 3 is 30 fps, which gives 1200. Code 2
// gives 1198 whole quarter frames, or 299 frames. Minute 0 is divisible by ten and drops no
// frames, so 01:00:09:29 is reached. Leaving 00:00:59:29 skips 00:01:00:00 and 00:01:00:01.
INSTANTIATE_TEST_SUITE_P(
    Rates, SimFrameRate,
    testing::Values(
        RateCase{"F0 7E 7F 05 02 02 00 00 F7", 0, 960, {1, 0, 10, 0}, {0, 0, 0, 23}, {0, 0, 1, 0}},
        RateCase{"F0 7E 7F 05 02 02 03 00 F7", 3, 1200, {1, 0, 10, 0}, {0, 0, 0, 29}, {0, 0, 1, 0}},
        // 29.97 frames per second: 1198.8 quarter frames in ten seconds; frames 0
        // and 1 are skipped at each minute not divisible by ten.
        RateCase{
            "F0 7E 7F 05 02 02 02 00 F7", 2, 1198, {1, 0, 9, 29}, {0, 0, 59, 29}, {0, 1, 0, 2}}),
    [](const auto& info) { return "code" + std::to_string(info.param.rateCode); });

TEST(SimTimeCode, StoppedGeneratorIsSilentAndLocateRestartsTheCycle) {
    RecordingUnit r;
    // These are MIDI Machine Control commands: 06 01 is stop, 06 02 is play, and 06 44 is locate.
    r.feedHex("F0 7F 7F 06 01 F7");
    r.unit.advance(1000);
    EXPECT_TRUE(r.quarterFrames().empty());
    r.feedHex("F0 7F 7F 06 02 F7");
    // Quarter frames come at 10 ms and 20 ms. The locate then lands on piece 2.
    r.unit.advance(25); // two quarter frames, then locate mid-cycle
    // Hours byte 0x22 carries rate bits 01 (25 fps) and hour 2, so the locate is to 02:00:00:00.
    r.feedHex("F0 7F 7F 06 44 06 01 22 00 00 00 00 F7");
    r.unit.advance(80);
    const auto qf = r.quarterFrames();
    // 2 quarter frames before the locate plus 8 in the following 80 ms make 10.
    ASSERT_EQ(qf.size(), 10u);
    EXPECT_EQ(qf[2] >> 4, 0); // a new cycle starts at piece 0 after the locate
    const auto cycles = decodeCycles({qf.begin() + 2, qf.end()});
    EXPECT_EQ(cycles.front().tc, (SimTimecode{2, 0, 0, 0}));
}

// Output 1 latches; event 0 at 01:00:01:00 sets output 1, event 1 at 01:00:02:00 clears it.
const char* const latchOutput1 = "F0 7D 7F 01 01 00 00 02 30 30 30 30 30 30 30 30 F7";
const char* const eventOn = "F0 7D 7F 02 00 30 31 30 30 30 31 30 30 01 F7";
const char* const eventOff = "F0 7D 7F 02 01 30 31 30 30 30 32 30 30 00 F7";

TEST(SimGpoEvents, LatchedOutputSwitchesWhenTheGeneratorPassesAndIsReported) {
    RecordingUnit r;
    r.feedHex(latchOutput1);
    r.feedHex(eventOn);
    r.feedHex(eventOff);
    r.sent.clear();
    // 01:00:00:24 is reached at 24 × 40 = 960 ms. The event time, 01:00:01:00, comes at 1000 ms.
    r.unit.advance(990); // 01:00:00:24 reached, the event not yet
    EXPECT_TRUE(r.sysex().empty());
    r.unit.advance(10);
    // One report of the outputs, sent at the moment output 1 is set.
    EXPECT_EQ(r.sysex(), std::vector<std::string>{"F0 7E 7F 2F 02 00 01 00 F7"});
    EXPECT_EQ(r.unit.outputs(), 0x01);
    r.unit.advance(1000);
    EXPECT_EQ(r.sysex().back(), "F0 7E 7F 2F 02 00 00 00 F7");
    EXPECT_EQ(r.unit.outputs(), 0x00);
}

TEST(SimGpoEvents, PulsedOutputTurnsOffAfterThePulse) {
    RecordingUnit r;
    r.feedHex("F0 7D 7F 01 00 00 00 01 30 30 30 30 30 30 30 30 F7");
    // The byte before F7 is the outputs value the event applies, here 0x44.
    r.feedHex("F0 7D 7F 02 00 30 31 30 30 30 31 30 30 44 F7");
    r.sent.clear();
    r.unit.advance(1000);
    EXPECT_EQ(r.unit.outputs(), 0x44);
    // Outputs stay on for pulseMilliseconds after the event fires and turn off exactly when that
    // time ends.
    r.unit.advance(SimGpo::pulseMilliseconds - 1);
    EXPECT_EQ(r.unit.outputs(), 0x44);
    r.unit.advance(1);
    EXPECT_EQ(r.sysex(), (std::vector<std::string>{"F0 7E 7F 2F 02 00 44 00 F7",
                                                   "F0 7E 7F 2F 02 00 00 00 F7"}));
}

TEST(SimGpoEvents, LocatingPastAnEventDoesNotFireItAndStopClearsOutputs) {
    RecordingUnit r;
    // Outputs 1 and 2 latch, output 2 is kept on stop.
    r.feedHex("F0 7D 7F 01 03 02 00 01 30 30 30 30 30 30 30 30 F7");
    r.feedHex("F0 7D 7F 02 00 30 31 30 30 30 31 30 30 03 F7");
    // Hours byte 0x21 is hour 1 at 25 fps, so this locates to 01:00:05:00, past the event at
    // 01:00:01:00.
    r.feedHex("F0 7F 7F 06 44 06 01 21 00 05 00 00 F7");
    r.unit.advance(2000);
    EXPECT_EQ(r.unit.outputs(), 0x00);
    r.feedHex("F0 7F 7F 06 44 06 01 21 00 00 18 00 F7"); // 01:00:00:24
    // One frame, 40 ms, from 01:00:00:24 reaches the event and sets outputs 1 and 2.
    r.unit.advance(40);
    EXPECT_EQ(r.unit.outputs(), 0x03);
    r.sent.clear();
    r.feedHex("F0 7F 7F 06 01 F7");
    // Stop clears output 1 and keeps output 2, giving 0x02, and reports the change.
    EXPECT_EQ(r.unit.outputs(), 0x02);
    EXPECT_EQ(r.sysex(), std::vector<std::string>{"F0 7E 7F 2F 02 00 02 00 F7"});
}

TEST(SimGpoEvents, EventAtMidnightFiresWhenTheDayWraps) {
    RecordingUnit r;
    r.feedHex("F0 7D 7F 01 01 00 00 01 30 30 30 30 30 30 30 30 F7");
    r.feedHex("F0 7D 7F 02 00 30 30 30 30 30 30 30 30 01 F7");
    // Hours byte 0x37 carries rate bits 01 and hour 23, and 0x3B is 59. One 40 ms frame from here
    // wraps the day.
    r.feedHex("F0 7F 7F 06 44 06 01 37 3B 3B 18 00 F7"); // 23:59:59:24
    r.unit.advance(40);
    EXPECT_EQ(r.unit.generator().position(), (SimTimecode{0, 0, 0, 0}));
    EXPECT_EQ(r.unit.outputs(), 0x01);
}

TEST(SimInputs, StopLocateAndPlayInputsUnlessMasked) {
    RecordingUnit r;
    r.feedHex("F0 7D 7F 01 00 00 00 00 30 32 30 30 30 30 30 30 F7"); // locate point 02:00:00:00
    r.sent.clear();
    // Bits 0x20, 0x40 and 0x80 are inputs 6, 7 and 8.
    r.unit.setInputs(0x20); // input 6: stop
    EXPECT_FALSE(r.unit.generator().running());
    EXPECT_EQ(r.sysex(), std::vector<std::string>{"F0 7E 7F 2F 02 20 00 00 F7"});
    r.unit.setInputs(0x60); // input 7: locate
    EXPECT_EQ(r.unit.generator().position(), (SimTimecode{2, 0, 0, 0}));
    r.unit.setInputs(0xE0); // input 8: play; the report packs the high bit
    EXPECT_TRUE(r.unit.generator().running());
    // The low seven bits, 0x60, go in the first data byte, and the high bit shows as 02 two bytes
    // later.
    EXPECT_EQ(r.sysex().back(), "F0 7E 7F 2F 02 60 00 02 F7");

    r.feedHex("F0 7D 7F 01 00 00 20 00 30 30 30 30 30 30 30 30 F7"); // input 6 disabled
    // Clearing first makes the next 0x20 a fresh change. Input 6 is now disabled, so that change
    // leaves the generator running.
    r.unit.setInputs(0x00);
    r.unit.setInputs(0x20);
    EXPECT_TRUE(r.unit.generator().running());
}

TEST(SimClock, RealTimeClockRollsOverDaysMonthsAndYears) {
    struct Case {
        SimRtc::DateTime from;
        SimRtc::DateTime after1s;
    };
    // The fields run hour, minute, second, two-digit year, month, day, weekday. Year 24 gives
    // February 29 and year 23 goes to March 1. Year 99 rolls to 0, and weekday 7 wraps to 1.
    const Case cases[] = {
        {{23, 59, 59, 13, 12, 31, 3}, {0, 0, 0, 14, 1, 1, 4}},
        {{23, 59, 59, 24, 2, 28, 4}, {0, 0, 0, 24, 2, 29, 5}},
        {{23, 59, 59, 23, 2, 28, 3}, {0, 0, 0, 23, 3, 1, 4}},
        {{23, 59, 59, 99, 12, 31, 7}, {0, 0, 0, 0, 1, 1, 1}},
        {{10, 0, 59, 13, 6, 21, 6}, {10, 1, 0, 13, 6, 21, 6}},
    };
    for (const auto& c : cases) {
        SimUnit unit;
        ASSERT_TRUE(unit.rtc().set(c.from));
        // At 999 ms the clock still shows the start time. The second ticks exactly at 1000 ms.
        unit.advance(999);
        EXPECT_EQ(unit.rtc().now(), c.from);
        unit.advance(1);
        EXPECT_EQ(unit.rtc().now(), c.after1s);
    }
}

TEST(SimClock, UnitWithoutClockRefusesTheSetAndSaysSo) {
    RecordingUnit r;
    r.unit.setRtcFitted(false);
    // Without a fitted clock the set is refused, so the hour stays 0.
    r.feedHex("F0 7E 7F 0F 07 14 05 09 13 06 21 06 00 F7");
    EXPECT_EQ(r.unit.rtc().now().hour, 0);
    r.unit.setDisplayMode(6);
    const auto d = r.unit.frontPanelData();
    // Bytes 1 to 8 are the eight characters of text that display mode 6 shows.
    EXPECT_EQ(std::string(d.begin() + 1, d.begin() + 9), "No RTC  ");
    EXPECT_EQ(d[10], 6); // RTC-fitted bit clear
}

} // namespace
