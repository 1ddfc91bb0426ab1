// OSC packets: datagrams cut into messages, and messages built, with liblo.
#include "remote/oscpacket.h"

#include <lo/lo.h>

#include <cstring>
#include <memory>

namespace osc {

namespace {

// The tag is compared as all eight bytes including its terminating zero, which is how OSC pads
// "#bundle" to four-byte steps, so an address such as "#bundlex" is not taken for a bundle.
constexpr char bundleTag[8] = {'#', 'b', 'u', 'n', 'd', 'l', 'e', '\0'};

// Reads a bundle element's length, stored most significant byte first: the bytes 00 00 00 14 give
// 20.
std::uint32_t bigEndian32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 |
           std::uint32_t{p[3]};
}

// Deleter for the unique_ptr that holds a liblo message, so every early return in readMessage and
// buildMessage still frees it.
struct MessageFree {
    void operator()(void* m) const { lo_message_free(static_cast<lo_message>(m)); }
};

// Writes the reason only when the caller asked for one, and returns false so a check can end with
// return fail(...).
bool fail(std::string* why, const std::string& text) {
    if (why) *why = text;
    return false;
}

bool readMessage(const std::uint8_t* data, std::size_t size, std::vector<Message>& out,
                 std::string* why) {
    // liblo checks the address, the type tags and every argument against the length.
    std::vector<std::uint8_t> copy(data, data + size);
    int result = 0;
    // liblo reports its error code through result; a message returned with a nonzero code is
    // refused as well.
    std::unique_ptr<void, MessageFree> m(lo_message_deserialise(copy.data(), copy.size(), &result));
    if (!m || result != 0) return fail(why, "not an OSC message (liblo error " +
                                                std::to_string(result) + ")");
    // The address is the message's first string, which liblo found terminated inside it.
    const auto* end = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
    if (!end) return fail(why, "the address is not terminated");
    Message msg;
    msg.address.assign(reinterpret_cast<const char*>(data), static_cast<std::size_t>(end - data));
    if (msg.address.empty() || msg.address.front() != '/')
        return fail(why, "the address does not start with /");

    const int argc = lo_message_get_argc(m.get());
    const char* types = lo_message_get_types(m.get());
    lo_arg** argv = lo_message_get_argv(m.get());
    // A message with arguments must give both tags and argument pointers; with none, null pointers
    // are accepted and the loop below does not run.
    if (argc < 0 || (argc > 0 && (!types || !argv))) return fail(why, "no arguments");
    for (int k = 0; k < argc; ++k) {
        Arg a;
        a.type = types[k];
        // liblo's argument pointers point into the message at four-byte steps, where a lo_arg
        // (which holds 64-bit members) may not be read: the bytes are copied instead.
        const auto* raw = reinterpret_cast<const char*>(argv[k]);
        // Only i, f, s and S carry a value, and S is folded into s so handlers see one string
        // type: tags "iS" read back as "is".
        switch (a.type) {
        case LO_INT32:
            std::memcpy(&a.i, raw, sizeof a.i);
            break;
        case LO_FLOAT:
            std::memcpy(&a.f, raw, sizeof a.f);
            break;
        case LO_STRING:
        case LO_SYMBOL:
            a.type = LO_STRING;
            a.s = raw;
            break;
        // Any other tag keeps its tag and zero values, so types() still shows it and readRequest's
        // exact form match refuses the message.
        default:
            break;
        }
        msg.args.push_back(std::move(a));
    }
    out.push_back(std::move(msg));
    return true;
}

// Recursive: a bundle's elements are read at depth + 1, so messages are appended in the order they
// appear, however deep.
bool readElement(const std::uint8_t* data, std::size_t size, int depth, std::vector<Message>& out,
                 std::string* why) {
    // Every OSC element is a multiple of four bytes, so an empty or 6-byte element is refused
    // before any byte is read; this also makes data[0] readable below.
    if (size < 4 || size % 4 != 0) return fail(why, "a length that is not a multiple of four");
    if (size >= sizeof bundleTag && std::memcmp(data, bundleTag, sizeof bundleTag) == 0) {
        if (depth >= maxBundleDepth) return fail(why, "bundles nested too deep");
        // "#bundle", the time tag, then elements each with its length before it. The messages
        // are handled at once, whatever the time tag says.
        if (size < 16) return fail(why, "a bundle without its time tag");
        // Elements start after the eight-byte tag and the eight-byte time tag; a bundle of exactly
        // 16 bytes holds none and succeeds with nothing added.
        std::size_t at = 16;
        while (at < size) {
            if (size - at < 4) return fail(why, "a bundle element without its length");
            const std::uint32_t n = bigEndian32(data + at);
            at += 4;
            // The length must fit in what is left: with size 32 and at 20, n may be at most 12; a
            // length that is not a multiple of four fails in the recursive call.
            if (n == 0 || n > size - at) return fail(why, "a bundle element's length is wrong");
            // One bad element fails the whole datagram; messages already appended stay in out, but
            // parsePacket then returns nothing.
            if (!readElement(data + at, n, depth + 1, out, why)) return false;
            at += n;
        }
        return true;
    }
    if (data[0] != '/') return fail(why, "neither a message nor a bundle");
    return readMessage(data, size, out, why);
}

} // namespace

// The tags in argument order: two ints give "ii", no arguments "".
std::string Message::types() const {
    std::string t;
    for (const Arg& a : args)
        t += a.type;
    return t;
}

std::optional<std::vector<Message>> parsePacket(const std::uint8_t* data, std::size_t size,
                                                std::string* why, std::size_t limit) {
    // Checked before data is looked at, so an oversized datagram is refused even with a null
    // pointer.
    if (size > limit) {
        fail(why, "larger than " + std::to_string(limit) + " bytes");
        return std::nullopt;
    }
    std::vector<Message> out;
    if (!data || !readElement(data, size, 0, out, why)) return std::nullopt;
    return out;
}

std::vector<std::uint8_t> buildMessage(const std::string& address, const std::vector<Value>& args) {
    std::unique_ptr<void, MessageFree> m(lo_message_new());
    for (const Value& v : args) {
        if (const auto* i = std::get_if<std::int32_t>(&v))
            lo_message_add_int32(static_cast<lo_message>(m.get()), *i);
        else
            lo_message_add_string(static_cast<lo_message>(m.get()),
                                  std::get<std::string>(v).c_str());
    }
    // liblo works out the serialised length for this address first, so the buffer is sized before
    // writing; the size written back then trims it.
    std::size_t size = lo_message_length(static_cast<lo_message>(m.get()), address.c_str());
    std::vector<std::uint8_t> out(size);
    lo_message_serialise(static_cast<lo_message>(m.get()), address.c_str(), out.data(), &size);
    out.resize(size);
    return out;
}

} // namespace osc
