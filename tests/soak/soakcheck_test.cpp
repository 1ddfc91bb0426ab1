// The soak run's framing check on what the panel sends, and its memory growth figure.
#include "perfring.h"
#include "soakstats.h"
#include "wireframing.h"

#include <gtest/gtest.h>

#include <linux/perf_event.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// One row: a label for failure output, the bytes that should form one MIDI message, and whether
// wellFramed must accept them.
struct FramingCase {
    const char* what;
    std::vector<std::uint8_t> bytes;
    bool wellFramed;
};

class WireFraming : public ::testing::TestWithParam<FramingCase> {};

TEST_P(WireFraming, JudgesOneMessage) {
    const FramingCase& c = GetParam();
    // The buffer is judged as exactly one message. That is why two quarter frames back to back, or
    // a clock with a trailing byte, are refused.
    EXPECT_EQ(wireframing::wellFramed(c.bytes.data(), c.bytes.size()), c.wellFramed) << c.what;
}

// Running status is refused: a buffer must begin with its own status byte. The undefined system
// bytes F4 and FD fail even alone, while the clock F8 passes alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, WireFraming,
    ::testing::Values(FramingCase{"display poll", {0xF0, 0x7E, 0x7F, 0x0E, 0x00, 0x00, 0xF7}, true},
                      FramingCase{"GPO event", {0xF0, 0x7D, 0x7F, 0x02, 0x01, 0xF7}, true},
                      FramingCase{"quarter frame", {0xF1, 0x25}, true},
                      FramingCase{"control change", {0xB3, 0x07, 0x7F}, true},
                      FramingCase{"program change", {0xC0, 0x05}, true},
                      FramingCase{"clock", {0xF8}, true}, FramingCase{"empty", {}, false},
                      FramingCase{"SysEx data byte 0x80", {0xF0, 0x7E, 0x80, 0xF7}, false},
                      FramingCase{"SysEx without F7", {0xF0, 0x7E, 0x7F, 0x0E}, false},
                      FramingCase{"SysEx cut by a status", {0xF0, 0x7E, 0x90, 0x40, 0xF7}, false},
                      FramingCase{"lone F0", {0xF0}, false}, FramingCase{"lone F7", {0xF7}, false},
                      FramingCase{"running status", {0x07, 0x7F}, false},
                      FramingCase{"control change short", {0xB0, 0x07}, false},
                      FramingCase{"control change long", {0xB0, 0x07, 0x01, 0x02}, false},
                      FramingCase{"data byte 0x80 in a channel message", {0x90, 0x80, 0x40}, false},
                      FramingCase{"two messages in one", {0xF1, 0x25, 0xF1, 0x31}, false},
                      FramingCase{"clock with a data byte", {0xF8, 0x01}, false},
                      FramingCase{"undefined F4", {0xF4}, false},
                      FramingCase{"undefined FD", {0xFD}, false}));

TEST(SoakStats, SlopeIsPerHour) {
    // 1000 bytes every 10 s is 360,000 bytes an hour.
    EXPECT_NEAR(soakstats::slopePerHour({0, 10, 20, 30}, {5000, 6000, 7000, 8000}), 360000, 1e-6);
    // A single sample gives a slope of 0 rather than failing.
    EXPECT_EQ(soakstats::slopePerHour({10}, {1}), 0);
}

TEST(SoakStats, GrowthLeavesOutWarmUpAndTheMonitorsRows) {
    // Resident memory grows only by what the monitor's rows hold after the warm-up: no growth.
    std::vector<soakstats::Sample> samples;
    for (int i = 1; i <= 12; ++i) {
        const double t = 10.0 * i;
        const double rows = 2000.0 * i;
        // Before 60 s, resident memory climbs 5 MB a step. From t = 60 it is 50 MB plus the rows,
        // so taking the rows away leaves a flat line.
        samples.push_back({t, (t < 60 ? 5e6 * i : 50e6) + rows, rows, false});
    }
    const soakstats::Growth g = soakstats::memoryGrowth(samples, 60);
    EXPECT_FALSE(g.capped);
    // With a warm-up of 60, the samples at 60 through 120 s are used, seven of them.
    EXPECT_EQ(g.samplesUsed, 7u);
    EXPECT_EQ(g.fromSeconds, 60);
    EXPECT_NEAR(g.bytesPerHour, 0, 1e-3);
}

