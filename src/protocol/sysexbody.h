// Where a received system-exclusive message ends inside the buffer that holds it.
#pragma once

#include "utils/bytebuffer.h"

#include <cstddef>
#include <cstdint>

namespace sysexbody {

// The message length clamped to the buffer: a caller's length never makes a read leave it.
inline std::size_t messageLength(const ByteBuffer& mb, std::int32_t length) {
    if (length <= 0) return 0;
    const auto len = static_cast<std::size_t>(length);
    return len < mb.size() ? len : mb.size();
}

// The index just past the last byte before the closing F7 (or past the last byte when the
// message has no F7). A field at an index from here on is not part of the message: the buffer
// may hold older bytes there, or nothing at all.
inline std::size_t bodyEnd(const ByteBuffer& mb, std::int32_t length) {
    const std::size_t len = messageLength(mb, length);
    return (len > 0 && mb[len - 1] == 0xF7) ? len - 1 : len;
}

} // namespace sysexbody
