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

std::string twoDigits(std::int32_t v) {
    return {static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)};
}

} // namespace

// The assembly buffer exists from the start, so a block that arrives before init cannot
// reach past it.
midisr::midisr(Receivers& receivers) : r(receivers), m7d(receivers, midiidbyte) {
    init();
}

void midisr::init() {
    sysxmb = ByteBuffer(initialAssemblySize);
}

void midisr::parsemidimb3(const ByteBuffer& block) {
    if (block.empty()) return;
    if (block[0] & 0x80)
        parsemidi(block);
    else
        sysxdata(block);
}

// Status in byte 0: F8–FF real time; 8n note off, 9n note on (ignored), An poly pressure,
// Bn control change, Cn program change, Dn channel pressure, En pitch wheel; F0–F7 system
// common. Channel and real-time blocks only leave a monitor line, shown or not.
void midisr::parsemidi(const ByteBuffer& block) {
    if (block.empty()) return;
    const std::uint8_t status = block[0];
    const auto line = [&](std::string_view prefix) {
        std::string text;
        text.reserve(prefix.size() + 3 * block.size());
        text.append(prefix);
        qvsr::appendHex(text, block, block.size());
        r.monitor->addInLine(text);
    };
    if (status >= 0xF8) {
        line("realtime: ");
        return;
    }
    switch (status & 0xF0) {
    case 0x80:
        line("note off: ");
        break;
    case 0x90:
        break;
    case 0xA0:
        line("poly key pressure: ");
        break;
    case 0xB0:
        line("control change: ");
        break;
    case 0xC0:
        line("program change: ");
        break;
    case 0xD0:
        line("Channel Pressure: ");
        break;
    case 0xE0:
        line("Pitch Wheel: ");
        break;
    case 0xF0:
        parsesyscommon(block);
        break;
    default:
        break;
    }
}

