// What the timecode watch reports: kinds, their names and severities.
#include "watch/event.h"

namespace watch {

// The watcher keeps up to ten thousand of these for the windows.
static_assert(sizeof(Event) <= 72, "an event's fields were reordered or widened");

// Every enumerator has a case; "?" is reached only for a value outside them.
const char* kindName(Kind kind) {
    switch (kind) {
    case Kind::started:
        return "started";
    case Kind::stopped:
        return "stopped";
    case Kind::jump:
        return "jump";
    case Kind::repeat:
        return "repeat";
    case Kind::sequence:
        return "sequence";
    case Kind::rate:
        return "rate";
    case Kind::located:
        return "located";
    case Kind::drift:
        return "drift";
    case Kind::link:
        return "link";
    }
    return "?";
}

// A linear, case-sensitive search over allKinds, the inverse of kindName; an unknown name gives
// nothing.
std::optional<Kind> kindFromName(std::string_view name) {
    for (Kind k : allKinds)
        if (name == kindName(k)) return k;
    return std::nullopt;
}

const char* severityName(Severity s) {
    switch (s) {
    case Severity::info:
        return "info";
    case Severity::warning:
        return "warning";
    case Severity::error:
        return "error";
    }
    return "?";
}

const char* portStateName(PortState s) {
    switch (s) {
    case PortState::open:
        return "open";
    case PortState::lost:
        return "lost";
    case PortState::closed:
        return "closed";
    }
    return "?";
}

// Port words come first, then the unit's: a port back from lost together with the unit answering
// again gives "port back, unit answering". The text is empty when neither changed.
std::string Event::change() const {
    std::string text;
    if (portChanged) {
        if (port == PortState::lost)
            text = "port lost";
        else if (port == PortState::closed)
            text = "ports closed";
        else
            text = portBefore == PortState::lost ? "port back" : "ports open";
    }
    if (answeringChanged) {
        if (!text.empty()) text += ", ";
        text += answering ? "unit answering" : "unit silent";
    }
    return text;
}

// The stream faults are errors and a rate change is a warning. Drift is a warning only while
// beyond the threshold, and a link event is info only when the ports are open and the unit
// answers.
Severity Event::severity() const {
    switch (kind) {
    case Kind::stopped:
    case Kind::jump:
    case Kind::repeat:
    case Kind::sequence:
        return Severity::error;
    case Kind::rate:
        return Severity::warning;
    case Kind::drift:
        return beyond ? Severity::warning : Severity::info;
    case Kind::link:
        return port == PortState::open && answering ? Severity::info : Severity::warning;
    case Kind::started:
    case Kind::located:
        return Severity::info;
    }
    // Reached only for a kind outside the enumerators.
    return Severity::info;
}

} // namespace watch
