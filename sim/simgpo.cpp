// The simulated unit's seven general-purpose outputs, their configuration and event list.
#include "simgpo.h"

bool SimGpo::storeConfig(const std::vector<std::uint8_t>& body) {
    // The body is three masks, the event count, then the locate point as eight ASCII digits; any
    // other length stores nothing.
    if (body.size() != 12) return false;
    cfg.latchMask = body[0] & 0x7F;
    cfg.keepOnStopMask = body[1] & 0x7F;
    cfg.gpiDisabledMask = body[2] & 0x7F;
    cfg.eventCount = body[3] & 0x7F;
    cfg.locatePoint = SimTimecode::fromDigits(body.data() + 4);
    // A locate point whose digits make no label even at 30 frames, such as 25:00:00:00, is
    // dropped, while the rest of the configuration is still stored and true returned.
    if (cfg.locatePoint && !cfg.locatePoint->validAt(FrameRate::Fps30)) cfg.locatePoint.reset();
    cfg.body = body;
    // A configuration announces a whole new list: what lies beyond its count is stale.
    eventList.erase(eventList.lower_bound(cfg.eventCount), eventList.end());
    return true;
}

bool SimGpo::storeEvent(const std::vector<std::uint8_t>& body) {
    if (body.size() != 10) return false;
    const auto tc = SimTimecode::fromDigits(body.data() + 1);
    if (!tc || !tc->validAt(FrameRate::Fps30)) return false;
    // Validity is checked at 30 frames, the widest rate. An index that already holds an event is
    // overwritten.
    eventList[body[0] & 0x7F] = Event{*tc, static_cast<std::uint8_t>(body[9] & 0x7F)};
    return true;
}

bool SimGpo::setOutputs(std::uint8_t bits) {
    bits &= 0x7F;
    // Setting the outputs directly cancels every pulse countdown, so an earlier pulse cannot later
    // clear a bit this call has just set.
    for (auto& left : pulseLeft)
        left = 0;
    const bool changed = bits != outs;
    outs = bits;
    return changed;
}

bool SimGpo::framePassed(const SimTimecode& from, const SimTimecode& to) {
    // Labels only grow within a day, so to below from means the generator wrapped past midnight;
    // (from, to] then covers both ends, e.g. from 23:59:59:24 to 00:00:00:00 fires an event at
    // 00:00:00:00.
    const bool wrapped = to < from;
    const std::uint8_t before = outs;
    for (const auto& [index, ev] : eventList) {
        const bool passed =
            wrapped ? (ev.time > from || ev.time <= to) : (ev.time > from && ev.time <= to);
        if (!passed) continue;
        for (int k = 0; k < 7; ++k) {
            const std::uint8_t bit = static_cast<std::uint8_t>(1u << k);
            // A latched output follows the event's bit either way, so among events passed together
            // the highest index wins; a pulsed output only turns on, restarting its countdown, and
            // a clear bit leaves it alone.
            if (cfg.latchMask & bit) {
                outs = (ev.mask & bit) ? (outs | bit) : (outs & ~bit);
                pulseLeft[k] = 0;
            } else if (ev.mask & bit) {
                outs |= bit;
                pulseLeft[k] = pulseMilliseconds;
            }
        }
    }
    return outs != before;
}

bool SimGpo::generatorStopped() {
    const std::uint8_t before = outs;
    for (int k = 0; k < 7; ++k) {
        const std::uint8_t bit = static_cast<std::uint8_t>(1u << k);
        // Cleared outputs also lose any running pulse, so advance() will not touch them again.
        if (!(cfg.keepOnStopMask & bit)) {
            outs &= ~bit;
            pulseLeft[k] = 0;
        }
    }
    return outs != before;
}

bool SimGpo::advance(std::int64_t milliseconds) {
    if (milliseconds <= 0) return false;
    const std::uint8_t before = outs;
    for (int k = 0; k < 7; ++k) {
        // A 100 ms pulse fed 1 ms at a time clears on the hundredth call; an overshoot, e.g. 150
        // ms at once, is clamped to zero.
        if (pulseLeft[k] <= 0) continue;
        pulseLeft[k] -= milliseconds;
        if (pulseLeft[k] <= 0) {
            pulseLeft[k] = 0;
            outs &= static_cast<std::uint8_t>(~(1u << k));
        }
    }
    return outs != before;
}
