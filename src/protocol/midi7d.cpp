// The GPO messages (F0 7D ...): the two the GPO editor sends and the two reports the unit returns.
#include "protocol/midi7d.h"

#include "protocol/commands.h"
#include "protocol/sysexbody.h"

midi7d::midi7d(UnitReports& reports, MidiOut& o, std::uint8_t id)
    : r(reports), out(o), idbyte(id) {}

// F0 7D id code body… F7 — code 01 GPO configuration, 02 one GPO event
void midi7d::midistring7d(const std::string& body, std::uint8_t code) {
    ByteBuffer mb(body.size() + 5);
    mb[0] = 0xF0;
    mb[1] = 0x7D;
    mb[2] = idbyte & 0x7F;
    mb[3] = code & 0x7F;
    for (std::size_t i = 0; i < body.size(); ++i)
        mb[4 + i] = static_cast<std::uint8_t>(body[i]) & 0x7F;
    mb[mb.size() - 1] = 0xF7;
    out.outlong(mb);
}

void midi7d::sendConfig(const std::string& body) {
    midistring7d(body, unitcmd::code(unitcmd::Gpo::config));
}

void midi7d::sendEvent(const std::string& body) {
    midistring7d(body, unitcmd::code(unitcmd::Gpo::event));
}

// F0 7D id 03 c c c c H H M M S S F F F7 — GPO configuration report, bytes 8–15 the ASCII digits
// of the go-to time; F0 7D id 04 … F7 — GPO data report. A configuration report too short to
// hold the eight digits keeps its label but reports no go-to time. Byte 3 is the code even when it
// is the closing F7 (F0 7D id F7 is an unknown code F7); a message that ends before byte 3 is
// reported as too short.
void midi7d::parsemidi7d(const ByteBuffer& mb, std::int32_t length, std::int64_t arrivalNs) {
    const std::size_t len = sysexbody::messageLength(mb, length);
    const std::size_t end = sysexbody::bodyEnd(mb, length);

    const int code = len > 3 ? mb[3] : -1;
    if (code == unitcmd::code(unitcmd::Gpo::configReport)) {
        std::string gototc;
        if (end >= 16) {
            const auto c = [&](std::size_t i) { return static_cast<char>(mb[i]); };
            gototc = {c(8), c(9), ':', c(10), c(11), ':', c(12), c(13), ':', c(14), c(15)};
        }
        r.gpoConfigReport(gototc);
    } else if (code == unitcmd::code(unitcmd::Gpo::dataReport)) {
        r.gpoDataReport();
    } else if (code >= 0) {
        static const char digits[] = "0123456789ABCDEF";
        std::string hex;
        if (code >= 16) hex += digits[code >> 4];
        hex += digits[code & 0x0F];
        r.message("Unrecognised midi data - " + hex);
    } else {
        // The message ends before byte 3 (F0 7D F7).
        r.message("Unrecognised midi data - message too short");
    }
    r.traffic(monitor::inbound(monitor::Form::sysex, std::span(mb.data(), len), arrivalNs));
}
