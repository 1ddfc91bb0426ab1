// Timecode arithmetic at 25 frames per second, BCD bytes, hex text and field splitting.
#pragma once

#include "utils/bytebuffer.h"

#include <cstdint>
#include <string>

namespace qvsr {

constexpr std::int32_t framesPerSecond = 25;
constexpr std::int32_t framesPerMinute = 1500;
constexpr std::int32_t framesPerHour = 90000;
constexpr std::int32_t framesPerDay = 2160000;
inline const std::string zeroTimecode = "00:00:00:00";

std::int32_t tc2frm(std::int32_t hours, std::int32_t minutes, std::int32_t seconds,
                    std::int32_t frames);
std::int32_t str2frms(const std::string& tc);
std::string frms2str(std::int32_t frames);
std::string inctcstr(const std::string& tc);
std::string dectcstr(const std::string& tc);
std::string i2s(std::int32_t v);
std::uint8_t int2bcd(std::int32_t v);
std::uint8_t str2bcd(const ByteBuffer& twoChars);
// The two characters of tc from position pos (counted from 0) as a BCD byte, as str2bcd.
std::uint8_t str2bcd(const std::string& tc, std::size_t pos);

// The decimal number at the start of text (0 when it does not start with one).
std::int32_t leadingNumber(const std::string& text);
// The four fields of a timecode string by position: hours, minutes, seconds and the last two
// characters as frames.
struct TimecodeFields {
    std::int32_t hours = 0, minutes = 0, seconds = 0, frames = 0;
};
TimecodeFields tcfields(const std::string& tc);
// Whether the hours of tc are no more than 23: the unit's day ends at 23:59:59:24, and its hour
// fields have no room for the 96-99 that four typed digits allow.
bool hoursInDay(const std::string& tc);

std::string byte2hex(std::uint8_t b);
std::string mb2hex(const ByteBuffer& mb, std::size_t count);
// Appends the hex dump of the first count bytes to out; a count past the buffer throws
// OutOfBounds and appends nothing.
void appendHex(std::string& out, const ByteBuffer& mb, std::size_t count);
std::string splittab(std::string& text);
std::string splitspace2(std::string& text);

} // namespace qvsr
