// The time code's clock against the host's: a least-squares fit of time code time against
// arrival time, over a sliding window and over the whole run. Stops, jumps and locates break
// the stream into stretches; each stretch has an offset of its own and they share one slope.
// Plain C++, in fixed memory, with a constant cost per sample.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace watch {

class DriftFit {
public:
    // A fit needs this much continuous time code (summed over the stretches) to give a figure:
    // arrival times can scatter by a MIDI driver's period (20 ms on a loaded JACK server), and
    // over half a minute of positions that leaves the figure within a few tens of ppm.
    static constexpr std::int64_t minSpanNs = 30'000'000'000;
    // At 30 fps a minute brings 900 positions; a faster stream shortens the window instead.
    static constexpr std::size_t windowCapacity = 2048;

    explicit DriftFit(std::int64_t windowNs = 60'000'000'000);

    // The next sample starts a new stretch.
    void breakStretch() { newStretch = true; }
    // One sample: the host's arrival time, and the time code's own time in nanoseconds since
    // its stretch began (the first sample of a stretch gives 0).
    void add(std::int64_t hostNs, double timecodeNs);
    // Parts per million, positive when the time code runs fast, over the window that ends at the
    // last sample; nothing while the window holds too little.
    std::optional<double> windowPpm() const;
    // The same over every sample since the start or the last clearRun.
    std::optional<double> runPpm() const;
    void clearRun();

private:
    struct Sample {
        std::int64_t hostNs;
        double x; // seconds since the stretch began, host clock
        double d; // time code seconds less x
        std::uint32_t stretch;
    };
    // Welford's running sums for one stretch of the whole run.
    struct Running {
        std::uint64_t n = 0;
        double mx = 0, md = 0, cxx = 0, cxd = 0, first = 0, last = 0;
        void add(double x, double d);
    };
    // Sums over the samples of one stretch inside the window, taken from a reference sample so
    // that they stay small; rebuilt from the samples now and then so rounding cannot pile up.
    struct WindowSums {
        std::uint32_t stretch = 0;
        double refX = 0, refD = 0;
        double n = 0, sx = 0, sd = 0, sxx = 0, sxd = 0;
        double first = 0, last = 0; // x of the oldest and newest sample
        void add(const Sample& s, int sign);
    };
    const Sample& oldest() const { return ring[(head + ring.size() - size) % ring.size()]; }
    void dropOldest();
    void rebuild();
    void addToSums(const Sample& s);

    std::int64_t window;
    std::vector<Sample> ring;
    std::size_t head = 0; // where the next sample goes
    std::size_t size = 0;
    std::deque<WindowSums> sums;
    std::size_t sinceRebuild = 0;
    std::uint32_t stretch = 0;
    bool newStretch = true;
    std::int64_t stretchStartNs = 0;
    // The whole run: the stretch in progress and the sums of the finished ones.
    Running current;
    double runCxx = 0, runCxd = 0, runSpan = 0;
};

} // namespace watch
