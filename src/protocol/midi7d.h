// The GPO messages (F0 7D ...): the two the GPO editor sends and the two reports the unit returns.
#pragma once

#include "protocol/receivers.h"
#include "utils/bytebuffer.h"

#include <cstdint>
#include <string>

class midi7d {
public:
    // receivers is kept by reference: the application may point its members at windows later.
    explicit midi7d(Receivers& receivers, std::uint8_t idbyte = 0x7F);

    // F0 7D id code body… F7 — body bytes unchanged, no count and no packing. A body or code
    // byte of 0x80 or more would break the message, so only its low seven bits are sent.
    void midistring7d(const std::string& body, std::uint8_t code);

    // Decodes a received F0 7D message; length counts its bytes from index 0.
    void parsemidi7d(const ByteBuffer& mb, std::int32_t length);

private:
    Receivers& r;
    std::uint8_t idbyte;
};
