// The unit's side of the 8-to-7-bit packing used by every F0 7E message.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace sim7bit {

// Packs 8-bit data into groups of up to seven bytes, each followed by its high-bit byte:
// in a group of k bytes the first byte's bit 7 lands in bit k-1 of the high-bit byte, the
// last byte's in bit 0. Every byte of the result is below 0x80.
std::vector<std::uint8_t> pack(const std::vector<std::uint8_t>& data);

// Unpacks n data bytes from their packed form. Gives nothing when the packed form does not
// hold exactly the bytes that n needs, or when a packed byte is 0x80 or more.
std::optional<std::vector<std::uint8_t>> unpack(const std::uint8_t* packed, std::size_t size,
                                                std::size_t n);

// F0 7E id code n <packed data> F7 — a whole unit message.
std::vector<std::uint8_t> message7e(std::uint8_t id, std::uint8_t code,
                                    const std::vector<std::uint8_t>& data);

} // namespace sim7bit
