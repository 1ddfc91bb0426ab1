// What an OSC message asks of the remote control, checked whole before anything is done.
#include "remote/oscrequest.h"

#include "protocol/gpomessages.h"

#include <array>
#include <utility>

namespace osc {

namespace {

// Pairs a wire address with its enum value; addressOf matches the text exactly, so a different
// case or a trailing slash is unknown.
struct Entry {
    const char* name;
    Address address;
};

constexpr std::array<Entry, 11> addresses{{
    {"/rx9/status", Address::status},
    {"/rx9/config/get", Address::configGet},
    {"/rx9/subscribe", Address::subscribe},
    {"/rx9/unsubscribe", Address::unsubscribe},
    {"/rx9/locate", Address::locate},
    {"/rx9/key", Address::key},
    {"/rx9/genrst", Address::genrst},
    {"/rx9/gpo/out", Address::gpoOut},
    {"/rx9/gpo/clear", Address::gpoClear},
    {"/rx9/config/set", Address::configSet},
    {"/rx9/rtc/set", Address::rtcSet},
}};

// An argument quoted in a reason, cut short so an answer stays small.
std::string quoted(const std::string& text) {
    constexpr std::size_t most = 40;
    return "\"" + (text.size() > most ? text.substr(0, most) + "..." : text) + "\"";
}

// An empty form is shown as "none": /rx9/status with one int gives "wrong types: takes none, got
// i".
std::string typesWanted(const std::string& wanted, const std::string& got) {
    const auto shown = [](const std::string& t) { return t.empty() ? std::string("none") : t; };
    return "wrong types: takes " + shown(wanted) + ", got " + shown(got);
}

// The argument types match one of the forms the address takes.
bool typesAre(const Message& m, std::initializer_list<const char*> forms, std::string* why) {
    // The whole tag string must equal one form; forms are tried in order and listed with " or ",
    // so subscribe with "s" gives "takes none or i, got s".
    const std::string got = m.types();
    std::string wanted;
    for (const char* f : forms) {
        if (got == f) return true;
        if (!wanted.empty()) wanted += " or ";
        wanted += *f ? f : "none";
    }
    *why = typesWanted(wanted, got);
    return false;
}

// Only whether gpomsg reports a problem is used; the reason given is always this fixed sentence
// with the quoted argument.
std::optional<std::string> timecodeArg(const std::string& text, std::string* why) {
    if (const auto problem = gpomsg::timecodeProblem(text)) {
        *why = quoted(text) +
               " is not a timecode HH:MM:SS:FF (hours 00-23, minutes and seconds 00-59, frames "
               "00-29)";
        return std::nullopt;
    }
    return text;
}

// Both bounds are inclusive: item 127 passes, 128 gives "item 128 is out of range 0-127".
bool inRange(std::int32_t v, int low, int high, const char* what, std::string* why) {
    if (v >= low && v <= high) return true;
    *why = std::string(what) + " " + std::to_string(v) + " is out of range " +
           std::to_string(low) + "-" + std::to_string(high);
    return false;
}

} // namespace

// A linear scan of the table; a name not in it gives nullopt, which readRequest turns into
// "unknown address".
std::optional<Address> addressOf(const std::string& name) {
    for (const Entry& e : addresses)
        if (name == e.name) return e.address;
    return std::nullopt;
}

// The four query and subscription addresses are the only ones that do not count as control; every
// other Address does.
bool isControl(Address a) {
    switch (a) {
    case Address::status:
    case Address::configGet:
    case Address::subscribe:
    case Address::unsubscribe:
        return false;
    default:
        return true;
    }
}

// Checks run in order (address, argument types, then each value) and the first failure returns its
// reason, so no partly read request comes back; a[0] and a[1] are read only after typesAre has
// fixed how many arguments there are.
std::variant<Request, std::string> readRequest(const Message& m) {
    const auto address = addressOf(m.address);
    if (!address) return std::string("unknown address");
    Request r;
    r.what = *address;
    std::string why;
    const auto& a = m.args;
    switch (r.what) {
    case Address::status:
    case Address::unsubscribe:
    case Address::gpoClear:
        if (!typesAre(m, {""}, &why)) return why;
        break;
    case Address::configGet:
        // Short-circuit evaluation leaves a[0] unread when the types are wrong.
        if (!typesAre(m, {"i"}, &why) || !inRange(a[0].i, 0, 127, "item", &why)) return why;
        r.number = static_cast<std::uint8_t>(a[0].i);
        break;
    case Address::subscribe:
        if (!typesAre(m, {"", "i"}, &why)) return why;
        // A subscribe without an argument keeps the default seconds from Request.
        if (!a.empty()) {
            if (!inRange(a[0].i, 1, maxSubscribeSeconds, "seconds", &why)) return why;
            r.seconds = a[0].i;
        }
        break;
    case Address::locate:
    case Address::genrst: {
        if (!typesAre(m, {"s"}, &why)) return why;
        const auto tc = timecodeArg(a[0].s, &why);
        if (!tc) return why;
        r.timecode = *tc;
        break;
    }
    case Address::key: {
        if (!typesAre(m, {"s"}, &why)) return why;
        const auto key = unitcmd::keyFromName(a[0].s);
        if (!key) return quoted(a[0].s) + " is not a key: up, down, left or right";
        r.key = *key;
        break;
    }
    case Address::gpoOut:
        if (!typesAre(m, {"i"}, &why) || !inRange(a[0].i, 0, 127, "outputs", &why)) return why;
        r.number = static_cast<std::uint8_t>(a[0].i);
        break;
    case Address::configSet:
        if (!typesAre(m, {"ii"}, &why) || !inRange(a[0].i, 0, 127, "item", &why) ||
            !inRange(a[1].i, 0, 127, "value", &why))
            return why;
        // The range checks above make the narrowing to uint8_t lossless.
        r.number = static_cast<std::uint8_t>(a[0].i);
        r.value = static_cast<std::uint8_t>(a[1].i);
        break;
    case Address::rtcSet:
        // Without an argument time stays empty, so the host's clock is used.
        if (!typesAre(m, {"", "s"}, &why)) return why;
        if (!a.empty()) {
            const QDateTime t =
                QDateTime::fromString(QString::fromStdString(a[0].s), Qt::ISODate);
            if (!t.isValid())
                return quoted(a[0].s) +
                       " is not an ISO-8601 date and time, such as 2026-12-13T18:30:00";
            // The unit keeps local time.
            r.time = t.toLocalTime();
            if (r.time->date().year() < 2000 || r.time->date().year() > 2099)
                return std::string("the unit's clock keeps the years 2000 to 2099");
        }
        break;
    }
    return r;
}

} // namespace osc
