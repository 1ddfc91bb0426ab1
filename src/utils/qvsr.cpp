// Timecode arithmetic at 25 frames per second, BCD bytes, hex text and field splitting.
#include "utils/qvsr.h"

#include <cctype>

namespace qvsr {

namespace {

// Up to two characters from pos; a string too short gives fewer (or none).
std::string field(const std::string& s, std::size_t pos) {
    if (pos >= s.size()) return {};
    return s.substr(pos, 2);
}

// A string of two characters or fewer is returned whole.
std::string lastTwo(const std::string& s) {
    return s.size() <= 2 ? s : s.substr(s.size() - 2);
}

std::string trimBlanks(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(' ');
    return s.substr(first, last - first + 1);
}

} // namespace

// Example: 01:00:00:01 gives 1 * 90000 + 1 = 90001 frames.
std::int32_t tc2frm(std::int32_t hours, std::int32_t minutes, std::int32_t seconds,
                    std::int32_t frames) {
    // Unsigned arithmetic keeps absurd field values from being undefined behaviour; the result
    // wraps like the 32-bit integers it models.
    const auto sum = static_cast<std::uint32_t>(hours) * framesPerHour +
                     static_cast<std::uint32_t>(minutes) * framesPerMinute +
                     static_cast<std::uint32_t>(seconds) * framesPerSecond +
                     static_cast<std::uint32_t>(frames);
    return static_cast<std::int32_t>(sum);
}

std::int32_t leadingNumber(const std::string& text) {
    std::size_t i = 0;
    bool negative = false;
    // A sign counts only as the first character; "-" alone gives 0 because no digit follows it.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    std::int64_t v = 0;
    bool any = false;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        any = true;
        // Digits after v reaches 10^9 are still consumed but no longer added, so v stays below
        // 10^10 however long the run of digits is.
        if (v < 1000000000) v = v * 10 + (text[i] - '0');
    }
    if (!any) return 0;
    return static_cast<std::int32_t>(negative ? -v : v);
}

// Hours, minutes and seconds come from fixed positions 0, 3 and 6, which assumes the "HH:MM:SS:FF"
// layout: "01:02:03:04" gives 1, 2, 3 and 4.
TimecodeFields tcfields(const std::string& tc) {
    return {leadingNumber(field(tc, 0)), leadingNumber(field(tc, 3)), leadingNumber(field(tc, 6)),
            leadingNumber(lastTwo(tc))};
}

bool hoursInDay(const std::string& tc) {
    return tcfields(tc).hours <= 23;
}

std::int32_t str2frms(const std::string& tc) {
    const auto f = tcfields(tc);
    return tc2frm(f.hours, f.minutes, f.seconds, f.frames);
}

std::string frms2str(std::int32_t n) {
    // Examples: 2160001 becomes 1 and shows as "00:00:00:01"; -1 becomes 2159999 and shows as
    // "23:59:59:24".
    if (n >= 0)
        n %= framesPerDay;
    else
        n += framesPerDay;
    // A count below minus one day stays negative after the single wrap; take it into the day
    // so that no field shows a minus sign.
    if (n < 0) n = ((n % framesPerDay) + framesPerDay) % framesPerDay;
    const std::int32_t inHour = n % framesPerHour;
    // inHour lies in 0..89999; the minutes are inHour / 1500, the seconds are the remainder / 25,
    // and the frames are what remains of that.
    return i2s(n / framesPerHour) + ":" + i2s(inHour / framesPerMinute) + ":" +
           i2s((inHour % framesPerMinute) / framesPerSecond) + ":" +
           i2s((inHour % framesPerMinute) % framesPerSecond);
}

std::string inctcstr(const std::string& tc) {
    // The addition is done unsigned so the int32 maximum cannot overflow; frms2str then brings the
    // result into the day, so "23:59:59:24" (2159999) becomes 2160000 and shows as "00:00:00:00".
    return frms2str(static_cast<std::int32_t>(static_cast<std::uint32_t>(str2frms(tc)) + 1u));
}

std::string dectcstr(const std::string& tc) {
    // "00:00:00:00" gives -1, which frms2str shows as "23:59:59:24".
    return frms2str(static_cast<std::int32_t>(static_cast<std::uint32_t>(str2frms(tc)) - 1u));
}

// The value is padded to two digits and nothing more: 7 gives "07", -5 stays "-5" and 123 stays
// "123".
std::string i2s(std::int32_t v) {
    std::string s = std::to_string(v);
    if (s.empty()) return "00";
    if (s.size() == 1) return "0" + s;
    return s;
}

std::uint8_t int2bcd(std::int32_t v) {
    // Only the last two decimal digits count: for a v of 0 or more, 123 keeps 23 and packs it as
    // 0x23.
    const auto u = static_cast<std::uint8_t>(v % 100);
    return static_cast<std::uint8_t>((((u / 10) & 0x0F) << 4) + (u % 10));
}

std::uint8_t str2bcd(const ByteBuffer& mb) {
    // The uint8_t cast keeps only the low four bits of the first character as the high nibble: '1'
    // (0x31) and '2' give 0x12. mb must hold at least two bytes.
    return static_cast<std::uint8_t>((mb[0] << 4) | (mb[1] & 0x0F));
}

std::uint8_t str2bcd(const std::string& tc, std::size_t pos) {
    const auto at = [&](std::size_t i) -> std::uint8_t {
        // A position past the end reads as 0, so a short tc gives a zero nibble there.
        return i < tc.size() ? static_cast<std::uint8_t>(tc[i]) : 0;
    };
    ByteBuffer two{at(pos), at(pos + 1)};
    return str2bcd(two);
}

std::string byte2hex(std::uint8_t b) {
    static const char digits[] = "0123456789ABCDEF";
    return {digits[b >> 4], digits[b & 0x0F]};
}

std::string mb2hex(const ByteBuffer& mb, std::size_t count) {
    std::string out;
    appendHex(out, mb, count);
    return out;
}

void appendHex(std::string& out, const ByteBuffer& mb, std::size_t count) {
    if (count > mb.size())
        throw OutOfBounds("index " + std::to_string(mb.size()) + " outside a buffer of " +
                          std::to_string(mb.size()));
    static const char digits[] = "0123456789ABCDEF";
    const std::size_t at = out.size();
    // Each byte takes three characters, two digits and a blank, so the text ends in a blank:
    // {0x01, 0xFF} gives "01 FF ".
    out.resize(at + count * 3);
    char* o = out.data() + at;
    const std::uint8_t* b = mb.data();
    for (std::size_t i = 0; i < count; ++i) {
        *o++ = digits[b[i] >> 4];
        *o++ = digits[b[i] & 0x0F];
        *o++ = ' ';
    }
}

std::string splittab(std::string& text) {
    const auto tab = text.find('\t');
    // Without a tab the whole text is returned untrimmed and text is left empty.
    if (tab == std::string::npos) {
        std::string all;
        all.swap(text);
        return all;
    }
    // Only the field before the tab is trimmed of blanks; the rest is left as it is for the next
    // call.
    std::string first = trimBlanks(text.substr(0, tab));
    text.erase(0, tab + 1);
    return first;
}

std::string splitspace2(std::string& text) {
    const auto blank = text.find(' ');
    if (blank == std::string::npos) {
        std::string all;
        all.swap(text);
        return all;
    }
    // Unlike splittab, the field is not trimmed, so two blanks in a row give an empty field.
    std::string first = text.substr(0, blank);
    text.erase(0, blank + 1);
    return first;
}

} // namespace qvsr
