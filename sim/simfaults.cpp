// Faults planted in the simulated unit's time code.
#include "simfaults.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// A fault given a fixed time is set to this due time after it fires, so no later millisecond can
// reach it again.
constexpr double never = std::numeric_limits<double>::infinity();

struct KindName {
    SimFault::Kind kind;
    const char* name;
    double defaultValue;
    // Drop and repeat use low 1 and high 0, which marks them as taking no value. Rate's default of
    // -1 means the next rate, and its text is matched separately against rateText.
    double low, high; // the values allowed; low > high: none
};
constexpr KindName kinds[] = {
    {SimFault::Kind::drop, "drop", 0, 1, 0},
    {SimFault::Kind::repeat, "repeat", 0, 1, 0},
    {SimFault::Kind::jump, "jump", 100, -1e6, 1e6},
    {SimFault::Kind::stop, "stop", 2000, 1, 600000},
    {SimFault::Kind::rate, "rate", -1, 0, 3},
    {SimFault::Kind::jitter, "jitter", 2, 0, 100},
    {SimFault::Kind::ppm, "ppm", 500, -100000, 100000},
};

// The whole text must be used and the result finite. So "12x" and "inf" are refused.
bool number(const std::string& text, double& v) {
    try {
        std::size_t used = 0;
        v = std::stod(text, &used);
        return used == text.size() && std::isfinite(v);
    } catch (const std::exception&) {
        return false;
    }
}

const char* rateText(int code) {
    static const char* const names[] = {"24", "25", "29.97", "30"};
    return code >= 0 && code < 4 ? names[code] : "?";
}

} // namespace

ParsedFault parseFault(const std::string& text) {
    ParsedFault r;
    // The last '@' splits the text, so everything before it is KIND[:VALUE].
    const auto at = text.rfind('@');
    if (at == std::string::npos) {
        r.error = "\"" + text + "\" names no time: KIND[:VALUE]@SECONDS or KIND[:VALUE]@random";
        return r;
    }
    const std::string head = text.substr(0, at);
    const std::string when = text.substr(at + 1);
    const auto colon = head.find(':');
    // With no colon, substr(0, npos) takes the whole head as the name.
    const std::string name = head.substr(0, colon);
    const KindName* k = nullptr;
    for (const auto& candidate : kinds)
        if (name == candidate.name) k = &candidate;
    if (!k) {
        r.error = "\"" + name + "\" is no fault (drop, repeat, jump, stop, rate, jitter, ppm)";
        return r;
    }
    SimFault f;
    f.kind = k->kind;
    f.value = k->defaultValue;
    if (colon != std::string::npos) {
        const std::string value = head.substr(colon + 1);
        double v = 0;
        // A value given to a kind that takes none is refused before the value text is looked at.
        if (k->low > k->high) {
            r.error = std::string(k->name) + " takes no value";
            return r;
        }
        if (f.kind == SimFault::Kind::rate) {
            int code = -1;
            for (int c = 0; c < 4; ++c)
                if (value == rateText(c)) code = c;
            if (code < 0) {
                r.error = "rate takes 24, 25, 29.97 or 30";
                return r;
            }
            v = code;
        } else if (!number(value, v) || v < k->low || v > k->high ||
                   (f.kind == SimFault::Kind::jump && v == 0)) {
            char text[160];
            std::snprintf(text, sizeof text, "%s takes a number from %g to %g%s", k->name, k->low,
                          k->high, f.kind == SimFault::Kind::jump ? ", not 0" : "");
            r.error = text;
            return r;
        }
        f.value = v;
    }
    if (when != "random") {
        double s = 0;
        // The time is limited to one week, 604800 seconds.
        if (!number(when, s) || s < 0 || s > 7 * 24 * 3600) {
            r.error = "\"" + when + "\" is no time: seconds after the start (0 or more) or random";
            return r;
        }
        f.atSeconds = s;
    }
    r.fault = f;
    return r;
}

SimFaults::SimFaults(std::vector<SimFault> faults, std::uint32_t seed, double meanSeconds)
    : rng(seed), meanMs(meanSeconds * 1000) {
    for (const SimFault& f : faults) {
        Planned p{f, 0};
        // This tests whether the optional holds a time, not its value. So @0 gives due time 0, and
        // the fault fires in the first millisecond step. A random fault draws its first interval
        // from nowMs 0.
        p.dueMs = f.atSeconds ? *f.atSeconds * 1000 : randomInterval();
        plan.push_back(p);
    }
}

double SimFaults::randomInterval() {
    // This draws an exponential wait with mean meanMs. With the default of 60 seconds, that
    // averages 60000 ms after the current time.
    std::exponential_distribution<double> d(1.0 / meanMs);
    return nowMs + d(rng);
}

