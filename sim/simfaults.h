// Faults the simulated unit can plant in its time code, for tests and demonstrations: a quarter
// frame dropped, a position repeated, a jump, a stop and resume, a change of rate, jitter on
// the sending times, and a clock that runs fast or slow. Each comes at a given time or at
// random times from a seed. Plain C++: the owner steps the time, as it does the unit's.
#pragma once

#include "simunit.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

struct SimFault {
    enum class Kind { drop, repeat, jump, stop, rate, jitter, ppm };
    Kind kind = Kind::drop;
    // jump: frames (negative back); stop: milliseconds until it resumes; rate: the rate code,
    // or -1 for the next one; jitter: the largest delay in milliseconds; ppm: parts per million
    // fast (negative slow).
    double value = 0;
    // Seconds after the start; none: at random times.
    std::optional<double> atSeconds;
};

struct ParsedFault {
    std::optional<SimFault> fault;
    std::string error; // what is wrong with the text, when fault is empty
};

// KIND[:VALUE]@WHEN, WHEN being seconds after the start or "random": drop, repeat,
// jump[:FRAMES], stop[:MS], rate[:24|25|29.97|30], jitter[:MS], ppm[:PPM].
ParsedFault parseFault(const std::string& text);

class SimFaults {
public:
    using Sender = std::function<void(const std::vector<std::uint8_t>&)>;

    // Random faults come on average once every meanSeconds each; jitter and ppm at random
    // times switch on and off.
    SimFaults(std::vector<SimFault> faults, std::uint32_t seed, double meanSeconds = 60);

    // Where the messages go once the faults are applied.
    void setSender(Sender s) { out = std::move(s); }
    // The unit's sender: every message the unit sends passes here.
    void fromUnit(std::vector<std::uint8_t> msg);
    // Runs the unit on to toMs milliseconds after the start, each fault at its time.
    void advance(SimUnit& unit, std::int64_t toMs);
    // What happened since the last call, a line each ("12.000 s: jump +100 frames").
    std::vector<std::string> takeNotes();

private:
    struct Planned {
        SimFault fault;
        double dueMs;
        bool on = false; // jitter and ppm at random times: switched on
    };
    void apply(Planned& p, SimUnit& unit);
    void note(const std::string& what);
    void emit(std::vector<std::uint8_t> msg);
    double randomInterval();

    std::vector<Planned> plan;
    std::mt19937 rng;
    double meanMs;
    Sender out;
    std::int64_t nowMs = 0;
    // The unit's clock: nominal milliseconds scaled by the ppm.
    double unitMs = 0;
    std::int64_t unitDone = 0;
    double ppm = 0;
    int jitterMs = 0;
    bool dropNext = false;
    std::optional<std::int64_t> resumeAt;
    // Messages held back by jitter, in order, with when they go.
    std::deque<std::pair<std::int64_t, std::vector<std::uint8_t>>> held;
    std::int64_t lastRelease = 0;
    std::vector<std::string> notes;
};
