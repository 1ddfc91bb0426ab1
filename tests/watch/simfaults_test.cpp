// The faults the simulated unit plants, seen by the timecode watch: each gives exactly its
// event, the stream stays clean without them, and random faults follow their seed.
#include "sim/simfaults.h"

#include "watch/eventformat.h"
#include "watch/timecodewatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A spec that does not parse becomes a non-fatal failure showing its error. A default fault is
// returned so the test goes on.
SimFault fault(const std::string& text) {
    const ParsedFault p = parseFault(text);
    EXPECT_TRUE(p.fault) << text << ": " << p.error;
    return p.fault.value_or(SimFault{});
}

// The unit (from 01:00:00:00 at 25 fps) with its faults, stepped a millisecond at a time; its
// quarter frames and full frames go to a watch with the millisecond as arrival time, and the
// watch's timer runs every millisecond.
struct Rig {
    // The sender keeps every message and passes two kinds to the watch: two-byte 0xF1 quarter
    // frames, and ten-byte full-frame messages with 0x01 at byte 3. In a full frame, byte 5 packs
    // the rate in bits 5–6 and the hours in the low five bits.
    explicit Rig(std::vector<SimFault> faults, std::uint32_t seed = 1, double every = 60)
        : faults(std::move(faults), seed, every) {
        this->faults.setSender([this](const std::vector<std::uint8_t>& m) {
            sent.push_back(m);
            const std::int64_t at = ms * 1'000'000;
            if (m.size() == 2 && m[0] == 0xF1) w.quarterFrame(m[1], at);
            if (m.size() == 10 && m[0] == 0xF0 && m[3] == 0x01)
                w.fullFrame({static_cast<std::uint8_t>(m[5] & 0x1F), m[6], m[7], m[8]},
                            static_cast<watch::Rate>(m[5] >> 5 & 3), at);
        });
        // Each event becomes text made of its kind, timecode, rate name and details. The wall
        // clock turns arrival nanoseconds into milliseconds, so an arrival at 960 ms prints as
        // 1970-01-01T00:00:00.960Z.
        w.setSink([this](const watch::Event& e) {
            const watch::WallClock wall = [](std::int64_t ns) { return ns / 1'000'000; };
            std::string s = watch::kindName(e.kind);
            if (e.timecode) s += " " + e.timecode->text();
            if (e.rate) s += std::string(" ") + watch::rateName(*e.rate);
            const std::string details = watch::detailsText(e, wall).toStdString();
            if (!details.empty()) s += " " + details;
            events.push_back(s);
        });
    }
    // Each millisecond the faults advance the unit first, then the watch ticks at that same time.
    // The fault notes are gathered once, at the end.
    void run(std::int64_t untilMs) {
        while (ms < untilMs) {
            faults.advance(unit, ++ms);
            w.tick(ms * 1'000'000);
        }
        for (const auto& n : faults.takeNotes())
            notes.push_back(n);
    }

    SimFaults faults;
    // The unit's messages go to the faults, which hand them on through the sender.
    SimUnit unit{[this](std::vector<std::uint8_t> m) { faults.fromUnit(std::move(m)); }};
    watch::TimecodeWatch w;
    std::int64_t ms = 0;
    std::vector<std::vector<std::uint8_t>> sent;
    std::vector<std::string> events;
    std::vector<std::string> notes;
};

TEST(SimFaultSpec, ReadsEachKindAndRefusesWhatIsWrong) {
    struct Good {
        const char* text;
        SimFault::Kind kind;
        double value;
        std::optional<double> at;
    };
    const Good good[] = {
        {"drop@1.5", SimFault::Kind::drop, 0, 1.5},
        {"repeat@random", SimFault::Kind::repeat, 0, std::nullopt},
        {"jump@3", SimFault::Kind::jump, 100, 3},
        {"jump:-25@3", SimFault::Kind::jump, -25, 3},
        {"stop@0", SimFault::Kind::stop, 2000, 0},
        {"rate@2", SimFault::Kind::rate, -1, 2},
        {"rate:29.97@2", SimFault::Kind::rate, 2, 2},
        {"jitter:5@random", SimFault::Kind::jitter, 5, std::nullopt},
        {"ppm:-500@0", SimFault::Kind::ppm, -500, 0},
    };
    for (const Good& g : good) {
        const ParsedFault p = parseFault(g.text);
        ASSERT_TRUE(p.fault) << g.text << ": " << p.error;
        EXPECT_EQ(p.fault->kind, g.kind) << g.text;
        EXPECT_EQ(p.fault->value, g.value) << g.text;
        EXPECT_EQ(p.fault->atSeconds, g.at) << g.text;
    }
    for (const char* bad : {"drop", "drop@", "drop@-1", "drop@soon", "drop:3@1", "jump:0@1",
                            "jump:x@1", "rate:31@1", "jitter:500@1", "skip@1", "@1"}) {
        const ParsedFault p = parseFault(bad);
        EXPECT_FALSE(p.fault) << bad;
        EXPECT_FALSE(p.error.empty()) << bad;
    }
}

struct FaultCase {
    const char* name;
    const char* text;
    std::int64_t runMs;
    std::vector<std::string> expected;
};

class PlantedBySim : public ::testing::TestWithParam<FaultCase> {};