void SimFaults::note(const std::string& what) {
    char at[32];
    // For example, nowMs 12000 gives the prefix "12.000 s: ".
    std::snprintf(at, sizeof at, "%.3f s: ", static_cast<double>(nowMs) / 1000);
    notes.push_back(at + what);
}

std::vector<std::string> SimFaults::takeNotes() {
    std::vector<std::string> n;
    n.swap(notes);
    return n;
}

void SimFaults::emit(std::vector<std::uint8_t> msg) {
    if (out) out(msg);
}

void SimFaults::fromUnit(std::vector<std::uint8_t> msg) {
    // A quarter frame is F1 followed by a data byte whose upper nibble is the piece number.
    const bool quarterFrame = msg.size() == 2 && msg[0] == 0xF1;
    if (quarterFrame && dropNext) {
        dropNext = false;
        note("dropped a quarter frame (piece " + std::to_string(msg[1] >> 4) + ")");
        return;
    }
    // Once anything is held, later messages queue too, even with jitter off, so they never
    // overtake the held ones.
    if (jitterMs <= 0 && held.empty()) {
        emit(std::move(msg));
        return;
    }
    // Held back by up to the jitter, never overtaking what was held before.
    std::uniform_int_distribution<int> delay(0, std::max(0, jitterMs));
    // The release times never decrease. If one message is due at 105 and the next draws 102, the
    // next also goes at 105.
    lastRelease = std::max(lastRelease, nowMs + delay(rng));
    held.emplace_back(lastRelease, std::move(msg));
}

void SimFaults::apply(Planned& p, SimUnit& unit) {
    const SimFault& f = p.fault;
    const bool random = !f.atSeconds;
    switch (f.kind) {
    case SimFault::Kind::drop:
        // No note is made here; the note comes when fromUnit actually drops the next quarter
        // frame.
        dropNext = true;
        break;
    case SimFault::Kind::repeat:
        unit.repeatPosition();
        note("repeat the position");
        break;
    case SimFault::Kind::jump: {
        const auto frames = static_cast<std::int64_t>(std::llround(f.value));
        unit.jumpFrames(frames);
        note("jump " + std::string(frames > 0 ? "+" : "") + std::to_string(frames) + " frames");
        break;
    }
    case SimFault::Kind::stop:
        // A stop that comes while the generator is already stopped does nothing. advance resumes
        // it at resumeAt.
        if (unit.generator().running()) {
            unit.setGeneratorRunning(false);
            resumeAt = nowMs + static_cast<std::int64_t>(f.value);
            note("stop for " + std::to_string(static_cast<std::int64_t>(f.value)) + " ms");
        }
        break;
    case SimFault::Kind::rate: {
        // A value of -1 takes the next rate code modulo 4, so code 3 wraps to 0.
        const int code = f.value < 0 ? (static_cast<int>(unit.generator().rate()) + 1) % 4
                                     : static_cast<int>(f.value);
        unit.changeRate(static_cast<FrameRate>(code));
        note(std::string("rate ") + rateText(code));
        break;
    }
    case SimFault::Kind::jitter:
        // A random jitter or ppm fault toggles each time it fires. A fixed-time one only switches
        // on.
        p.on = random ? !p.on : true;
        jitterMs = p.on ? static_cast<int>(f.value) : 0;
        note("jitter " + std::to_string(jitterMs) + " ms");
        break;
    case SimFault::Kind::ppm: {
        p.on = random ? !p.on : true;
        ppm = p.on ? f.value : 0;
        char text[48];
        std::snprintf(text, sizeof text, "clock %+g ppm", ppm);
        note(text);
        break;
    }
    }
    // A random fault is rescheduled from the current time, and a fixed-time fault is retired.
    p.dueMs = random ? randomInterval() : never;
}

// One millisecond at a time: faults due, the resume of a stop, the unit's clock (scaled by the
// ppm), then what jitter held back and is due.
void SimFaults::advance(SimUnit& unit, std::int64_t toMs) {
    while (nowMs < toMs) {
        ++nowMs;
        for (Planned& p : plan)
            if (p.dueMs <= static_cast<double>(nowMs)) apply(p, unit);
        if (resumeAt && *resumeAt <= nowMs) {
            resumeAt.reset();
            unit.setGeneratorRunning(true);
            note("resume");
        }
        // The unit's clock gains ppm millionths per millisecond. At 500 ppm, after 2000 steps
        // unitMs reaches 2001, so the unit is advanced one extra millisecond.
        unitMs += 1 + ppm * 1e-6;
        const auto due = static_cast<std::int64_t>(std::floor(unitMs));
        if (due > unitDone) {
            unit.advance(due - unitDone);
            unitDone = due;
        }
        // Held messages leave in queue order once their release time has come.
        while (!held.empty() && held.front().first <= nowMs) {
            emit(std::move(held.front().second));
            held.pop_front();
        }
    }
}