// A block is judged by its first byte; each status needs only the bytes it reads, so a quarter
// frame (F1 dd) or a SysEx start or end that a port delivers as a short packet is not lost.
void midisr::parsesyscommon(const ByteBuffer& block) {
    if (block.empty()) return;
    switch (block[0]) {
    case 0xF0:
        if (block.size() < 4) {
            sysxstart(block);
        } else {
            ByteBuffer message = block;
            parsesysx(message, static_cast<std::int32_t>(message.size()));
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
    if (r.monitor->fvisible())
        r.monitor->addInLine("parsesysx: message longer than " + std::to_string(sysxmb.size()) +
                             " bytes dropped");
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
void midisr::parsesysx(ByteBuffer& mb, std::int32_t length) {
    const std::size_t len = sysexbody::messageLength(mb, length);
    const std::size_t end = sysexbody::bodyEnd(mb, length);
    // The monitor line is kept only while the monitor is shown: its hex dump is built only
    // then, before the reply is unpacked in place.
    std::string prefix;
    const auto dump = [&] {
        prefix.reserve(11 + 3 * len);
        prefix = "parsesysx: ";
        qvsr::appendHex(prefix, mb, len);
    };
    if (r.monitor->fvisible()) dump();
    const auto line = [&](const std::string& rest) {
        if (!r.monitor->fvisible()) return;
        if (prefix.empty()) dump();
        r.monitor->addInLine(prefix + rest);
    };
    std::string label;
    const int family = end > 1 ? mb[1] : -1;

    switch (family) {
    case 0x00:
        return;
    case 0x7D:
        m7d.parsemidi7d(mb, static_cast<std::int32_t>(len));
        return;
    case 0x7E: {
        const int code = end > 3 ? mb[3] : -1;
        if (code == 0x7E) return;
        if (code == 0x7F) {
            r.monitor->incack();
            if (r.setup) r.setup->acknowledged();
            return;
        }
        if (code >= 0) decodeReply(mb, end, label);
        if (r.monitor->fvisible()) line(label + " " + r.main->mpozCaption());
        return;
    }
    case 0x7F: {
        const int sub = end > 3 ? mb[3] : -1;
        if (sub == 0x01) {
            fullFrame(mb, end);
            label = " Full Position";
        } else if (sub == 0x06) {
            label = " Midi Command";
        } else if (sub == 0x07) {
            label = " Midi Tally";
        }
        break;
    }
    default:
        break;
    }
    line(label);
}

// F0 7F id 01 01 hr mn sc fr F7 — MIDI time code full message; hr = 0rrhhhhh (rr = rate code).
void midisr::fullFrame(const ByteBuffer& mb, std::size_t end) {
    if (end < 9) return;
    const std::string text = twoDigits(mb[5] & 0x1F) + ":" + twoDigits(mb[6]) + ":" +
                             twoDigits(mb[7]) + ":" + twoDigits(mb[8]);
    r.main->setMtcdispCaption(text);
    if (r.gpo->gpoVisible()) r.main->setMpozCaption(text);
    r.main->Dispstd((mb[5] >> 5) & 3);
}

// A 0x7E reply, unpacked here so that data byte dj sits at 5 + j:
//   21 revision: d0 d1 hardware, d2–d5 core, d6–d9 main processor (n = 6 when absent)
//   25 unit configuration: d0 start index, d1… values for that index on
//   26 interface configuration, 2C MIDI configuration: not kept
//   2E front panel: FrontPanel (protocol/replies.h) gives its layout
//   2F general-purpose in/out: d0 inputs, d1 outputs
//   40 generator reset: d0–d3 BCD hours, minutes, seconds, frames
// A reply whose data count is too small for its fields, or whose packed data does not lie
// inside the message, keeps its label but is not acted on.
void midisr::decodeReply(ByteBuffer& mb, std::size_t end, std::string& label) {
    m72h8(mb);
    const std::size_t n = end > 4 ? mb[4] : 0;
    const bool whole = end > 4 && 5 + packedLength(n) <= end;
    const auto has = [&](std::size_t count) { return whole && n >= count; };
    const auto d = [&](std::size_t j) { return mb[5 + j]; };
    const auto h = [&](std::size_t j) { return qvsr::byte2hex(d(j)); };

    switch (mb[3]) {
    case 0x21: {
        label = " revision data";
        if (!has(6)) break;
        const std::string core = "Core " + h(2) + "." + h(3) + " Build " + h(4) + "." + h(5) +
                                 " HW " + h(0) + "." + h(1);
        const std::string main =
            has(10) ? "Main " + h(6) + "." + h(7) + " Build " + h(8) + "." + h(9) : "";
        r.unitInfo->setCorerevCaption(core);
        r.unitInfo->setMainrevCaption(main);
        if (r.setup) r.setup->revisionArrived(core, main);
        break;
    }
    case 0x25:
        label = " unit config";
        if (!has(1)) break;
        // An index past the image throws OutOfBounds: the values before it stay stored and the
        // window updates and the monitor line are skipped.
        for (std::size_t i = 0; i + 1 < n; ++i)
            Uconfig[d(0) + i] = d(1 + i);
        r.config->Updconf();
        r.main->Updconfig();
        if (r.setup) r.setup->configItemsArrived(d(0), std::span(mb.data() + 6, n - 1));
        break;
    case 0x26:
        label = " interface config data";
        r.config->Updconf();
        break;
    case 0x27:
        label = " Sync Error";
        break;
    case 0x28:
        label = " System Status";
        break;
    case 0x29:
        label = " Error Message";
        break;
    case 0x2A:
        label = " RS422 Status";
        break;
    case 0x2B:
        label = " RS422 Rec Rdy";
        break;
    case 0x2C:
        label = " midi config data";
        r.config->Updconf();
        break;
    case 0x2D:
        label = " Midi Rec Rdy";
        break;
    case 0x2E:
        label = "Front panel LED data";
        if (has(FrontPanel::dataCount)) r.main->Setled(FrontPanel::fromData(&mb[5]));
        break;
    case 0x2F:
        label = " GP In/out data";
        if (!has(2)) break;
        r.unitInfo->gpinDisplay(d(0));
        gpoutdata = d(1);
        if (r.gpo->gpoVisible()) r.gpo->Updgpoutdata();
        break;
    case 0x40:
        label = "GenRst TC";
        if (has(4)) r.main->UpdGenrst({{d(0), d(1), d(2), d(3)}});
        break;
    default:
        break;
    }
}
