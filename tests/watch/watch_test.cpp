// The timecode watch on synthetic streams: made-up quarter frames with made-up arrival times,
// planted faults, and the exact events they must give.
#include "mtcfeed.h"

#include "watch/eventformat.h"
#include "watch/timecodewatch.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using watch::PortState;
using watch::Rate;
using watch::Timecode;
using watchtest::Feed;

// The values are narrowed to uint8_t without any check, so labels that do not exist at a rate,
// such as hour 24 or frame 25, can still be built for validAt to reject.
Timecode tc(int h, int m, int s, int f) {
    return Timecode{static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(m),
                    static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(f)};
}

// Each event as "kind timecode rate details", its wall time taken as the monotonic time (the
// tests run in UTC).
std::string describe(const watch::Event& e) {
    // The returned value is in milliseconds; for example 1'230'000'000 ns becomes 1230, which the
    // StopAndResume case expects printed as 1970-01-01T00:00:01.230Z.
    const watch::WallClock wall = [](std::int64_t ns) { return ns / 1'000'000; };
    std::string s = watch::kindName(e.kind);
    // The timecode, rate and details are each added only when present, so a link event, which has
    // neither timecode nor rate, reads "link port=… unit=…".
    if (e.timecode) s += " " + e.timecode->text();
    if (e.rate) s += std::string(" ") + watch::rateName(*e.rate);
    const std::string details = watch::detailsText(e, wall).toStdString();
    if (!details.empty()) s += " " + details;
    return s;
}

struct Recorder {
    // Keeps every event's describe() text in arrival order, so a test compares the whole sequence
    // at once; the callback holds this, so a Recorder must not be copied or moved.
    watch::TimecodeWatch w{[this](const watch::Event& e) { events.push_back(describe(e)); }};
    std::vector<std::string> events;
};

// ---- frame arithmetic ----

TEST(TimecodeLabels, EveryFrameOfTheDayRoundTripsAtEachRate) {
    for (Rate r : {Rate::fps24, Rate::fps25, Rate::df30, Rate::fps30}) {
        // ASSERT stops at the first bad frame, so a broken rate fails once instead of once per
        // frame of the day.
        for (std::int32_t i = 0; i < watch::framesPerDay(r); ++i) {
            const Timecode t = watch::fromFrameIndex(i, r);
            ASSERT_TRUE(watch::validAt(t, r)) << watch::rateName(r) << " " << t.text();
            ASSERT_EQ(watch::frameIndex(t, r), i) << watch::rateName(r) << " " << t.text();
        }
    }
}

TEST(TimecodeLabels, DropFrameSkipsTwoLabelsInNineMinutesOfTen) {
    const Rate df = Rate::df30;
    // The rate has 2,592,000 labels a day (24 × 3600 × 30), less 2 labels in each of 54 minutes an
    // hour (108 an hour, 2592 a day), leaving 2,589,408.
    EXPECT_EQ(watch::framesPerDay(df), 2589408);
    // Minute 1 is not a tenth minute, so its frames 0 and 1 are skipped and the minute begins at
    // frame 2.
    EXPECT_FALSE(watch::validAt(tc(0, 1, 0, 0), df));
    EXPECT_FALSE(watch::validAt(tc(0, 1, 0, 1), df));
    EXPECT_TRUE(watch::validAt(tc(0, 1, 0, 2), df));
    EXPECT_TRUE(watch::validAt(tc(0, 10, 0, 0), df));
    EXPECT_TRUE(watch::validAt(tc(0, 1, 0, 0), Rate::fps30));
    EXPECT_FALSE(watch::validAt(tc(0, 0, 0, 25), Rate::fps25));
    EXPECT_FALSE(watch::validAt(tc(24, 0, 0, 0), Rate::fps25));
    // Stepping forward jumps over the two skipped labels, and stepping back by one from
    // 00:01:00:02 goes over them again to 00:00:59:29.
    EXPECT_EQ(watch::advance(tc(0, 0, 59, 29), df, 1).text(), "00:01:00:02");
    EXPECT_EQ(watch::advance(tc(0, 9, 59, 29), df, 1).text(), "00:10:00:00");
    EXPECT_EQ(watch::advance(tc(0, 1, 0, 2), df, -1).text(), "00:00:59:29");
    EXPECT_EQ(watch::advance(tc(23, 59, 59, 29), df, 1).text(), "00:00:00:00");
    // The count is signed and taken across midnight: frames 20 to 24 reach midnight in 5 steps,
    // then 4 more reach 00:00:00:04, giving 9, and the reverse gives -9.
    EXPECT_EQ(watch::framesBetween(tc(23, 59, 59, 20), tc(0, 0, 0, 4), Rate::fps25), 9);
    EXPECT_EQ(watch::framesBetween(tc(0, 0, 0, 4), tc(23, 59, 59, 20), Rate::fps25), -9);
}

