// The simulated unit's seven general-purpose outputs, their configuration and event list.
#pragma once

#include "simtimecode.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

class SimGpo {
public:
    // An output switched on by an event that is set to pulse stays on this long.
    static constexpr std::int64_t pulseMilliseconds = 100;

    struct Config {
        std::uint8_t latchMask = 0;       // bit k-1 set: output k latches, clear: it pulses
        std::uint8_t keepOnStopMask = 0;  // bit k-1 set: output k is not cleared on stop
        std::uint8_t gpiDisabledMask = 0; // bit k-1 set: input k's function is off
        std::uint8_t eventCount = 0;
        std::optional<SimTimecode> locatePoint; // where input 7 sends the generator
        std::vector<std::uint8_t> body;         // the twelve bytes as received
    };
    struct Event {
        SimTimecode time;
        std::uint8_t mask = 0;
    };

    const Config& config() const { return cfg; }
    const std::map<int, Event>& events() const { return eventList; }
    std::uint8_t outputs() const { return outs; }

    // Configuration body: latch, clear-on-stop and GPI masks, event count, locate point as eight
    // ASCII digits HHMMSSFF. Events at or beyond the new count are dropped. False (and nothing
    // stored) when the body is not twelve bytes.
    bool storeConfig(const std::vector<std::uint8_t>& body);
    // Event body: index, eight ASCII digits HHMMSSFF, output mask. False (nothing stored) unless
    // the body is ten bytes with a timecode of real fields.
    bool storeEvent(const std::vector<std::uint8_t>& body);

    // Each returns whether the output bits changed.
    bool setOutputs(std::uint8_t bits);
    // The generator moved from one label to the next: every event in (from, to] fires, in index
    // order. Latched outputs take the event's bit; pulsed outputs in the mask turn on for a pulse.
    bool framePassed(const SimTimecode& from, const SimTimecode& to);
    // The generator stopped: outputs not kept on stop are cleared.
    bool generatorStopped();
    // Ends pulses whose time is over.
    bool advance(std::int64_t milliseconds);

private:
    Config cfg;
    std::map<int, Event> eventList;
    std::uint8_t outs = 0;
    std::int64_t pulseLeft[7] = {};
};
