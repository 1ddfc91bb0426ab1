// The GPO messages (F0 7D ...): the two the GPO editor sends and the two reports the unit returns.
#pragma once

#include "protocol/unitreports.h"
#include "utils/bytebuffer.h"

#include <cstdint>
#include <string>

class midi7d {
public:
    // reports and out are kept by reference.
    midi7d(UnitReports& reports, MidiOut& out, std::uint8_t idbyte = 0x7F);

    // F0 7D id code body… F7 — body bytes unchanged, no count and no packing. A body or code
    // byte of 0x80 or more would break the message, so only its low seven bits are sent.
    void midistring7d(const std::string& body, std::uint8_t code);
    // F0 7D id 01 body F7 — the GPO configuration; F0 7D id 02 body F7 — one GPO event.
    void sendConfig(const std::string& body);
    void sendEvent(const std::string& body);

    // Decodes a received F0 7D message; length counts its bytes from index 0. arrivalNs is
    // when it arrived, on the host's monotonic clock.
    void parsemidi7d(const ByteBuffer& mb, std::int32_t length, std::int64_t arrivalNs = 0);

private:
    UnitReports& r;
    MidiOut& out;
    std::uint8_t idbyte;
};
