// What the timecode watch reports: kinds, their names and severities.
#include "watch/event.h"

namespace watch {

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
        return port == "open" && answering ? Severity::info : Severity::warning;
    case Kind::started:
    case Kind::located:
        return Severity::info;
    }
    return Severity::info;
}

} // namespace watch
