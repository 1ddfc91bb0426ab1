// What the timecode watch reports: one event, its kind, its severity and the details its kind
// carries. Plain C++.
#pragma once

#include "watch/timecode.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace watch {

enum class Kind : std::uint8_t {
    started,  // the first whole position after a stop, or after the watch began
    stopped,  // no quarter frame for longer than the stop time while running
    jump,     // a whole position neither the expected next one nor the previous one
    repeat,   // the same whole position twice in a row
    sequence, // a quarter-frame piece out of order: a position could not be assembled
    rate,     // the rate changed between whole positions
    located,  // a full-frame message
    drift,    // the time code's clock went beyond the threshold, or came back
    link,     // a port lost or back, the unit silent or answering
};
constexpr std::size_t kindCount = 9;
constexpr std::array<Kind, kindCount> allKinds{Kind::started, Kind::stopped,  Kind::jump,
                                               Kind::repeat,  Kind::sequence, Kind::rate,
                                               Kind::located, Kind::drift,    Kind::link};

const char* kindName(Kind kind);
std::optional<Kind> kindFromName(std::string_view name);

enum class Severity : std::uint8_t { info, warning, error };
const char* severityName(Severity s);

// The ports' state as a link event names it.
enum class PortState : std::uint8_t { open, lost, closed };
const char* portStateName(PortState s);

// The watcher keeps thousands of events, so an event holds no strings (a link event's words are
// made from its states when asked) and its fields are ordered widest first, without padding.
struct Event {
    std::int64_t monoNs = 0; // host monotonic clock
    // stopped: when the last position arrived.
    std::int64_t lastNs = 0;
    // drift: the window's figure and the threshold (beyond says whether it is beyond or came
    // back).
    double ppm = 0, thresholdPpm = 0;
    // jump: frames apart at the rate from "from" to "to" (positive forward).
    std::int32_t frames = 0;
    // sequence: the piece expected and the piece received.
    int expected = -1, received = -1;
    // The position the event is about (for most kinds the last whole position), and its rate.
    std::optional<Timecode> timecode;
    // jump: from the previous position to this one; invalid when "to" is no label at the rate
    // (frames is then 0). located: from is the last position before it, when there was one.
    std::optional<Timecode> from, to;
    std::optional<Rate> rate;
    // rate: the rate before (rate holds the new one).
    std::optional<Rate> fromRate;
    Kind kind = Kind::started;
    bool invalid = false;
    bool beyond = false;
    // link: the ports' state and whether the unit answers; what changed is the ports (from
    // portBefore), the unit's answer, or both.
    PortState port = PortState::open;
    PortState portBefore = PortState::open;
    bool answering = true;
    bool portChanged = false;
    bool answeringChanged = false;

    // link: what changed in words, as "port lost" or "ports open, unit answering".
    std::string change() const;
    Severity severity() const;
    // jump, repeat, sequence and stopped: the ones the main window's indicator lights for.
    bool isError() const { return severity() == Severity::error; }
};

} // namespace watch