// Every fault also leaves a note. For drop@1, the quarter frame at 1000 ms is k = 99, piece 3 of
// cycle 12. The watch gets piece 4 where it expected 3, and the event carries cycle 11's position,
// 01:00:00:22.
TEST_P(PlantedBySim, GivesItsOneEvent) {
    const FaultCase& c = GetParam();
    Rig r({fault(c.text)});
    r.run(c.runMs);
    EXPECT_EQ(r.events, c.expected) << ::testing::PrintToString(r.notes);
    EXPECT_FALSE(r.notes.empty());
}

// Quarter frame k goes out at (k + 1) × 10 ms; cycle n carries 01:00:00:00 + 2n frames.
const FaultCase faultCases[] = {
    {"Drop",
     "drop@1",
     3000,
     {"started 01:00:00:00 25", "sequence 01:00:00:22 25 expected=3 received=4"}},
    {"Repeat", "repeat@1", 3000, {"started 01:00:00:00 25", "repeat 01:00:00:24 25"}},
    {"Jump",
     "jump:-50@1",
     3000,
     {"started 01:00:00:00 25", "jump 00:59:59:01 25 from=01:00:00:24 to=00:59:59:01 frames=-48"}},
    {"StopAndResume",
     "stop:500@1",
     3000,
     {"started 01:00:00:00 25", "stopped 01:00:00:22 25 last=1970-01-01T00:00:00.960Z",
      "started 01:00:00:24 25"}},
    {"Rate", "rate:30@1", 3000, {"started 01:00:00:00 25", "rate 01:00:01:01 30 from=25 to=30"}},
    {"Jitter", "jitter:4@0", 5000, {"started 01:00:00:00 25"}},
};

// Each case is named by its name field.
INSTANTIATE_TEST_SUITE_P(EachKind, PlantedBySim, ::testing::ValuesIn(faultCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The jittered rig runs 10 ms longer so that its late messages still arrive. Its sent list begins
// with every plain message in order, and the watch's maxUs lands between 3 and 16 ms.
TEST(SimFaults, JitterDelaysButKeepsEveryMessageInOrder) {
    Rig plain({});
    Rig jittered({fault("jitter:6@0")});
    plain.run(5000);
    jittered.run(5010);
    // All of five seconds' quarter frames, in the same order, only later.
    ASSERT_GE(jittered.sent.size(), plain.sent.size());
    EXPECT_TRUE(std::equal(plain.sent.begin(), plain.sent.end(), jittered.sent.begin()));
    const watch::Statistics s = jittered.w.statistics(jittered.ms * 1'000'000);
    EXPECT_GT(s.maxUs, 3000u);
    EXPECT_LE(s.maxUs, 16000u);
}

// Over 45 s at 1000 ppm, the only events are the start and one drift. The measured run drift is
// within 20 ppm of 1000.
TEST(SimFaults, ClockRunsFastByItsPpmAndTheWatchMeasuresIt) {
    Rig r({fault("ppm:1000@0")});
    r.run(45000);
    ASSERT_EQ(r.events.size(), 2u) << ::testing::PrintToString(r.events);
    EXPECT_EQ(r.events[1].rfind("drift 01:00:", 0), 0u) << r.events[1];
    const watch::Statistics s = r.w.statistics(r.ms * 1'000'000);
    ASSERT_TRUE(s.driftRunPpm);
    EXPECT_NEAR(*s.driftRunPpm, 1000, 20);
}

// A bare unit advanced to the same millisecond sends the same bytes, so with no faults nothing is
// changed, dropped or added.
TEST(SimFaults, WithoutFaultsTheStreamIsTheUnitsOwn) {
    Rig r({});
    std::vector<std::vector<std::uint8_t>> own;
    SimUnit unit([&own](std::vector<std::uint8_t> m) { own.push_back(std::move(m)); });
    r.run(3000);
    unit.advance(3000);
    EXPECT_EQ(r.sent, own);
    EXPECT_EQ(r.events, std::vector<std::string>{"started 01:00:00:00 25"});
}

// Run with every at 1: the same seed gives the same notes and events, and another seed gives other
// notes.
TEST(SimFaults, RandomFaultsFollowTheirSeed) {
    const auto run = [](std::uint32_t seed) {
        Rig r({fault("drop@random"), fault("repeat@random")}, seed, 1);
        r.run(20000);
        return r;
    };
    const Rig a = run(7);
    const Rig b = run(7);
    const Rig c = run(8);
    EXPECT_EQ(a.notes, b.notes);
    EXPECT_EQ(a.events, b.events);
    EXPECT_NE(a.notes, c.notes);
    // About forty faults in twenty seconds. The watch sees each, but for two that fall into
    // the same cycle, which break one position together.
    EXPECT_GT(a.notes.size(), 15u);
    const watch::Statistics s = a.w.statistics(a.ms * 1'000'000);
    const auto seen = s.count(watch::Kind::sequence) + s.count(watch::Kind::repeat);
    EXPECT_LE(seen, a.notes.size());
    // The watch must see at least three of every four planted faults, that is, seen × 4 ≥ notes ×
    // 3.
    EXPECT_GE(seen * 4, a.notes.size() * 3);
}

} // namespace
