// The monitor's filter groups, their names, and the names read from a list.
#include "protocol/monitorfilter.h"

#include <array>

namespace monitor {

namespace {

struct GroupInfo {
    std::string_view name;
    std::string_view caption;
    KindSet kinds;
};

// Indexed by static_cast of Group, so the entries must stay in the enum's order; groupOf takes the
// first entry that holds a kind.
constexpr std::array<GroupInfo, groupCount> groups{{
    {"time-code", "Time code", kindBit(Kind::quarterFrame) | kindBit(Kind::fullFrame)},
    {"display", "Display polls and front-panel replies",
     kindBit(Kind::displayRequest) | kindBit(Kind::frontPanel)},
    {"configuration", "Configuration", kindBit(Kind::configuration)},
    {"reset-revision", "Generator reset and revision",
     kindBit(Kind::generatorReset) | kindBit(Kind::revision)},
    {"gpo", "GPO", kindBit(Kind::gpo)},
    {"mmc", "MMC", kindBit(Kind::mmc)},
    {"acknowledgement", "Acknowledgements", kindBit(Kind::acknowledgement)},
    {"clock", "Clock", kindBit(Kind::clock)},
    {"malformed-refused", "Malformed or refused",
     kindBit(Kind::malformed) | kindBit(Kind::refused)},
    {"other", "Other", kindBit(Kind::other)},
}};

constexpr KindSet groupsUnion() {
    KindSet all = 0;
    for (const GroupInfo& g : groups)
        all |= g.kinds;
    return all;
}
// Checks only that the groups cover every kind, not that no kind sits in two groups.
static_assert(groupsUnion() == allKinds, "every kind belongs to a group");

constexpr std::string_view inName = "in";
constexpr std::string_view outName = "out";

// Strips only blanks and tabs, matching the blanks readNames allows around a name.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Calls f with each name of a comma-separated list, trimmed; empty names are skipped.
template <class F> bool eachName(std::string_view list, F&& f) {
    while (true) {
        const std::size_t comma = list.find(',');
        const std::string_view name = trim(list.substr(0, comma));
        if (!name.empty() && !f(name)) return false;
        if (comma == std::string_view::npos) return true;
        list.remove_prefix(comma + 1);
    }
}

// Adds what name stands for to n; false when it stands for nothing.
bool addName(std::string_view name, Named& n) {
    // The direction names are tried first, then group names, then kind names, so a name spelt the
    // same as a group takes the whole group.
    if (name == inName) {
        n.in = true;
        return true;
    }
    if (name == outName) {
        n.out = true;
        return true;
    }
    for (const GroupInfo& g : groups)
        if (g.name == name) {
            n.kinds |= g.kinds;
            return true;
        }
    const int k = kindFromName(name);
    if (k >= kindCount) return false;
    n.kinds |= kindBit(static_cast<Kind>(k));
    return true;
}

void appendName(std::string& out, std::string_view name) {
    if (!out.empty()) out += ',';
    out += name;
}

} // namespace

// The fallback is never reached for a kind below kindCount, since the static_assert above puts
// every kind in some group.
Group groupOf(Kind k) {
    for (std::size_t i = 0; i < groups.size(); ++i)
        if (groups[i].kinds & kindBit(k)) return static_cast<Group>(i);
    return Group::other;
}

KindSet kindsOf(Group g) {
    return groups[static_cast<std::size_t>(g)].kinds;
}

std::string_view groupName(Group g) {
    return groups[static_cast<std::size_t>(g)].name;
}

std::string_view groupCaption(Group g) {
    return groups[static_cast<std::size_t>(g)].caption;
}

void Filter::setGroupHidden(Group g, bool hidden) {
    if (hidden)
        hiddenKinds |= kindsOf(g);
    else
        hiddenKinds &= static_cast<KindSet>(~kindsOf(g));
}

// Stops at the first unknown name and drops whatever was read before it; the error text is built
// only when error is not null.
std::optional<Named> readNames(std::string_view list, std::string* error) {
    Named n;
    std::string_view bad;
    if (eachName(list, [&](std::string_view name) {
            if (addName(name, n)) return true;
            bad = name;
            return false;
        }))
        return n;
    if (error)
        *error = "\"" + std::string(bad) + "\" is not a kind; the kinds are " + allNames() + ".";
    return std::nullopt;
}

// Example: --only gpo,in --hide mmc hides every kind but gpo and then mmc as well, and hides out
// but not in. When only names no kinds, every kind stays shown; when it names no direction, both
// directions stay shown.
Filter filterFrom(const Named& only, bool onlyGiven, const Named& hide) {
    Filter f;
    if (onlyGiven) {
        if (only.kinds != 0) f.hiddenKinds = static_cast<KindSet>(allKinds & ~only.kinds);
        if (only.in || only.out) {
            f.hideIn = !only.in;
            f.hideOut = !only.out;
        }
    }
    f.hiddenKinds |= hide.kinds;
    f.hideIn = f.hideIn || hide.in;
    f.hideOut = f.hideOut || hide.out;
    return f;
}

std::string allNames() {
    std::string out;
    const auto add = [&out](std::string_view name) {
        if (!out.empty()) out += ", ";
        out += name;
    };
    for (const GroupInfo& g : groups)
        add(g.name);
    // A kind whose name equals a group's name is skipped, so "gpo" appears once.
    for (int k = 0; k < kindCount; ++k) {
        const std::string_view name = kindName(static_cast<Kind>(k));
        // A kind that is a group of its own is named once.
        bool isGroup = false;
        for (const GroupInfo& g : groups)
            isGroup = isGroup || g.name == name;
        if (!isGroup) add(name);
    }
    add(inName);
    add(outName);
    return out;
}

// A fully hidden group is written by its group name; otherwise its hidden kinds are written one by
// one. Hiding both time code kinds gives "time-code", while hiding only the quarter frames gives
// that kind's name.
std::string hiddenNames(const Filter& f) {
    std::string out;
    for (int i = 0; i < groupCount; ++i) {
        const auto g = static_cast<Group>(i);
        if (f.hidesGroup(g)) {
            appendName(out, groupName(g));
            continue;
        }
        for (int k = 0; k < kindCount; ++k)
            if ((kindsOf(g) & f.hiddenKinds) & kindBit(static_cast<Kind>(k)))
                appendName(out, kindName(static_cast<Kind>(k)));
    }
    if (f.hideIn) appendName(out, inName);
    if (f.hideOut) appendName(out, outName);
    return out;
}

Filter filterFromHiddenNames(std::string_view list) {
    Named n;
    // Unknown names are passed over rather than stopping the walk, because the lambda returns true
    // even when addName fails.
    eachName(list, [&n](std::string_view name) {
        addName(name, n);
        return true;
    });
    // With onlyGiven false, only the hide side applies, so the names read back are exactly what
    // the filter hides.
    return filterFrom({}, false, n);
}

} // namespace monitor
