// Whether a block of bytes is one complete, well-formed MIDI message, so that the panel never
// puts a malformed message on the wire.
#pragma once

#include "utils/bytebuffer.h"

namespace midimessage {

// True for F0 <data bytes below 0x80> F7, or for one channel or system message with exactly
// the data bytes its status calls for.
bool isComplete(const ByteBuffer& mb);

} // namespace midimessage
