// The unit protocol module: building the 0x7E commands and the MIDI Machine Control messages.
#include "protocol/midisr.h"

#include "utils/qvsr.h"

#include <algorithm>

namespace {

constexpr std::size_t workingSize = 40;
constexpr std::size_t maxDataCount = 0x7F;

std::size_t groupCount(std::size_t n) {
    return (n + 6) / 7;
}

} // namespace

// In-place 8-to-7-bit packing of the n = mb[4] data bytes, which the caller has placed at
// j + j div 7 + 5: each group of k <= 7 bytes loses its bit 7, and the byte after the group
// collects those bits, the first byte's in bit k-1 down to the last byte's in bit 0.
void midisr::h82m7(ByteBuffer& mb) {
    const std::size_t n = mb[4];
    for (std::size_t first = 0; first < n; first += 7) {
        const std::size_t start = 5 + first + first / 7;
        const std::size_t k = std::min<std::size_t>(7, n - first);
        std::uint8_t high = 0;
        for (std::size_t j = 0; j < k; ++j) {
            const std::uint8_t b = mb[start + j];
            if (b & 0x80) high |= static_cast<std::uint8_t>(1u << (k - 1 - j));
            mb[start + j] = b & 0x7F;
        }
        mb[start + k] = high;
    }
}

// F0 7E id code n packed-data F7, 6 + n + g bytes (g = groups of up to seven). The caller has
// set the code at 3, n at 4 and the data at its packed positions. A count that does not fit the
// buffer, or above 127, throws OutOfBounds and nothing is sent.
void midisr::midi8bit(ByteBuffer mb) {
    const std::size_t n = mb[4];
    const std::size_t total = 6 + n + groupCount(n);
    if (n > maxDataCount || total > mb.size())
        throw OutOfBounds("a message of " + std::to_string(n) + " data bytes does not fit a " +
                          std::to_string(mb.size()) + "-byte working buffer");
    mb[0] = 0xF0;
    mb[1] = 0x7E;
    mb[2] = midiidbyte;
    mb[3] &= 0x7F;
    h82m7(mb);
    mb[total - 1] = 0xF7;
    mb.resize(total);
    out.outlong(mb);
}

// F0 7E id code n packed-data F7 — data of up to 29 bytes (the working buffer's room); data
// byte j goes to j + j div 7 + 5, which for seven bytes or fewer is simply 5 + j.
void midisr::mb7esend(std::uint8_t code, const ByteBuffer& data) {
    if (data.size() > maxDataCount)
        throw OutOfBounds(std::to_string(data.size()) + " data bytes exceed one message");
    ByteBuffer mb(workingSize);
    mb[3] = code;
    mb[4] = static_cast<std::uint8_t>(data.size());
    for (std::size_t j = 0; j < data.size(); ++j)
        mb[j + j / 7 + 5] = data[j];
    midi8bit(std::move(mb));
}

// The fixed layouts below are the packed layout with at most seven data bytes: while every
// value is below 0x80 the single high-bit byte is 00; a larger value is packed by the same
// rule, so no byte of 0x80 or more ever enters the message.
void midisr::send7e(std::uint8_t code, std::initializer_list<std::uint8_t> data) {
    mb7esend(code, ByteBuffer(data));
}

// F0 7E id code 00 F7
void midisr::cmd7e(std::uint8_t code) {
    send7e(code, {});
}

// F0 7E id code 01 s 00 F7 — request a configuration from start index s
void midisr::rqconfig(std::uint8_t code, std::uint8_t start) {
    send7e(code, {start});
}

// The whole configuration and the revision: 7E 15 from 0 and 8, 7E 16 from 0, 8 and 16,
// 7E 1C from 0 and 8, then the revision request 7E 11.
void midisr::rqallconfig() {
    for (const auto& request : unitcmd::refreshRequests)
        rqconfig(unitcmd::code(request.code), request.start);
    requestRevision();
}

// F0 7E id code 02 b c 00 F7
void midisr::cmd7e2data(std::uint8_t code, std::uint8_t b, std::uint8_t c) {
    send7e(code, {b, c});
}

// F0 7E id code 02 item value 00 F7, then F0 7E id 07 00 F7
void midisr::setconfig(std::uint8_t code, std::uint8_t item, std::uint8_t value) {
    send7e(code, {item, value});
    cmd7e(unitcmd::code(unitcmd::Command::storeConfig));
}