// ---- planted faults: the exact events ----

struct Case {
    // Used as the test name at instantiation, so it must be unique and made of letters and digits
    // only.
    const char* name;
    Rate rate;
    Timecode start;
    // Drives the feed; the expected list must match the recorded events in full, including their
    // order.
    std::function<void(Feed&)> script;
    std::vector<std::string> expected;
};

class PlantedFaults : public ::testing::TestWithParam<Case> {};

TEST_P(PlantedFaults, GiveExactlyTheirEvents) {
    const Case& c = GetParam();
    Recorder r;
    // Each case starts from a fresh watch and feed, so no state carries over between cases.
    Feed f{r.w, c.rate, c.start};
    c.script(f);
    EXPECT_EQ(r.events, c.expected);
}

const Case plantedCases[] = {
    {"CleanAcrossMinutes",
     Rate::fps25,
     tc(0, 59, 58, 0),
     [](Feed& f) { f.run(5); },
     {"started 00:59:58:00 25"}},
    {"DropFrameMinuteSkipsItsFirstTwoLabels",
     Rate::df30,
     tc(0, 0, 59, 20),
     [](Feed& f) { f.run(2); },
     {"started 00:00:59:20 29.97df"}},
    {"DropFrameTenthMinuteKeepsThem",
     Rate::df30,
     tc(0, 9, 59, 20),
     [](Feed& f) { f.run(2); },
     {"started 00:09:59:20 29.97df"}},
    {"WrapAtMidnight",
     Rate::fps30,
     tc(23, 59, 59, 20),
     [](Feed& f) { f.run(2); },
     {"started 23:59:59:20 30"}},
    {"WrapAtMidnightDropFrame",
     Rate::df30,
     tc(23, 59, 59, 20),
     [](Feed& f) { f.run(2); },
     {"started 23:59:59:20 29.97df"}},
    {"JumpForward",
     Rate::fps24,
     tc(10, 0, 0, 0),
     [](Feed& f) {
         // Five cycles send positions 00 to 08; 10:00:05:00 is 120 frames from 10:00:00:00, so it
         // is 112 past the last position.
         f.cycles(5);
         f.pos = tc(10, 0, 5, 0);
         f.cycles(3);
     },
     {"started 10:00:00:00 24", "jump 10:00:05:00 24 from=10:00:00:08 to=10:00:05:00 frames=+112"}},
    {"JumpBackAcrossMidnight",
     Rate::fps30,
     tc(0, 0, 0, 10),
     [](Feed& f) {
         f.cycles(3);
         // The last position is 00:00:00:14; 23:59:59:00 lies 30 frames before midnight, so the
         // jump is 14 + 30 = 44 frames back.
         f.pos = tc(23, 59, 59, 0);
         f.cycles(3);
     },
     {"started 00:00:00:10 30", "jump 23:59:59:00 30 from=00:00:00:14 to=23:59:59:00 frames=-44"}},
    {"Repeat",
     Rate::fps25,
     tc(1, 0, 0, 0),
     [](Feed& f) {
         f.cycles(3);
         // Three cycles sent 00, 02 and 04, so setting the feed back to 04 makes the next cycle
         // carry the same position again.
         f.pos = tc(1, 0, 0, 4);
         f.cycles(3);
     },
     {"started 01:00:00:00 25", "repeat 01:00:00:04 25"}},
    {"DroppedQuarterFrameIsOneSequenceErrorAndNoJump",
     Rate::fps25,
     tc(1, 0, 0, 0),
     [](Feed& f) {
         f.cycles(3);
         // This cycle leaves out piece 3: the watch expects 3, gets 4, and reports one sequence
         // error at position 04.
         f.cycle(3);
         f.cycles(3);
     },
     {"started 01:00:00:00 25", "sequence 01:00:00:04 25 expected=3 received=4"}},
    {"DoubledQuarterFrame",
     Rate::df30,
     tc(1, 0, 0, 0),
     [](Feed& f) {
         f.cycles(3);
         for (int p : {0, 1, 2, 2, 3, 4, 5, 6, 7})
             f.qf(p);
         // Pieces sent one at a time leave pos where it was, so it is moved on two frames by hand
         // to keep the later cycles continuous.
         f.pos = watch::advance(f.pos, f.rate, 2);
         f.cycles(3);
     },
     {"started 01:00:00:00 29.97df", "sequence 01:00:00:04 29.97df expected=3 received=2"}},
    {"DroppedLastPieceOfACycle",
     Rate::fps24,
     tc(1, 0, 0, 0),
     [](Feed& f) {
         f.cycles(3);
         // Without piece 7, piece 0 of the next cycle arrives where 7 was due, hence expected=7
         // received=0.
         f.cycle(7);
         f.cycles(3);
     },
     {"started 01:00:00:00 24", "sequence 01:00:00:04 24 expected=7 received=0"}},
    {"LocateThenQuarterFramesAtItsPosition",
     Rate::fps25,
     tc(1, 0, 0, 0),
     [](Feed& f) {
         f.cycles(3);
         // Quarter frames that go on from the located position, here or in the next case from the
         // frame after it, give no jump.
         f.locate(tc(2, 0, 0, 0));
         f.cycles(3);
     },
     {"started 01:00:00:00 25", "located 02:00:00:00 25 from=01:00:00:04"}},
    {"LocateThenQuarterFramesFromTheFrameAfter",
     Rate::fps25,
     tc(1, 0, 0, 0),
     [](Feed& f) {
         f.cycles(3);
         f.locate(tc(2, 0, 0, 0));
         f.pos = tc(2, 0, 0, 1);
         f.cycles(3);
     },
     {"started 01:00:00:00 25", "located 02:00:00:00 25 from=01:00:00:04"}},
    {"LocateMidCycleThenQuarterFramesElsewhere",
     Rate::fps25,
     tc(1, 0, 0, 0),
     [](Feed& f) {
         f.cycles(3);
         // Half a cycle broken off by the locate gives no sequence event; only the later move to
         // 03:00:00:00 is reported, at 1 h × 3600 × 25 = 90000 frames.
         f.qf(0);
         f.qf(1);
         f.locate(tc(2, 0, 0, 0));
         f.pos = tc(3, 0, 0, 0);
         f.cycles(3);
     },
     {"started 01:00:00:00 25", "located 02:00:00:00 25 from=01:00:00:04",
      "jump 03:00:00:00 25 from=02:00:00:00 to=03:00:00:00 frames=+90000"}},
    {"RateChange",
     Rate::fps25,
     tc(1, 0, 0, 0),
     [](Feed& f) {
         f.cycles(3);
         // The rate event is reported at 06, the first position sent at the new rate after 00, 02
         // and 04.
         f.rate = Rate::fps30;
         f.cycles(5);
     },
     {"started 01:00:00:00 25", "rate 01:00:00:06 30 from=25 to=30"}},
    {"StopAndResume",
     Rate::fps25,
     tc(1, 0, 0, 0),
     [](Feed& f) {
         f.cycles(3);
         // After the stop, the stream resuming at 06 is reported as a new start, not as a jump.
         f.wait(1e9);
         f.cycles(3);
     },
     // The last position came with the 24th quarter frame, 230 ms in; a stop is 160 ms later.
     {"started 01:00:00:00 25", "stopped 01:00:00:04 25 last=1970-01-01T00:00:01.230Z",
      "started 01:00:00:06 25"}},
    {"NoSuchLabel",
     Rate::fps25,
     tc(1, 0, 0, 0),
     [](Feed& f) {
         f.cycles(3);
         for (int p = 0; p < 8; ++p)
             f.qfOf(p, tc(1, 0, 0, 27));
         // 08 is where the stream would be had the bad cycle carried 06, and the expected list
         // holds no event for it.
         f.pos = tc(1, 0, 0, 8);
         f.cycles(3);
     },
     {"started 01:00:00:00 25", "jump 01:00:00:27 25 from=01:00:00:04 to=01:00:00:27 invalid"}},
    {"DropFrameLabelThatDoesNotExist",
     Rate::df30,
     tc(0, 0, 59, 24),
     [](Feed& f) {
         f.cycles(3);
         // After 24, 26 and 28, 00:01:00:00 is a skipped label; the next cycle's 00:01:00:02 is
         // measured from 00:00:59:28, the last valid position, and is only two frames on, so it is
         // also a jump.
         f.pos = tc(0, 1, 0, 0);
         f.cycles(2);
     },
     {"started 00:00:59:24 29.97df",
      "jump 00:01:00:00 29.97df from=00:00:59:28 to=00:01:00:00 invalid",
      "jump 00:01:00:02 29.97df from=00:00:59:28 to=00:01:00:02 frames=+2"}},
};

