// Whether a block of bytes is one complete, well-formed MIDI message, so that the panel never
// puts a malformed message on the wire.
#pragma once

#include "utils/bytebuffer.h"

#include <optional>
#include <string>

namespace midimessage {

// True for F0 <data bytes below 0x80> F7, or for one channel or system message with exactly
// the data bytes its status calls for.
bool isComplete(const ByteBuffer& mb);

// Typed bytes as the monitor's test sender takes them: hexadecimal bytes of one or two digits
// separated by single blanks. Either the bytes, or a sentence saying why nothing may be sent.
struct TypedBytes {
    std::optional<ByteBuffer> bytes;
    std::string error;
};
TypedBytes parseTyped(std::string text);

// The same text, refused also when the bytes are not one complete message (what leaves the
// wire must be well formed).
TypedBytes parseTypedMessage(const std::string& text);

} // namespace midimessage
