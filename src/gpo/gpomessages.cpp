// GPO masks, records, bodies and message framing.
#include "gpomessages.h"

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
    if (!allAscii(tc)) return std::nullopt;
    const QString picked = tc.mid(0, 2) + tc.mid(3, 2) + tc.mid(6, 2) + tc.right(2);
    Bytes out;
    out.reserve(static_cast<std::size_t>(picked.size()));
    for (const QChar c : picked) out.push_back(static_cast<std::uint8_t>(c.unicode()));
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
    Bytes out{static_cast<std::uint8_t>(masks[0] & 0x7F), static_cast<std::uint8_t>(masks[1] & 0x7F),
              static_cast<std::uint8_t>(masks[2] & 0x7F), count};
    out.insert(out.end(), locateDigits.begin(), locateDigits.end());
    return out;
}

Bytes eventbody(std::uint8_t index, const Bytes& rec) {
    Bytes out{index};
    out.insert(out.end(), rec.begin(), rec.end());
    return out;
}

ByteBuffer message7d(std::uint8_t code, const Bytes& body) {
    ByteBuffer mb(body.size() + 5);
    mb[0] = 0xF0;
    mb[1] = 0x7D;
    mb[2] = deviceId;
    mb[3] = code;
    for (std::size_t i = 0; i < body.size(); ++i) mb[4 + i] = body[i];
    mb[mb.size() - 1] = 0xF7;
    return mb;
}

ByteBuffer gpoutcommand(std::uint8_t bits) {
    return ByteBuffer{0xF0, 0x7E, deviceId, 0x0A, 0x01, static_cast<std::uint8_t>(bits & 0x7F),
                      static_cast<std::uint8_t>(bits >> 7), 0xF7};
}

bool wellFormedSysex(const ByteBuffer& mb) {
    if (mb.size() < 2 || mb[0] != 0xF0 || mb[mb.size() - 1] != 0xF7) return false;
    for (std::size_t i = 1; i + 1 < mb.size(); ++i)
        if (mb[i] >= 0x80) return false;
    return true;
}

} // namespace gpomsg