// The case name becomes the test name, so a failure points to the case.
INSTANTIATE_TEST_SUITE_P(Streams, PlantedFaults, ::testing::ValuesIn(plantedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- joining and clean streams at every rate ----

const Rate allRates[] = {Rate::fps24, Rate::fps25, Rate::df30, Rate::fps30};

class JoinAtPiece : public ::testing::TestWithParam<std::tuple<Rate, int>> {};

TEST_P(JoinAtPiece, GivesStartedAndNoError) {
    const auto [rate, piece] = GetParam();
    Recorder r;
    const Timecode first = tc(12, 34, 56, 10);
    // The feed begins two frames early, so the partial cycle sent below is the one just before
    // first.
    Feed f{r.w, rate, watch::advance(first, rate, -2)};
    // Only pieces piece to 7 are sent, as if the watch joined mid-stream; the missing head must
    // give no sequence error.
    for (int p = piece; p < 8; ++p)
        f.qf(p);
    f.pos = first;
    f.run(3);
    // Joined at piece 0, the cycle before is whole already.
    const std::string at = piece == 0 ? watch::advance(first, rate, -2).text() : first.text();
    EXPECT_EQ(r.events, std::vector<std::string>{"started " + at + " " + watch::rateName(rate)});
}

INSTANTIATE_TEST_SUITE_P(EveryPiece, JoinAtPiece,
                         ::testing::Combine(::testing::ValuesIn(allRates), ::testing::Range(0, 8)));

class CleanHour : public ::testing::TestWithParam<Rate> {};

// Through midnight, across every minute and drop-frame minute of the hour.
TEST_P(CleanHour, GivesNoEventButStarted) {
    const Rate rate = GetParam();
    Recorder r;
    // Starting at 23:30 for an hour runs through midnight to 00:30.
    Feed f{r.w, rate, tc(23, 30, 0, 0)};
    f.run(3600);
    EXPECT_EQ(r.events, std::vector<std::string>{"started 23:30:00:00 " +
                                                 std::string(watch::rateName(rate))});
    const watch::Statistics s = r.w.statistics(f.now());
    // Each position spans two frames, so at 25 fps the hour's 90,000 frames give 45,000 positions;
    // the tolerance of 2 covers the ends of the run.
    EXPECT_NEAR(static_cast<double>(s.positions), 3600.0 * 1e9 / watch::framePeriodNs(rate) / 2, 2);
    // Arrivals here are exact, so intervals differ from nominal by at most rounding.
    EXPECT_LE(s.maxUs, 1u);
    ASSERT_TRUE(s.drift60Ppm && s.driftRunPpm);
    EXPECT_NEAR(*s.drift60Ppm, 0, 0.1);
    EXPECT_NEAR(*s.driftRunPpm, 0, 0.1);
}

INSTANTIATE_TEST_SUITE_P(EveryRate, CleanHour, ::testing::ValuesIn(allRates));

// ---- drift ----

// Arrivals scattered by up to a millisecond either way, the same scatter every run.
void jittered(Feed& f, double seconds, double ppm) {
    f.ppm = ppm;
    // A fixed seed and a linear congruential step give the same scatter in every run.
    std::uint32_t seed = 12345;
    const double end = f.t + seconds * 1e9;
    const double base = f.t;
    while (f.t < end) {
        for (int p = 0; p < 8; ++p) {
            seed = seed * 1664525u + 1013904223u;
            // The top 24 bits of the seed over 2^24 give a value in [0, 1); shifting by 0.5 and
            // scaling by 2e6 ns gives ±1 ms.
            const double scatter = (static_cast<double>(seed >> 8) / (1 << 24) - 0.5) * 2e6;
            f.w.quarterFrame(watchtest::qfByte(p, f.pos, f.rate),
                             std::llround(std::max(base, f.t + scatter)));
            f.t += f.period();
        }
        f.pos = watch::advance(f.pos, f.rate, 2);
    }
}

TEST(Drift, FastAndSlowStreamsAreMeasuredWithinTwentyPpm) {
    for (double ppm : {500.0, -500.0}) {
        Recorder r;
        Feed f{r.w, Rate::fps25, tc(1, 0, 0, 0)};
        // 120 seconds leave a full last minute for drift60Ppm.
        jittered(f, 120, ppm);
        const watch::Statistics s = r.w.statistics(f.now());
        ASSERT_TRUE(s.drift60Ppm && s.driftRunPpm);
        EXPECT_NEAR(*s.drift60Ppm, ppm, 20);
        EXPECT_NEAR(*s.driftRunPpm, ppm, 20);
        ASSERT_EQ(r.events.size(), 2u) << ::testing::PrintToString(r.events);
        EXPECT_EQ(r.events[0], "started 01:00:00:00 25");
        EXPECT_EQ(r.events[1].rfind("drift ", 0), 0u) << r.events[1];
        // ±500 ppm is beyond the 200 threshold, which gives exactly one drift event.
        EXPECT_NE(r.events[1].find(" threshold=200 beyond"), std::string::npos) << r.events[1];
        EXPECT_EQ(r.w.statistics(f.now()).count(watch::Kind::drift), 1u);
    }
}

TEST(Drift, ComesBackOnceTheLastMinuteIsInsideTheThreshold) {
    Recorder r;
    Feed f{r.w, Rate::fps30, tc(1, 0, 0, 0)};
    f.ppm = 400;
    f.run(30);
    f.ppm = 0;
    // Of the 150 seconds, 30 ran at 400 ppm, which keeps the whole-run figure well above 20 while
    // the last minute is clean.
    f.run(120);
    ASSERT_EQ(r.events.size(), 3u) << ::testing::PrintToString(r.events);
    EXPECT_NE(r.events[1].find(" beyond"), std::string::npos);
    EXPECT_NE(r.events[2].find(" back"), std::string::npos);
    // The whole run holds both parts; the last minute only the clean one.
    const watch::Statistics s = r.w.statistics(f.now());
    EXPECT_NEAR(*s.drift60Ppm, 0, 1);
    EXPECT_GT(*s.driftRunPpm, 20);
}

TEST(Drift, StopsAndJumpsDoNotCount) {
    Recorder r;
    Feed f{r.w, Rate::fps24, tc(1, 0, 0, 0)};
    f.ppm = 100;
    f.run(20);
    // Neither the 3 s gap nor the jump to 05:00:00:00 may enter the drift, so both figures stay at
    // 100.
    f.wait(3e9);
    f.run(20);
    f.pos = tc(5, 0, 0, 0);
    f.run(20);
    const watch::Statistics s = r.w.statistics(f.now());
    EXPECT_NEAR(*s.drift60Ppm, 100, 1);
    EXPECT_NEAR(*s.driftRunPpm, 100, 1);
}

// ---- stopping ----

TEST(Stop, TickFindsTheStopAfterFourFramePeriodsOrTheSetting) {
    Recorder r;
    Feed f{r.w, Rate::fps30, tc(1, 0, 0, 0)};
    f.cycles(2);
    // now() is when the next quarter frame would come, so one period back is the last quarter
    // frame sent.
    const std::int64_t last = f.now() - std::llround(f.period());
    // At 30 fps, four frames take 4e9 / 30 ≈ 133,333,333 ns.
    EXPECT_EQ(r.w.stopNs(), std::llround(4 * 1e9 / 30));
    ASSERT_EQ(r.w.stopDeadline(), last + r.w.stopNs());
    // A tick exactly at the deadline gives no event; only a time past it reports the stop.
    r.w.tick(last + r.w.stopNs());
    EXPECT_EQ(r.events.size(), 1u);
    r.w.tick(last + r.w.stopNs() + 1);
    ASSERT_EQ(r.events.size(), 2u);
    EXPECT_EQ(r.events[1].rfind("stopped 01:00:00:02 30", 0), 0u) << r.events[1];
    // Once the stop is reported, the deadline is cleared and later ticks add nothing.
    EXPECT_FALSE(r.w.stopDeadline());
    r.w.tick(last + 10 * r.w.stopNs());
    EXPECT_EQ(r.events.size(), 2u);

    watch::Settings s;
    s.stopNs = 1'000'000'000;
    r.w.setSettings(s);
    f.wait(2e9);
    // Resuming gives "started" as the third event; with the 1 s setting, the stop comes only at
    // the later tick.
    f.cycles(2);
    r.w.tick(f.now() + 500'000'000);
    EXPECT_EQ(r.events.size(), 3u);
    r.w.tick(f.now() + 1'000'000'000);
    EXPECT_EQ(r.events.size(), 4u);
}

// ---- statistics ----

TEST(Statistics, IntervalsTimesCountsAndReset) {
    Recorder r;
    Feed f{r.w, Rate::fps25, tc(1, 0, 0, 0)};
    // 100 cycles; in 20 of them one quarter frame comes 1 ms late. Intervals count from the
    // first whole position on: 792, of which 38 are 1 ms off nominal (one late, the next
    // early), the rest exact.
    for (int c = 0; c < 100; ++c) {
        for (int p = 0; p < 8; ++p) {
            const bool late = c % 5 == 0 && p == 3;
            // Piece 3 of every fifth cycle comes 1 ms late, which happens in 20 of the 100 cycles.
            f.w.quarterFrame(watchtest::qfByte(p, f.pos, f.rate), f.now() + (late ? 1'000'000 : 0));
            f.t += f.period();
        }
        f.pos = watch::advance(f.pos, f.rate, 2);
    }
    const std::int64_t end = f.now() - std::llround(f.period());
    // The tick 5 s after the last quarter frame gives the one "stopped" that is counted below.
    r.w.tick(end + 5'000'000'000);
    watch::Statistics s = r.w.statistics(end + 5'000'000'000);
    EXPECT_EQ(s.positions, 100u);
    EXPECT_EQ(s.count(watch::Kind::started), 1u);
    EXPECT_EQ(s.count(watch::Kind::stopped), 1u);
    EXPECT_EQ(s.intervals, 792u);
    // At 25 fps a frame is 40 ms, and four quarter frames share it, so each interval is 10,000 µs.
    EXPECT_EQ(s.nominalUs, 10000.0);
    EXPECT_EQ(s.medianUs, 0u);
    // 38 of the 792 intervals, about 4.8 %, are 1 ms off, so the 99th percentile falls among them
    // while the median stays at 0.
    EXPECT_EQ(s.p99Us, 1000u);
    EXPECT_EQ(s.maxUs, 1000u);
    // Running from the first whole position to the last quarter frame; stopped the rest since
    // the watch began (its first quarter frame).
    EXPECT_EQ(s.runningNs, end - (1'000'000'000 + 70'000'000));
    EXPECT_EQ(s.runningNs + s.stoppedNs, end + 5'000'000'000 - 1'000'000'000);

    // After the reset the watch is stopped, so the one second up to the query counts as stopped,
    // and all counts start from zero.
    r.w.resetStatistics(end + 6'000'000'000);
    s = r.w.statistics(end + 7'000'000'000);
    EXPECT_EQ(s.positions, 0u);
    EXPECT_EQ(s.count(watch::Kind::started), 0u);
    EXPECT_EQ(s.intervals, 0u);
    EXPECT_EQ(s.runningNs, 0);
    EXPECT_EQ(s.stoppedNs, 1'000'000'000);
}

TEST(Statistics, HistoryHoldsOneSecondEachForTheLastHourOnly) {
    Recorder r;
    Feed f{r.w, Rate::fps30, tc(1, 0, 0, 0)};
    f.run(3700);
    const auto h = r.w.history();
    ASSERT_EQ(h.size(), watch::TimecodeWatch::historySeconds);
    // 3599 s from the first sample to the last, one per second, means the history keeps the last
    // 3600 seconds and drops the first 100.
    EXPECT_EQ(h.back().monoNs - h.front().monoNs, 3599'000'000'000);
    EXPECT_TRUE(h.back().driftPpm);
    EXPECT_LE(h.back().jitterUs, 1u);
    ASSERT_TRUE(r.w.state().jitterUs);
}

TEST(Statistics, HistogramQuantilesStayWithinItsResolution) {
    watch::Histogram h;
    for (std::uint64_t v = 1; v <= 100000; ++v)
        h.add(v);
    EXPECT_EQ(h.count(), 100000u);
    EXPECT_EQ(h.max(), 100000u);
    EXPECT_NEAR(static_cast<double>(h.quantile(0.5)), 50000, 50000 * 0.008);
    EXPECT_NEAR(static_cast<double>(h.quantile(0.99)), 99000, 99000 * 0.008);
    // The 0.001 quantile of 1..100000 is the 100th value and comes back exact.
    EXPECT_EQ(h.quantile(0.001), 100u);
    h.clear();
    // An empty histogram gives 0 for any quantile.
    EXPECT_EQ(h.quantile(0.5), 0u);
}

// ---- the link ----

TEST(Link, EachChangeAfterTheFirstStateIsOneEvent) {
    Recorder r;
    // The first state only sets the starting point, and repeating a state adds nothing, so seven
    // calls give five events.
    r.w.linkState(PortState::open, true, 1);
    r.w.linkState(PortState::open, true, 2);
    r.w.linkState(PortState::lost, true, 3);
    r.w.linkState(PortState::open, false, 4);
    r.w.linkState(PortState::open, true, 5);
    r.w.linkState(PortState::closed, true, 6);
    r.w.linkState(PortState::open, false, 7);
    EXPECT_EQ(r.events, (std::vector<std::string>{
                            "link port=lost unit=answering change=\"port lost\"",
                            "link port=open unit=silent change=\"port back, unit silent\"",
                            "link port=open unit=answering change=\"unit answering\"",
                            "link port=closed unit=answering change=\"ports closed\"",
                            "link port=open unit=silent change=\"ports open, unit silent\""}));
}

} // namespace
