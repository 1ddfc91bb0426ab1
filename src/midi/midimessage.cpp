// The well-formedness check applied before anything is sent.
#include "midi/midimessage.h"

namespace {

// Data bytes a status byte takes; -1 for F0, F7 and the undefined F4, F5.
int dataBytes(std::uint8_t status) {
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
    if (b[0] == 0xF0) {
        if (b.size() < 2 || b.back() != 0xF7) return false;
        for (std::size_t i = 1; i + 1 < b.size(); ++i)
            if (b[i] >= 0x80) return false;
        return true;
    }
    const int n = dataBytes(b[0]);
    if (n < 0 || b.size() != static_cast<std::size_t>(n) + 1) return false;
    for (std::size_t i = 1; i < b.size(); ++i)
        if (b[i] >= 0x80) return false;
    return true;
}

} // namespace midimessage
