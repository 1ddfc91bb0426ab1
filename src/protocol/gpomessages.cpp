// GPO masks, records and message bodies.
#include "protocol/gpomessages.h"

#include "utils/qvsr.h"

namespace gpomsg {

namespace {

bool allAscii(const std::string& s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

std::string part(const std::string& s, std::size_t from, std::size_t count) {
    return from < s.size() ? s.substr(from, count) : std::string();
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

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

std::uint8_t maskbyte(const std::vector<bool>& checks) {
    std::uint8_t m = 0;
    for (std::size_t k = 0; k < checks.size() && k < 7; ++k)
        if (checks[k]) m |= static_cast<std::uint8_t>(1u << k);
    return m;
}

std::optional<Bytes> tcdigits(const std::string& tc) {
    if (!allAscii(tc) || !qvsr::hoursInDay(tc)) return std::nullopt;
    const std::string picked = part(tc, 0, 2) + part(tc, 3, 2) + part(tc, 6, 2) +
                               (tc.size() >= 2 ? tc.substr(tc.size() - 2) : tc);
    return Bytes(picked.begin(), picked.end());
}

std::optional<Bytes> record(const std::string& cell0, std::uint8_t mask) {
    const std::string t = trimmed(cell0);
    Bytes out;
    if (!t.empty() && t[0] >= '0' && t[0] <= '9') {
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
    out.insert(out.end(), locateDigits.begin(), locateDigits.end());
    return out;
}

Bytes eventbody(std::uint8_t index, const Bytes& rec) {
    Bytes out{index};
    out.insert(out.end(), rec.begin(), rec.end());
    return out;
}

std::string bodytext(const Bytes& body) {
    return std::string(body.begin(), body.end());
}

} // namespace gpomsg
