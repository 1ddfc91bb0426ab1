// GPO masks, records and message bodies.
#include "gpo/gpomessages.h"

#include "utils/qvsr.h"

namespace gpomsg {

namespace {

bool allAscii(const QString& s) {
    for (const QChar c : s)
        if (c.unicode() >= 0x80) return false;
    return true;
}

} // namespace

std::uint8_t maskbyte(const std::vector<bool>& checks) {
    std::uint8_t m = 0;
    for (std::size_t k = 0; k < checks.size() && k < 7; ++k)
        if (checks[k]) m |= static_cast<std::uint8_t>(1u << k);
    return m;
}

std::optional<Bytes> tcdigits(const QString& tc) {
    if (!allAscii(tc) || !qvsr::hoursInDay(tc.toStdString())) return std::nullopt;
    const QString picked = tc.mid(0, 2) + tc.mid(3, 2) + tc.mid(6, 2) + tc.right(2);
    Bytes out;
    out.reserve(static_cast<std::size_t>(picked.size()));
    for (const QChar c : picked)
        out.push_back(static_cast<std::uint8_t>(c.unicode()));
    return out;
}

std::optional<Bytes> record(const QString& cell0, std::uint8_t mask) {
    const QString t = cell0.trimmed();
    Bytes out;
    if (!t.isEmpty() && t[0] >= QChar('0') && t[0] <= QChar('9')) {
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
