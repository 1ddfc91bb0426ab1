// The bodies of the GPO messages: output masks, event records, the configuration body and the
// event body. Pure functions, no I/O and no Qt; the protocol module frames and sends them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gpomsg {

using Bytes = std::vector<std::uint8_t>;

// Event count and event index each travel as one SysEx data byte.
constexpr int maxEvents = 127;

// Bit k - 1 set when checks[k - 1] (output k) is set, k = 1 … 7; bit 7 always 0.
std::uint8_t maskbyte(const std::vector<bool>& checks);

// Why text is not a time the unit takes: HH:MM:SS:FF in ASCII digits, hours 00-23, minutes and
// seconds 00-59, frames 00-29. The phrase follows the quoted text in a message ("has minutes
// above 59"); nothing when text is such a time. text is UTF-8.
std::optional<std::string> timecodeProblem(const std::string& text);

// The eight digits HHMMSSFF of the time tc; nothing when timecodeProblem finds one, so no
// byte of 0x80 or more and no digit of a malformed time reaches a SysEx message.
std::optional<Bytes> tcdigits(const std::string& tc);

// Record of a list row: the cell-0 text is trimmed of blanks; when it begins with a digit its
// eight timecode digits lead, then the mask. Nothing when a text that begins with a digit is not
// a time the unit takes.
std::optional<Bytes> record(const std::string& cell0, std::uint8_t mask);

// masks[0..2] count locate[HHMMSSFF] — twelve bytes for a full locate point.
Bytes configbody(const std::array<std::uint8_t, 3>& masks, std::uint8_t count,
                 const Bytes& locateDigits);

// index record — ten bytes for an event with a full timecode.
Bytes eventbody(std::uint8_t index, const Bytes& record);

// The body as the text midi7d::midistring7d takes, one character per byte.
std::string bodytext(const Bytes& body);

} // namespace gpomsg