// F0 7E id 05 02 item value 00 F7, then F0 7E id 07 00 F7 — set one unit-configuration item
void midisr::setunitconfig(std::uint8_t item, std::uint8_t value) {
    setconfig(unitcmd::code(unitcmd::Command::setUnitConfig), item, value);
}

bool midisr::refusedHours(const std::string& tc) {
    if (qvsr::hoursInDay(tc)) return false;
    r.message("The timecode " + tc + " has hours above 23. Nothing was sent.");
    return true;
}

// F0 7E id 20 04 hh mm ss ff 00 F7 — generator reset time, BCD from characters 1–2, 4–5, 7–8
// and the last two of tc
void midisr::setgenrst(const std::string& tc) {
    if (refusedHours(tc)) return;
    const std::size_t last = tc.size() >= 2 ? tc.size() - 2 : 0;
    send7e(unitcmd::code(unitcmd::Command::setGeneratorReset),
           {qvsr::str2bcd(tc, 0), qvsr::str2bcd(tc, 3), qvsr::str2bcd(tc, 6),
            qvsr::str2bcd(tc, last)});
}

// F0 7F id 06 44 06 01 hr mn sc fr 00 F7 — MMC locate to a target: plain binary fields, the
// hour plus the rate bits midistd, sub-frames 0. Each field keeps its low seven bits, so a
// nonsense field typed by the user cannot produce a status byte inside the message.
void midisr::midilocate(const std::string& tc) {
    if (refusedHours(tc)) return;
    const auto f = qvsr::tcfields(tc);
    const auto seven = [](std::int32_t v) { return static_cast<std::uint8_t>(v & 0x7F); };
    ByteBuffer mb{0xF0,
                  0x7F,
                  midiidbyte,
                  0x06,
                  0x44,
                  0x06,
                  0x01,
                  seven(f.hours + midistd),
                  seven(f.minutes),
                  seven(f.seconds),
                  seven(f.frames),
                  0x00,
                  0xF7};
    out.outlong(mb);
}

// F0 7F id 06 42 01 field F7 — MMC read of one field
void midisr::mmcread(std::uint8_t field) {
    ByteBuffer mb{0xF0, 0x7F, midiidbyte, 0x06, 0x42, 0x01, static_cast<std::uint8_t>(field & 0x7F),
                  0xF7};
    out.outlong(mb);
}

// F0 7E id 0A 01 bits 00 F7 — switch the general-purpose outputs (bit k-1 = output k)
void midisr::setgpout(std::uint8_t bits) {
    send7e(unitcmd::code(unitcmd::Command::setOutputs), {bits});
}

void midisr::pressKey(unitcmd::Key key) {
    cmd7e2data(unitcmd::code(unitcmd::Command::frontPanel), unitcmd::code(key), 1);
}

void midisr::selectUserConfig(std::uint8_t n) {
    cmd7e2data(unitcmd::code(unitcmd::Command::frontPanel),
               unitcmd::code(unitcmd::Function::userConfig), n);
}

void midisr::pollDisplay() {
    cmd7e2data(unitcmd::code(unitcmd::Command::frontPanel),
               unitcmd::code(unitcmd::Function::display), 1);
}

void midisr::requestDisplay() {
    cmd7e(unitcmd::code(unitcmd::Command::requestDisplay));
}

void midisr::requestGeneratorReset() {
    cmd7e(unitcmd::code(unitcmd::Command::requestGeneratorReset));
}

void midisr::requestRevision() {
    cmd7e(unitcmd::code(unitcmd::Command::requestRevision));
}

void midisr::requestUnitConfig(std::uint8_t start) {
    rqconfig(unitcmd::code(unitcmd::Command::requestUnitConfig), start);
}

// Hour, minute, second, year (last two digits), month, day of month, day of week, each BCD.
std::array<std::uint8_t, 7> midisr::clockBytes(const ClockTime& t) {
    return {qvsr::int2bcd(t.hour),     qvsr::int2bcd(t.minute), qvsr::int2bcd(t.second),
            qvsr::int2bcd(t.year),     qvsr::int2bcd(t.month),  qvsr::int2bcd(t.day),
            qvsr::int2bcd(t.dayOfWeek)};
}

void midisr::setClock(const ClockTime& t) {
    const auto b = clockBytes(t);
    mb7esend(unitcmd::code(unitcmd::Command::setClock), ByteBuffer(b.data(), b.size()));
}

void midisr::setDisplaySource(std::uint8_t index) {
    setunitconfig(unitcmd::displaySourceItem, index);
}
