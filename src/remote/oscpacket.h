// OSC packets as the remote control reads and writes them: a datagram cut into its messages
// (a bundle's elements in order, nested bundles included), each with its address and arguments,
// and messages built for sending. liblo reads and writes each message; nothing here knows the
// unit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace osc {

// Larger datagrams are dropped unread.
constexpr std::size_t maxPacketSize = 1024;
// Bundles inside bundles deeper than this are malformed.
constexpr int maxBundleDepth = 4;

// One argument as it arrived: type tag i, f or s carry their value; any other tag (h, d, T, b,
// ...) is kept by its tag alone, and no handler takes it.
struct Arg {
    char type = 0;
    std::int32_t i = 0;
    float f = 0;
    std::string s;
};

struct Message {
    std::string address;
    std::vector<Arg> args;
    // The type tags, without the leading comma ("is", "" for none).
    std::string types() const;
};

// The messages of one datagram; nothing, with a sentence in *why, when any part of it is not
// OSC (a bad address, type tag, argument, length or bundle element): the whole datagram then
// counts as malformed.
// Datagrams over limit bytes are refused whole.
std::optional<std::vector<Message>> parsePacket(const std::uint8_t* data, std::size_t size,
                                                std::string* why = nullptr,
                                                std::size_t limit = maxPacketSize);

// What a built message carries: an int32 or a string.
using Value = std::variant<std::int32_t, std::string>;

// One message in its wire form, ready for a datagram.
std::vector<std::uint8_t> buildMessage(const std::string& address, const std::vector<Value>& args);

} // namespace osc
