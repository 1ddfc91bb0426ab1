// GPO masks, records and message bodies.
#include "gpo/gpomessages.h"

namespace gpomsg {

namespace {

bool allAscii(const QString& s) {
    for (const QChar c : s)
        if (c.unicode() >= 0x80) return false;
    return true;
}

bool digit(QChar c) {
    return c >= QChar('0') && c <= QChar('9');
}

} // namespace

// Checks run in order: ASCII, then form, then field ranges. "24:00:00:00" passes the first two and
// fails with "has hours above 23". Frames go up to 29.
std::optional<QString> timecodeProblem(const QString& text) {
    if (!allAscii(text)) return QStringLiteral("holds a character that is not plain ASCII");
    bool form = text.size() == 11;
    for (qsizetype i = 0; form && i < text.size(); ++i)
        form = i % 3 == 2 ? text[i] == QChar(':') : digit(text[i]);
    if (!form) return QStringLiteral("is not in the form HH:MM:SS:FF");
    const struct {
        const char* name;
        int highest;
    } fields[] = {{"hours", 23}, {"minutes", 59}, {"seconds", 59}, {"frames", 29}};
    for (int f = 0; f < 4; ++f)
        if (text.mid(3 * f, 2).toInt() > fields[f].highest)
            return QStringLiteral("has %1 above %2")
                .arg(QString::fromLatin1(fields[f].name))
                .arg(fields[f].highest);
    return std::nullopt;
}

// Check k sets bit k, and only the first seven checks count, so bit 7 is never set. Checks 1,0,1
// give 0x05.
std::uint8_t maskbyte(const std::vector<bool>& checks) {
    std::uint8_t m = 0;
    for (std::size_t k = 0; k < checks.size() && k < 7; ++k)
        if (checks[k]) m |= static_cast<std::uint8_t>(1u << k);
    return m;
}

// Takes the eight digits without their colons, each as its ASCII code. "01:02:03:04" gives the
// bytes for "01020304".
std::optional<Bytes> tcdigits(const QString& tc) {
    if (timecodeProblem(tc)) return std::nullopt;
    const QString picked = tc.mid(0, 2) + tc.mid(3, 2) + tc.mid(6, 2) + tc.mid(9, 2);
    Bytes out;
    out.reserve(static_cast<std::size_t>(picked.size()));
    for (const QChar c : picked)
        out.push_back(static_cast<std::uint8_t>(c.unicode()));
    return out;
}

std::optional<Bytes> record(const QString& cell0, std::uint8_t mask) {
    const QString t = cell0.trimmed();
    Bytes out;
    // Only a cell starting with a digit must be a whole time. An empty cell, or one starting with
    // anything else, gives a record of the mask alone.
    if (!t.isEmpty() && digit(t[0])) {
        auto digits = tcdigits(t);
        if (!digits) return std::nullopt;
        out = std::move(*digits);
    }
    // The mask is cut to seven bits.
    out.push_back(mask & 0x7F);
    return out;
}

Bytes configbody(const std::array<std::uint8_t, 3>& masks, std::uint8_t count,
                 const Bytes& locateDigits) {
    // Each mask is cut to seven bits. The count byte and the locate digits are added as given.
    Bytes out{static_cast<std::uint8_t>(masks[0] & 0x7F),
              static_cast<std::uint8_t>(masks[1] & 0x7F),
              static_cast<std::uint8_t>(masks[2] & 0x7F), count};
    out.insert(out.end(), locateDigits.begin(), locateDigits.end());
    return out;
}

Bytes eventbody(std::uint8_t index, const Bytes& rec) {
    // The index byte comes before the record.
    Bytes out{index};
    out.insert(out.end(), rec.begin(), rec.end());
    return out;
}

std::string bodytext(const Bytes& body) {
    return std::string(body.begin(), body.end());
}

} // namespace gpomsg