TEST(SoakStats, GrowthOnceCappedIsResidentMemoryAsItStands) {
    // The rows stop growing at the caps; a leak of 100 bytes a second shows from then on.
    std::vector<soakstats::Sample> samples;
    for (int i = 1; i <= 20; ++i) {
        const double t = 10.0 * i;
        const bool capped = t >= 100;
        // Memory rises 1000 B/s until t = 100, where capping starts, then 100 B/s. The rows stay
        // at 1e6 throughout.
        samples.push_back({t, 40e6 + (capped ? 100 * t : 1000 * t), 1e6, capped});
    }
    const soakstats::Growth g = soakstats::memoryGrowth(samples, 60);
    EXPECT_TRUE(g.capped);
    // The first capped sample, at 100 s, comes after the 60 s warm-up and sets the start. Samples
    // 100 to 200 s, eleven of them, give 100 B/s, which is 360,000 B/h.
    EXPECT_EQ(g.fromSeconds, 100);
    EXPECT_EQ(g.samplesUsed, 11u);
    EXPECT_NEAR(g.bytesPerHour, 360000, 1e-3);
}

TEST(SoakStats, CoveredTimeCountsOverlapsOnce) {
    using soakstats::Span;
    struct Case {
        const char* what;
        std::vector<Span> spans;
        long long expected;
    };
    // The stall runs from 100 to 200.
    const Case cases[] = {
        {"none", {}, 0},
        {"inside", {{120, 150}}, 30},
        {"clipped at both ends", {{50, 120}, {190, 260}}, 30},
        {"outside", {{0, 100}, {200, 300}}, 0},
        {"overlapping, out of order", {{140, 180}, {110, 150}}, 70},
        {"one inside another", {{105, 195}, {120, 130}}, 90},
        {"covering it all", {{0, 1000}}, 100},
        {"empty and reversed", {{150, 150}, {180, 160}}, 0},
    };
    // Spans are merged and clipped to 100..200. Overlapping 110–150 and 140–180 become 110–180,
    // which is 70, and a span inside another adds nothing.
    for (const Case& c : cases)
        EXPECT_EQ(soakstats::coveredNs(c.spans, 100, 200), c.expected) << c.what;
}

// The time the GUI thread spent in poll() while a probe waited, from the marks taken when the
// probe was posted (at 100) and served (at 200).
TEST(SoakStats, TimeInPollBetweenTwoMarks) {
    struct Case {
        const char* what;
        soakstats::PollMark from, to;
        long long expected;
    };
    const std::vector<Case> cases{
        {"no poll in between", {500, 0}, {500, 0}, 0},
        {"a whole call in between", {500, 0}, {530, 0}, 30},
        {"in poll at the post, returned later", {500, 60}, {580, 0}, 40},
        {"in poll at both marks, one call", {500, 60}, {500, 60}, 100},
        {"returned, then in a new call at the end", {500, 90}, {530, 190}, 20 + 10},
        {"a finished call and the one going at the end", {500, 0}, {520, 180}, 40},
        {"marks out of step never exceed the wait", {0, 0}, {1000, 0}, 100},
    };
    // A mark pairs the total time in finished poll() calls with the start of the call in progress,
    // or 0 when none is. If in poll since 60 at the post, the total grows by 80 by the serve. Of
    // that, 40 fell before 100, leaving 40. A call begun at 190 adds the 10 up to 200.
    for (const Case& c : cases)
        EXPECT_EQ(soakstats::inPollNs(c.from, 100, c.to, 200), c.expected) << c.what;
    // Posted at 200 and served at 100 is a wait of no length: the result is 0, not negative.
    EXPECT_EQ(soakstats::inPollNs({0, 0}, 200, {50, 0}, 100), 0) << "an empty wait";
}

// Of the CPU time in a wait, the part the samples did not see running; one sampling period is
// allowed for the edges.
TEST(SoakStats, CpuTimeNotSeenRunning) {
    struct Case {
        const char* what;
        long long cpuNs;
        int samples;
        long long expected;
    };
    const std::vector<Case> cases{
        {"ran all along", 16'300'000, 16, 0},
        {"one sample short at the edges", 16'900'000, 16, 0},
        {"held back, one sample when it came back", 16'200'000, 1, 14'200'000},
        {"no samples at all", 5'000'000, 0, 4'000'000},
        {"samples unknown", 20'000'000, -1, 0},
        {"more samples than CPU time", 2'000'000, 5, 0},
    };
    // Each expected value is cpuNs minus (samples + 1) periods, floored at 0. 16.2 ms with one
    // sample gives 16.2 − 2 = 14.2 ms, and 16 samples allow 17 ms, which covers 16.9 ms. A count
    // of −1 gives 0.
    for (const Case& c : cases)
        EXPECT_EQ(soakstats::notSeenRunningNs(c.cpuNs, c.samples, 1'000'000), c.expected) << c.what;
}

