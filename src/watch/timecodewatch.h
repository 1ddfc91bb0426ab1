// The timecode watch: fed every quarter frame and full frame with its arrival time, it assembles
// positions, checks them against the rate's counting and reports what happened to the time
// code as events; it keeps statistics since the last reset and a history of the last hour.
// Plain C++ without a clock: every call brings its own time, so tests feed made-up streams. The
// program drives tick() from a timer to notice a stream that stopped.
#pragma once

#include "watch/driftfit.h"
#include "watch/event.h"
#include "watch/histogram.h"
#include "watch/timecode.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace watch {

struct Settings {
    // No quarter frame for longer than this is a stop; 0: four frame periods of the rate.
    std::int64_t stopNs = 0;
    // The drift over the last minute beyond this many ppm either way is reported.
    double driftThresholdPpm = 200;
};

struct Statistics {
    std::uint64_t positions = 0;
    std::array<std::uint64_t, kindCount> counts{};
    std::uint64_t count(Kind k) const { return counts[static_cast<std::size_t>(k)]; }
    // The quarter-frame interval against the nominal one of its rate, in microseconds: how
    // many intervals were measured, and the median, 99th percentile and largest deviation.
    std::uint64_t intervals = 0;
    std::optional<double> nominalUs;
    std::uint64_t medianUs = 0, p99Us = 0, maxUs = 0;
    // Drift in ppm over the last minute and over the whole run.
    std::optional<double> drift60Ppm, driftRunPpm;
    std::int64_t runningNs = 0, stoppedNs = 0;
};

struct LiveState {
    bool running = false;
    std::optional<Rate> rate;
    std::optional<Timecode> position;
    std::optional<double> driftPpm;
    // The largest quarter-frame deviation from nominal in the last whole second, microseconds.
    std::optional<std::uint32_t> jitterUs;
};

// One second of the last hour in which quarter frames arrived.
struct HistoryPoint {
    std::int64_t monoNs = 0; // the start of the second
    std::uint32_t jitterUs = 0;
    std::optional<double> driftPpm;
};

class TimecodeWatch {
public:
    using Sink = std::function<void(const Event&)>;
    static constexpr std::size_t historySeconds = 3600;

    explicit TimecodeWatch(Sink sink = {});

    void setSink(Sink s) { sink = std::move(s); }
    void setSettings(const Settings& s);
    const Settings& settings() const { return config; }

    // One quarter frame's data byte (0ppp dddd) and its arrival. A byte of 0x80 or more is no
    // quarter frame and is ignored.
    void quarterFrame(std::uint8_t data, std::int64_t monoNs);
    // A full-frame message: the position a locate went to.
    void fullFrame(const Timecode& tc, Rate rate, std::int64_t monoNs);
    // The link's state: the ports' state and whether the unit answers. The first call only sets
    // where the watch starts from; each later change is an event.
    void linkState(PortState port, bool answering, std::int64_t monoNs);
    // Time passes: a stream silent for longer than the stop time has stopped.
    void tick(std::int64_t nowNs);

    // The stop time in force: the setting, or four frame periods of the rate (of 24 fps, the
    // longest, before any rate is known).
    std::int64_t stopNs() const;
    // While running: when the stream counts as stopped unless a quarter frame comes first.
    std::optional<std::int64_t> stopDeadline() const;

    Statistics statistics(std::int64_t nowNs) const;
    void resetStatistics(std::int64_t nowNs);
    LiveState state() const;
    // The seconds of the last hour, oldest first.
    std::vector<HistoryPoint> history() const;

private:
    void emitEvent(Event e);
    Event event(Kind kind, std::int64_t monoNs) const;
    void stop(std::int64_t atNs);
    void piece(int p, int nibble, std::int64_t monoNs);
    void position(const Timecode& tc, Rate rate, std::int64_t monoNs);
    // Whether the position continues the stream; reports a jump or a repeat when not.
    bool continues(const Timecode& tc, Rate rate, std::int64_t monoNs);
    void sample(std::int32_t frames, Rate rate, std::int64_t monoNs);
    void checkDrift(std::int64_t monoNs);
    void interval(std::int64_t monoNs);
    void closeSecond(std::int64_t monoNs);
    // The stop time and the nominal quarter-frame interval for the rate, worked out once.
    void rateTimes();

    Sink sink;
    Settings config;

    // Assembly: the piece expected next (-1 while waiting for a piece 0) and the nibbles so far.
    int expectPiece = -1;
    std::array<std::uint8_t, 8> nibbles{};
    // When each piece of the cycle arrived: the drift fit takes their mean.
    std::array<std::int64_t, 8> pieceNs{};
    // A whole position came since the last sequence error: the next one is reported.
    bool inStep = false;
    std::optional<std::int64_t> lastQfNs;
    // Quarter frames since the last accepted whole position.
    std::int64_t qfSince = 0;

    bool running = false;
    std::optional<Timecode> lastPos;
    std::optional<Rate> lastRate;
    std::int64_t lastPosNs = 0;
    std::int64_t stopTime = 0;
    double nominalQfNs = 0;
    // The position of a full frame, until the first whole position after it.
    std::optional<Timecode> locatedPos;
    std::optional<Rate> locatedRate;

    // The link as last reported.
    bool linkKnown = false;
    PortState linkPort = PortState::open;
    bool linkAnswering = true;

    // Statistics since the last reset.
    std::optional<std::int64_t> since;
    std::uint64_t positions = 0;
    std::array<std::uint64_t, kindCount> counts{};
    Histogram deviations;
    std::int64_t runningNs = 0;
    std::int64_t runStartNs = 0;

    // Drift: frames since the stretch began, and when the window was last evaluated.
    DriftFit fit;
    std::int64_t stretchFrames = 0;
    std::int64_t nextDriftCheckNs = 0;
    std::optional<double> windowPpm;
    bool driftBeyond = false;

    // The history: a ring of seconds, and the second being filled.
    std::vector<HistoryPoint> ring;
    std::size_t ringHead = 0, ringSize = 0;
    std::optional<std::int64_t> secondStart;
    std::uint32_t secondJitter = 0;
    std::optional<std::uint32_t> lastSecondJitter;
};

} // namespace watch
