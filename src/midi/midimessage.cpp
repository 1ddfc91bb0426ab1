// The well-formedness check applied before anything is sent.
#include "midi/midimessage.h"

#include "utils/qvsr.h"

#include <vector>

namespace {

// Data bytes a status byte takes; -1 for F0, F7 and the undefined F4, F5.
int dataBytes(std::uint8_t status) {
    // The high nibble sorts channel statuses: program change and channel pressure (C0, D0) take
    // one data byte, the other channel kinds take two, and F0 to FF go on to the exact switch
    // below.
    switch (status & 0xF0) {
    case 0xC0:
    case 0xD0:
        return 1;
    case 0xF0:
        break;
    default:
        return 2;
    }
    switch (status) {
    case 0xF1:
    case 0xF3:
        return 1;
    case 0xF2:
        return 2;
    case 0xF6:
    case 0xF8:
    case 0xF9:
    case 0xFA:
    case 0xFB:
    case 0xFC:
    case 0xFD:
    case 0xFE:
    case 0xFF:
        return 0;
    default:
        return -1;
    }
}

} // namespace

namespace midimessage {

bool isComplete(const ByteBuffer& mb) {
    const auto& b = mb.vec();
    if (b.empty() || b[0] < 0x80) return false;
    // A system-exclusive message must end in F7 with only data bytes (below 0x80) between, so F0
    // F7 alone passes.
    if (b[0] == 0xF0) {
        if (b.size() < 2 || b.back() != 0xF7) return false;
        for (std::size_t i = 1; i + 1 < b.size(); ++i)
            if (b[i] >= 0x80) return false;
        return true;
    }
    const int n = dataBytes(b[0]);
    // Every other message needs exactly its count: 90 3C 64 gives 2 + 1 = 3 bytes and passes,
    // while 90 3C fails. A stray F7 gets -1 and fails too.
    if (n < 0 || b.size() != static_cast<std::size_t>(n) + 1) return false;
    for (std::size_t i = 1; i < b.size(); ++i)
        if (b[i] >= 0x80) return false;
    return true;
}

TypedBytes parseTyped(std::string text) {
    std::vector<std::uint8_t> bytes;
    while (!text.empty()) {
        const std::string token = qvsr::splitspace2(text);
        // One or two hex digits are accepted, so "F" gives 0x0F and the value never exceeds 0xFF;
        // any other token rejects the whole text and returns no bytes.
        bool ok = !token.empty() && token.size() <= 2;
        unsigned value = 0;
        for (char c : token) {
            const int digit = (c >= '0' && c <= '9')   ? c - '0'
                              : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                              : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                       : -1;
            if (digit < 0) ok = false;
            // A bad digit adds 0 only to keep the arithmetic defined; ok is already false.
            value = value * 16 + static_cast<unsigned>(digit < 0 ? 0 : digit);
        }
        if (!ok) {
            return {std::nullopt,
                    token.empty()
                        ? "The text holds an empty byte (two blanks in a row); nothing was sent."
                        : "\"" + token +
                              "\" is not a hexadecimal byte (00 to FF); nothing was sent."};
        }
        bytes.push_back(static_cast<std::uint8_t>(value));
    }
    return {ByteBuffer(std::move(bytes)), {}};
}

TypedBytes parseTypedMessage(const std::string& text) {
    TypedBytes typed = parseTyped(text);
    // A parse failure passes through with its own text; only parsed bytes are checked for
    // completeness.
    if (typed.bytes && !isComplete(*typed.bytes))
        return {std::nullopt, "The bytes do not form one complete MIDI message; nothing was sent."};
    return typed;
}

} // namespace midimessage
