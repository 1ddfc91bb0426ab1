// The unit protocol module: input stream parsing and the decoding of system-exclusive replies.
#include "protocol/midisr.h"

#include "protocol/sysexbody.h"
#include "utils/qvsr.h"

namespace {

constexpr std::size_t assemblySize = 64;
constexpr std::size_t initialAssemblySize = 128;

// Bytes a 0x7E message's data occupies once packed: n data bytes plus one high-bit byte per
// group of up to seven.
std::size_t packedLength(std::size_t n) {
    return n + (n + 6) / 7;
}

} // namespace

// The assembly buffer exists from the start, so a block that arrives before init cannot
// reach past it.
midisr::midisr(UnitReports& reports, MidiOut& o) : r(reports), out(o), m7d(reports, o, midiidbyte) {
    init();
}

void midisr::init() {
    sysxmb = ByteBuffer(initialAssemblySize);
}

void midisr::parsemidimb3(const ByteBuffer& block, std::int64_t arrival) {
    arrivalNs = arrival;
    if (block.empty()) return;
    if (block[0] & 0x80)
        parsemidi(block, arrival);
    else
        sysxdata(block);
}

// Status in byte 0: F8–FF real time; 8n note off, 9n note on (ignored), An poly pressure,
// Bn control change, Cn program change, Dn channel pressure, En pitch wheel; F0–F7 system
// common. Channel and real-time blocks only leave a monitor entry, listed whether the monitor
// is shown or not.
void midisr::parsemidi(const ByteBuffer& block, std::int64_t arrival) {
    arrivalNs = arrival;
    if (block.empty()) return;
    const std::uint8_t status = block[0];
    if (status >= 0xF8 ||
        ((status & 0xF0) >= 0x80 && (status & 0xF0) < 0xF0 && (status & 0xF0) != 0x90)) {
        r.traffic(monitor::inbound(monitor::Form::channel, std::span(block.data(), block.size()),
                                   arrivalNs));
        return;
    }
    if ((status & 0xF0) == 0xF0) parsesyscommon(block);
}
// A block is judged by its first byte; each status needs only the bytes it reads, so a quarter
// frame (F1 dd) or a SysEx start or end that a port delivers as a short packet is not lost.
void midisr::parsesyscommon(const ByteBuffer& block) {
    if (block.empty()) return;
    switch (block[0]) {
    case 0xF0:
        if (block.size() < 4) {
            sysxstart(block);
        } else if (block[1] == 0x7E) {
            // A reply is unpacked in place: into a copy, the block stays as it came.
            ByteBuffer message = block;
            parsesysx(message, static_cast<std::int32_t>(message.size()));
        } else {
            // Nothing else is changed: a long message is not copied once more.
            parseUnchanged(block, static_cast<std::int32_t>(block.size()));
        }
        break;
    case 0xF7:
        appendAssembled(0xF7);
        assembledEnd();
        break;
    case 0xF1:
        if (block.size() >= 2) parseMTC(block[1]);
        break;
    default:
        break;
    }
}

void midisr::restartAssembly() {
    sysxmb.resize(assemblySize);
    sysxlen = 0;
    sysxoverflow = false;
}

// F0 [id …] — the first piece of a message that arrives in pieces.
void midisr::sysxstart(const ByteBuffer& block) {
    restartAssembly();
    for (std::size_t i = 0; i < block.size(); ++i)
        appendAssembled(block[i]);
}

// Each byte is appended; every F7 hands the assembly so far to the reply decoder. An F0 inside
// a block can only begin a new message, so the assembly starts over there instead of growing
// the old message by a second header.
void midisr::sysxdata(const ByteBuffer& block) {
    for (std::size_t i = 0; i < block.size(); ++i) {
        const std::uint8_t b = block[i];
        if (b == 0xF0) restartAssembly();
        appendAssembled(b);
        if (b == 0xF7) assembledEnd();
    }
}

void midisr::appendAssembled(std::uint8_t b) {
    if (sysxlen < 0 || static_cast<std::size_t>(sysxlen) >= sysxmb.size()) {
        sysxoverflow = true;
        return;
    }
    sysxmb[static_cast<std::size_t>(sysxlen)] = b;
    ++sysxlen;
}

// A message cut short by the full buffer would decode as a different one: it is dropped.
void midisr::assembledEnd() {
    if (!sysxoverflow) {
        parsesysx(sysxmb, sysxlen);
        return;
    }
    monitor::Entry e = monitor::inbound(monitor::Form::overflow, {}, arrivalNs);
    e.note = std::to_string(sysxmb.size());
    r.traffic(std::move(e));
}

// In-place 7-to-8-bit unpacking of a 0x7E message: F0 7E id code n, then groups of up to seven
// 7-bit bytes each followed by its high-bit byte, F7. Afterwards data byte j sits at 5 + j.
void midisr::m72h8(ByteBuffer& mb) {
    if (mb.size() < 5) return;
    int n = mb[4];
    std::size_t source = 5;
    std::size_t destination = 5;
    while (n >= 8) {
        m7h8(mb, 7, source, destination);
        source += 8;
        destination += 7;
        n -= 7;
    }
    if (n != 0) m7h8(mb, n, source, destination);
}

// One group of count bytes at source, its high-bit byte at source + count (first byte's flag
// in bit count-1, last byte's in bit 0), copied with the flags restored to destination.
void midisr::m7h8(ByteBuffer& mb, int count, std::size_t source, std::size_t destination) {
    if (count <= 0 || count > 7) return;
    const auto k = static_cast<std::size_t>(count);
    if (source + k >= mb.size() || destination > source) return;
    const unsigned high = static_cast<unsigned>(mb[source + k]) << (7 - count);
    for (std::size_t i = 0; i < k; ++i) {
        std::uint8_t b = mb[source + i];
        if (high & (0x40u >> i)) b |= 0x80;
        mb[destination + i] = b;
    }
}

