// GPO masks, records and message bodies.
#include "protocol/gpomessages.h"

namespace gpomsg {

namespace {

// A UTF-8 character outside ASCII always has a lead byte of 0x80 or more, so checking each byte
// rejects it.
bool allAscii(const std::string& s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

bool digit(char c) {
    return c >= '0' && c <= '9';
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// An all-blank string leaves a equal to b, so the result is empty.
std::string trimmed(const std::string& s) {
    std::size_t a = 0;
    std::size_t b = s.size();
    while (a < b && isBlank(s[a]))
        ++a;
    while (b > a && isBlank(s[b - 1]))
        --b;
    return s.substr(a, b - a);
}

} // namespace

std::optional<std::string> timecodeProblem(const std::string& text) {
    if (!allAscii(text)) return std::string("holds a character that is not plain ASCII");
    // Length 11, a colon at each index where i % 3 == 2 (2, 5, 8), and a digit everywhere else;
    // "01:02:03:04" passes.
    bool form = text.size() == 11;
    for (std::size_t i = 0; form && i < text.size(); ++i)
        form = i % 3 == 2 ? text[i] == ':' : digit(text[i]);
    if (!form) return std::string("is not in the form HH:MM:SS:FF");
    const struct {
        const char* name;
        int highest;
    } fields[] = {{"hours", 23}, {"minutes", 59}, {"seconds", 59}, {"frames", 29}};
    for (std::size_t f = 0; f < 4; ++f) {
        // Field f's digits sit at 3f and 3f + 1; for frames (f = 3) that is indices 9 and 10.
        const int value = (text[3 * f] - '0') * 10 + (text[3 * f + 1] - '0');
        if (value > fields[f].highest)
            return "has " + std::string(fields[f].name) + " above " +
                   std::to_string(fields[f].highest);
    }
    return std::nullopt;
}

std::uint8_t maskbyte(const std::vector<bool>& checks) {
    std::uint8_t m = 0;
    // Checks past the seventh are ignored; {true, false, true} gives 0x05.
    for (std::size_t k = 0; k < checks.size() && k < 7; ++k)
        if (checks[k]) m |= static_cast<std::uint8_t>(1u << k);
    return m;
}

std::optional<Bytes> tcdigits(const std::string& tc) {
    if (timecodeProblem(tc)) return std::nullopt;
    // "01:02:03:04" becomes the ASCII digits "01020304", with the colons dropped.
    const std::string picked =
        tc.substr(0, 2) + tc.substr(3, 2) + tc.substr(6, 2) + tc.substr(9, 2);
    return Bytes(picked.begin(), picked.end());
}

std::optional<Bytes> record(const std::string& cell0, std::uint8_t mask) {
    const std::string t = trimmed(cell0);
    Bytes out;
    // An empty cell, or one that starts with a non-digit, gives a one-byte record holding only the
    // mask.
    if (!t.empty() && digit(t[0])) {
        auto digits = tcdigits(t);
        if (!digits) return std::nullopt;
        out = std::move(*digits);
    }
    out.push_back(mask & 0x7F);
    return out;
}

Bytes configbody(const std::array<std::uint8_t, 3>& masks, std::uint8_t count,
                 const Bytes& locateDigits) {
    Bytes out{static_cast<std::uint8_t>(masks[0] & 0x7F),
              static_cast<std::uint8_t>(masks[1] & 0x7F),
              static_cast<std::uint8_t>(masks[2] & 0x7F), count};
    // An empty locateDigits leaves a four-byte body.
    out.insert(out.end(), locateDigits.begin(), locateDigits.end());
    return out;
}

Bytes eventbody(std::uint8_t index, const Bytes& rec) {
    // The index leads, so a nine-byte timed record gives a ten-byte body.
    Bytes out{index};
    out.insert(out.end(), rec.begin(), rec.end());
    return out;
}

std::string bodytext(const Bytes& body) {
    return std::string(body.begin(), body.end());
}

} // namespace gpomsg
