// What the monitor lets through: the kinds grouped as the MIDI window's filters offer them, the
// names the window's preferences and rx9ctl's --only and --hide use, and the filter itself.
// No Qt.
#pragma once

#include "protocol/monitorentry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace monitor {

// The filter groups: each a set of kinds, together every kind once.
enum class Group : std::uint8_t {
    timeCode,         // quarter frames and full frames
    display,          // display polls and front-panel replies
    configuration,    // configuration requests, replies and changes
    resetRevision,    // generator reset and revision
    gpo,              // general-purpose outputs
    mmc,              // MIDI Machine Control
    acknowledgement,  // the unit's acknowledgements
    clock,            // the unit's clock and MIDI real-time messages
    malformedRefused, // malformed messages and messages that were not sent
    other,
};
inline constexpr int groupCount = static_cast<int>(Group::other) + 1;

// A set of kinds, one bit per kind (bit k for Kind k).
using KindSet = std::uint16_t;
inline constexpr KindSet allKinds = (1u << kindCount) - 1;
constexpr KindSet kindBit(Kind k) {
    return static_cast<KindSet>(1u << static_cast<unsigned>(k));
}

Group groupOf(Kind k);
KindSet kindsOf(Group g);
// The group's name as the preferences and rx9ctl spell it ("time-code").
std::string_view groupName(Group g);
// The group's caption in the MIDI window ("Time code").
std::string_view groupCaption(Group g);

struct Filter {
    KindSet hiddenKinds = 0;
    bool hideIn = false;
    bool hideOut = false;

    bool passes(Kind k, Direction d) const {
        return !(hiddenKinds & kindBit(k)) && !(d == Direction::in ? hideIn : hideOut);
    }
    bool passes(const Entry& e) const { return passes(e.kind, e.direction); }
    bool showsAll() const { return hiddenKinds == 0 && !hideIn && !hideOut; }
    bool hidesGroup(Group g) const { return (hiddenKinds & kindsOf(g)) == kindsOf(g); }
    void setGroupHidden(Group g, bool hidden);
    friend bool operator==(const Filter&, const Filter&) = default;
};

// Kinds and directions named in a list of names separated by commas (blanks around a name are
// allowed): group names, the finer kind names (kindName), "in" and "out".
struct Named {
    KindSet kinds = 0;
    bool in = false;
    bool out = false;
};
// The names read, or nullopt with error set to a sentence naming the first unknown one.
std::optional<Named> readNames(std::string_view list, std::string* error = nullptr);

// rx9ctl's --only and --hide: only names the kinds and directions shown (all, where it names
// none of them); hide then takes away what it names. Either may be empty.
Filter filterFrom(const Named& only, bool onlyGiven, const Named& hide);

// Every name readNames takes, groups first, then kinds, then the directions, separated by ", ".
std::string allNames();

// The filter as the preferences keep it: the names of what it hides (whole groups by their
// group's name), separated by commas; and back. Unknown names are left out when read back.
std::string hiddenNames(const Filter& f);
Filter filterFromHiddenNames(std::string_view list);

} // namespace monitor
