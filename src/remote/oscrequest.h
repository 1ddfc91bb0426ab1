// What an OSC message asks of the remote control, read and checked whole: the address known, the
// argument types right and every value in range, or the reason it is refused. Nothing is sent to
// the unit for a message this refuses.
#pragma once

#include "protocol/commands.h"
#include "remote/oscpacket.h"

#include <QDateTime>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace osc {

enum class Address {
    // Queries and subscriptions, always allowed.
    status,
    configGet,
    subscribe,
    unsubscribe,
    // Control commands, only when control is on.
    locate,
    key,
    genrst,
    gpoOut,
    gpoClear,
    configSet,
    rtcSet,
};

// Subscriptions last this long unless the client asks for another time, at most the maximum.
constexpr int defaultSubscribeSeconds = 10;
constexpr int maxSubscribeSeconds = 60;

struct Request {
    Address what = Address::status;
    // locate, genrst: HH:MM:SS:FF, checked.
    std::string timecode;
    unitcmd::Key key = unitcmd::Key::up;
    // configGet, configSet: the item; gpoOut: the output bits; configSet: value.
    std::uint8_t number = 0;
    std::uint8_t value = 0;
    // subscribe: how long.
    int seconds = defaultSubscribeSeconds;
    // rtcSet: the local time to set; the host's clock when absent.
    std::optional<QDateTime> time;
};

// The address a known name stands for.
std::optional<Address> addressOf(const std::string& name);
// Whether the address changes the unit.
bool isControl(Address a);

// The request, or why it is refused (a short sentence for /rx9/error).
std::variant<Request, std::string> readRequest(const Message& m);

} // namespace osc
