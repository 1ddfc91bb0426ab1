// The framing of one MIDI message from the wire.
#include "wireframing.h"

namespace wireframing {

namespace {

// The data bytes after a status byte; -1 for F0 (up to F7) and for what is no message start.
int dataBytes(std::uint8_t status) {
    switch (status >> 4) {
    case 0x8:
    case 0x9:
    case 0xA:
    case 0xB:
    case 0xE:
        return 2;
    case 0xC:
    case 0xD:
        return 1;
    default:
        break;
    }
    switch (status) {
    case 0xF1: // time code quarter frame
    case 0xF3: // song select
        return 1;
    case 0xF2: // song position
        return 2;
    case 0xF6: // tune request
    case 0xF8:
    case 0xFA:
    case 0xFB:
    case 0xFC:
    case 0xFE:
    case 0xFF:
        return 0;
    default:
        return -1;
    }
}

bool allData(const std::uint8_t* from, const std::uint8_t* to) {
    for (; from != to; ++from)
        if (*from & 0x80) return false;
    return true;
}

} // namespace

bool wellFramed(const std::uint8_t* bytes, std::size_t size) {
    if (!bytes || size == 0 || !(bytes[0] & 0x80)) return false;
    if (bytes[0] == 0xF0)
        return size >= 2 && bytes[size - 1] == 0xF7 && allData(bytes + 1, bytes + size - 1);
    const int n = dataBytes(bytes[0]);
    return n >= 0 && size == static_cast<std::size_t>(n) + 1 && allData(bytes + 1, bytes + size);
}

} // namespace wireframing