// A ring as the kernel writes it: records one after another, wrapping at the end.
class Ring {
public:
    // Unwritten bytes are 0xAA, not zero, so a read past the records meets junk instead of empty
    // headers.
    explicit Ring(std::size_t size) : bytes(size, 0xAA) {}
    // Writes a perf_event_header with a size covering header and body, then the body's 64-bit
    // words; a one-word sample record is 16 bytes.
    void put(std::uint32_t type, const std::vector<std::uint64_t>& body) {
        perf_event_header h{};
        h.type = type;
        h.size = static_cast<std::uint16_t>(sizeof h + body.size() * sizeof(std::uint64_t));
        write(&h, sizeof h);
        for (std::uint64_t v : body)
            write(&v, sizeof v);
    }
    // head counts every byte ever written and is never reduced; only the index into bytes wraps.
    void write(const void* from, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            bytes[(head + i) % bytes.size()] = static_cast<const unsigned char*>(from)[i];
        head += n;
    }
    std::vector<unsigned char> bytes;
    std::uint64_t head = 0;
};

TEST(PerfRing, ReadsSampleTimesAcrossTheWrapAndStopsAtDamage) {
    Ring ring(128);
    ring.head = 120; // the first record starts 8 bytes before the end and wraps
    const std::uint64_t tail = ring.head;
    // The first header fills bytes 120–127 and its body wraps to 0–7. The four records take 72
    // bytes, so head ends at 192.
    ring.put(PERF_RECORD_SAMPLE, {1000});
    ring.put(PERF_RECORD_SAMPLE, {2000});
    ring.put(PERF_RECORD_MMAP, {1, 2}); // neither a sample nor a sign of missing ones
    ring.put(PERF_RECORD_SAMPLE, {3000});
    // tail and head are passed as absolute byte counts, as Ring keeps them, with the ring's size
    // alongside.
    perfring::Read r = perfring::read(ring.bytes.data(), ring.bytes.size(), tail, ring.head);
    EXPECT_EQ(r.sampleTimes, (std::vector<long long>{1000, 2000, 3000}));
    // The MMAP record is passed over and raises no gap.
    EXPECT_FALSE(r.gap);

    struct Case {
        const char* what;
        std::uint32_t type;
        std::vector<std::uint64_t> body;
    };
    const std::vector<Case> gaps{
        {"samples lost", PERF_RECORD_LOST, {7, 12, 4000}},
        {"sampling throttled", PERF_RECORD_THROTTLE, {4000, 7, 7}},
        {"a sample without its time", PERF_RECORD_SAMPLE, {}},
    };
    // Each gap record follows one good sample, and read still returns that sample along with the
    // gap flag.
    for (const Case& c : gaps) {
        Ring g(128);
        g.put(PERF_RECORD_SAMPLE, {1000});
        g.put(c.type, c.body);
        r = perfring::read(g.bytes.data(), g.bytes.size(), 0, g.head);
        EXPECT_TRUE(r.gap) << c.what;
        EXPECT_EQ(r.sampleTimes, std::vector<long long>{1000}) << c.what;
    }

    Ring damaged(128);
    damaged.put(PERF_RECORD_SAMPLE, {1000});
    const perf_event_header zero{}; // a size of 0 would never move on
    damaged.write(&zero, sizeof zero);
    r = perfring::read(damaged.bytes.data(), damaged.bytes.size(), 0, damaged.head);
    EXPECT_TRUE(r.gap);
    EXPECT_EQ(r.sampleTimes, std::vector<long long>{1000});
    // A head of 200 with tail 0 claims 200 unread bytes in a 128-byte ring, so read flags a gap
    // and returns no samples.
    r = perfring::read(damaged.bytes.data(), damaged.bytes.size(), 0, 200);
    EXPECT_TRUE(r.gap) << "more unread than the ring holds";
    EXPECT_TRUE(r.sampleTimes.empty());
}

} // namespace
