// The monitor's entries in the formats other tools read: CSV lines (RFC 4180 quoting) and the
// raw bytes of whole system-exclusive messages, as a .syx file holds them. No Qt, no I/O.
#pragma once

#include "protocol/monitorentry.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace monitor {

// The CSV heading line's fields.
inline constexpr std::string_view csvHeading = "time,direction,kind,bytes,text";
// How the time field shows an entry's wall-clock time: local date and time with milliseconds,
// as a QDateTime format ("2026-12-13 15:16:27.900").
inline constexpr const char* csvTimeFormat = "yyyy-MM-dd HH:mm:ss.zzz";

// Appends one field, in double quotes (each quote doubled) when it holds a comma, a quote or a
// line break.
void appendCsvField(std::string& out, std::string_view field);
// Appends the entry's fields: time (as given), "in" or "out", its kind's name, its bytes in
// hexadecimal separated by blanks, and its monitor text. No line end.
void appendCsvRecord(std::string& out, std::string_view time, const Entry& e);

// Whether bytes are one whole system-exclusive message: F0, data bytes below 0x80, then F7.
bool isWholeSysex(std::span<const std::uint8_t> bytes);
// Whether the entry is a system-exclusive message that crossed the wire whole, in either
// direction (not a message that was refused, cut short or overflowed).
bool isCrossedSysex(Form form, std::span<const std::uint8_t> bytes);
bool isCrossedSysex(const Entry& e);

} // namespace monitor