// F0 family … F7. Family 0x7E: the unit's replies (F0 7E id code n packed-data F7);
// family 0x7F: real-time universal messages (MTC full frame, MMC); family 0x7D: GPO reports.
// Every message but an acknowledgement, family 0x00 and code 7E leaves a monitor entry of its
// bytes as they arrived, before a reply is unpacked in place.
void midisr::parsesysx(ByteBuffer& mb, std::int32_t length) {
    const std::size_t len = sysexbody::messageLength(mb, length);
    const std::size_t end = sysexbody::bodyEnd(mb, length);
    const int family = end > 1 ? mb[1] : -1;
    const auto entry = [&] {
        return monitor::inbound(monitor::Form::sysex, std::span(mb.data(), len), arrivalNs);
    };

    switch (family) {
    case 0x7E: {
        const int code = end > 3 ? mb[3] : -1;
        if (code == unitcmd::code(unitcmd::Reply::ignored)) return;
        if (code == unitcmd::code(unitcmd::Reply::acknowledge)) {
            r.acknowledged();
            return;
        }
        monitor::Entry e = entry();
        if (code >= 0) decodeReply(mb, end);
        r.traffic(std::move(e));
        return;
    }
    default:
        parseUnchanged(mb, length);
        return;
    }
}

// The families whose messages are read as they came: 0x00 ignored, 0x7D GPO reports, 0x7F
// real-time universal messages, any other listed only.
void midisr::parseUnchanged(const ByteBuffer& mb, std::int32_t length) {
    const std::size_t len = sysexbody::messageLength(mb, length);
    const std::size_t end = sysexbody::bodyEnd(mb, length);
    const int family = end > 1 ? mb[1] : -1;
    const auto entry = [&] {
        return monitor::inbound(monitor::Form::sysex, std::span(mb.data(), len), arrivalNs);
    };
    switch (family) {
    case 0x00:
        return;
    case 0x7D:
        m7d.parsemidi7d(mb, static_cast<std::int32_t>(len), arrivalNs);
        return;
    case 0x7F: {
        monitor::Entry e = entry();
        if (end > 3 && mb[3] == 0x01) fullFrame(mb, end);
        r.traffic(std::move(e));
        return;
    }
    default:
        r.traffic(entry());
        return;
    }
}

// F0 7F id 01 01 hr mn sc fr F7 — MIDI time code full message; hr = 0rrhhhhh (rr = rate code).
void midisr::fullFrame(const ByteBuffer& mb, std::size_t end) {
    if (end < 9) return;
    TimecodePosition p;
    p.hours = mb[5] & 0x1F;
    p.minutes = mb[6];
    p.seconds = mb[7];
    p.frames = mb[8];
    p.rateCode = (mb[5] >> 5) & 3;
    p.monoNs = arrivalNs;
    r.fullFrame(p);
}

// A 0x7E reply, unpacked here so that data byte dj sits at 5 + j (the other codes, 27-2B and
// 2D, are only listed in the monitor):
//   21 revision: d0 d1 hardware, d2–d5 core, d6–d9 main processor (n = 6 when absent)
//   25 unit configuration: d0 start index, d1… values for that index on
//   26 interface configuration, 2C MIDI configuration: not kept
//   2E front panel: FrontPanel (protocol/replies.h) gives its layout
//   2F general-purpose in/out: d0 inputs, d1 outputs
//   40 generator reset: d0–d3 BCD hours, minutes, seconds, frames
// A reply whose data count is too small for its fields, or whose packed data does not lie
// inside the message, keeps its label but is not acted on.
void midisr::decodeReply(ByteBuffer& mb, std::size_t end) {
    m72h8(mb);
    const std::size_t n = end > 4 ? mb[4] : 0;
    const bool whole = end > 4 && 5 + packedLength(n) <= end;
    const auto has = [&](std::size_t count) { return whole && n >= count; };
    const auto d = [&](std::size_t j) { return mb[5 + j]; };
    const auto h = [&](std::size_t j) { return qvsr::byte2hex(d(j)); };

    using unitcmd::Reply;
    switch (mb[3]) {
    case unitcmd::code(Reply::revision): {
        if (!has(6)) break;
        const std::string core = "Core " + h(2) + "." + h(3) + " Build " + h(4) + "." + h(5) +
                                 " HW " + h(0) + "." + h(1);
        const std::string main =
            has(10) ? "Main " + h(6) + "." + h(7) + " Build " + h(8) + "." + h(9) : "";
        r.revision(core, main);
        break;
    }
    case unitcmd::code(Reply::unitConfig):
        if (!has(1)) break;
        // An index past the image throws OutOfBounds where it is stored: the values before it
        // stay stored, and the updates and the monitor entry are skipped.
        r.configItems(d(0), std::span(mb.data() + 6, n - 1));
        break;
    case unitcmd::code(Reply::interfaceConfig):
    case unitcmd::code(Reply::midiConfig):
        r.otherConfig(mb[3]);
        break;
    case unitcmd::code(Reply::frontPanel):
        if (has(FrontPanel::dataCount)) r.frontPanel(FrontPanel::fromData(&mb[5]));
        break;
    case unitcmd::code(Reply::gpInOut):
        if (has(2)) r.gpInOut(d(0), d(1));
        break;
    case unitcmd::code(Reply::generatorReset):
        if (has(4)) r.generatorReset({{d(0), d(1), d(2), d(3)}});
        break;
    default:
        break;
    }
}
