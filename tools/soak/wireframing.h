// The framing of one MIDI message as it arrives from the wire, checked independently of the
// check the panel applies before sending, so that a fault in either shows.
#pragma once

#include <cstddef>
#include <cstdint>

namespace wireframing {

// True for exactly one message: a status byte, then the data bytes (each below 0x80) its
// status calls for; or F0, data bytes, F7. The undefined statuses F4, F5, F9 and FD, a lone F7
// and running status (a data byte first) are not messages the panel sends.
bool wellFramed(const std::uint8_t* bytes, std::size_t size);

} // namespace wireframing
