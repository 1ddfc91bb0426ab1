// The monitor's entries: their kind by the message's bytes, and the texts the lists show.
#include "protocol/monitorentry.h"

#include "protocol/commands.h"

#include <array>

namespace monitor {

namespace {

using unitcmd::Command;
using unitcmd::Reply;

void appendHex(std::string& out, std::span<const std::uint8_t> bytes) {
    static const char digits[] = "0123456789ABCDEF";
    // Written in place: a search builds the text of every row it looks at.
    const std::size_t at = out.size();
    out.resize(at + 3 * bytes.size());
    char* p = out.data() + at;
    for (const std::uint8_t b : bytes) {
        *p++ = digits[b >> 4];
        *p++ = digits[b & 0x0F];
        *p++ = ' ';
    }
}

// Two characters for a field of a position, as the time code display has always made them
// (a value past 99 gives characters beyond '9').
void appendTwoDigits(std::string& out, std::uint8_t v) {
    out += static_cast<char>('0' + v / 10);
    out += static_cast<char>('0' + v % 10);
}

// The end of a system-exclusive message's body: the index of its closing F7, or its size.
std::size_t bodyEnd(std::span<const std::uint8_t> b) {
    return !b.empty() && b.back() == 0xF7 ? b.size() - 1 : b.size();
}

const char* channelPrefix(std::uint8_t status) {
    if (status >= 0xF8) return "realtime: ";
    switch (status & 0xF0) {
    case 0x80:
        return "note off: ";
    case 0xA0:
        return "poly key pressure: ";
    case 0xB0:
        return "control change: ";
    case 0xC0:
        return "program change: ";
    case 0xD0:
        return "Channel Pressure: ";
    case 0xE0:
        return "Pitch Wheel: ";
    default:
        return "";
    }
}

// The label of a reply of the unit's own command set, by its code.
const char* replyLabel(int code) {
    switch (code) {
    case unitcmd::code(Reply::revision):
        return " revision data";
    case unitcmd::code(Reply::unitConfig):
        return " unit config";
    case unitcmd::code(Reply::interfaceConfig):
        return " interface config data";
    case unitcmd::code(Reply::syncError):
        return " Sync Error";
    case unitcmd::code(Reply::systemStatus):
        return " System Status";
    case unitcmd::code(Reply::errorMessage):
        return " Error Message";
    case unitcmd::code(Reply::rs422Status):
        return " RS422 Status";
    case unitcmd::code(Reply::rs422Ready):
        return " RS422 Rec Rdy";
    case unitcmd::code(Reply::midiConfig):
        return " midi config data";
    case unitcmd::code(Reply::midiReady):
        return " Midi Rec Rdy";
    case unitcmd::code(Reply::frontPanel):
        return "Front panel LED data";
    case unitcmd::code(Reply::gpInOut):
        return " GP In/out data";
    case unitcmd::code(Reply::generatorReset):
        return "GenRst TC";
    default:
        return "";
    }
}

// A received system-exclusive message: its dump, then what it is. Replies of the unit's own
// command set end with the position the main window showed.
void appendSysex(std::string& out, std::span<const std::uint8_t> b, std::string_view note) {
    const std::size_t end = bodyEnd(b);
    const int family = end > 1 ? b[1] : -1;
    const int code = end > 3 ? b[3] : -1;
    out += "parsesysx: ";
    appendHex(out, b);
    switch (family) {
    case 0x7D:
        if (code == unitcmd::code(unitcmd::Gpo::configReport))
            out += " GPO Config";
        else if (code == unitcmd::code(unitcmd::Gpo::dataReport))
            out += " GPO Data";
        break;
    case 0x7E:
        out += replyLabel(code);
        out += ' ';
        out += note;
        break;
    case 0x7F:
        if (code == 0x01)
            out += " Full Position";
        else if (code == 0x06)
            out += " Midi Command";
        else if (code == 0x07)
            out += " Midi Tally";
        break;
    default:
        break;
    }
}

Kind classifyUnitCommand(std::span<const std::uint8_t> b) {
    if (b.size() < 4) return Kind::other;
    switch (b[3]) {
    case unitcmd::code(Command::frontPanel): {
        // The function is the first data byte; it is below 0x80, so it stands unpacked.
        const int function = b.size() > 5 ? b[5] : -1;
        if (function == unitcmd::code(unitcmd::Function::display)) return Kind::displayRequest;
        if (function == unitcmd::code(unitcmd::Function::userConfig)) return Kind::configuration;
        return Kind::other;
    }
    case unitcmd::code(Command::requestDisplay):
        return Kind::displayRequest;
    case unitcmd::code(Reply::frontPanel):
        return Kind::frontPanel;
    case unitcmd::code(Command::setUnitConfig):
    case unitcmd::code(Command::storeConfig):
    case unitcmd::code(Command::requestUnitConfig):
    case unitcmd::code(Command::requestInterface):
    case unitcmd::code(Command::requestMidiConfig):
    case unitcmd::code(Reply::unitConfig):
    case unitcmd::code(Reply::interfaceConfig):
    case unitcmd::code(Reply::midiConfig):
        return Kind::configuration;
    case unitcmd::code(Command::requestGeneratorReset):
    case unitcmd::code(Command::setGeneratorReset):
    case unitcmd::code(Reply::generatorReset):
        return Kind::generatorReset;
    case unitcmd::code(Command::requestRevision):
    case unitcmd::code(Reply::revision):
        return Kind::revision;
    case unitcmd::code(Command::setOutputs):
    case unitcmd::code(Reply::gpInOut):
        return Kind::gpo;
    case unitcmd::code(Reply::acknowledge):
        return Kind::acknowledgement;
    case unitcmd::code(Command::setClock):
        return Kind::clock;
    default:
        return Kind::other;
    }
}

constexpr std::array<std::string_view, kindCount> kindNames{
    "quarter-frame", "full-frame",      "display-request", "front-panel",
    "configuration", "generator-reset", "revision",        "gpo",
    "mmc",           "acknowledgement", "clock",           "other",
    "malformed",     "refused",
};

} // namespace

Kind classify(std::span<const std::uint8_t> b) {
    if (b.empty()) return Kind::other;
    const std::uint8_t status = b[0];
    if (status >= 0xF8) return Kind::clock;
    if (status == 0xF1) return Kind::quarterFrame;
    if (status != 0xF0 || b.size() < 2) return Kind::other;
    switch (b[1]) {
    case 0x7E:
        return classifyUnitCommand(b);
    case 0x7D:
        return Kind::gpo;
    case 0x7F:
        if (b.size() > 4 && b[3] == 0x01 && b[4] == 0x01) return Kind::fullFrame;
        if (b.size() > 3 && (b[3] == 0x06 || b[3] == 0x07)) return Kind::mmc;
        return Kind::other;
    default:
        return Kind::other;
    }
}

void appendMonitorText(std::string& out, const Entry& e) {
    appendMonitorText(out, e.form, e.bytes, e.note);
}

void appendMonitorText(std::string& out, Form form, std::span<const std::uint8_t> bytes,
                       std::string_view note) {
    switch (form) {
    case Form::channel:
        out += channelPrefix(bytes.empty() ? 0 : bytes[0]);
        appendHex(out, bytes);
        break;
    case Form::sysex:
        appendSysex(out, bytes, note);
        break;
    case Form::position:
        out += "MTCpoz: ";
        for (std::size_t i = 0; i < 4; ++i) {
            if (i > 0) out += ':';
            appendTwoDigits(out, i < bytes.size() ? bytes[i] : 0);
        }
        break;
    case Form::overflow:
        out += "parsesysx: message longer than ";
        out += note;
        out += " bytes dropped";
        break;
    case Form::sent:
        out += "Output: Long Data ";
        appendHex(out, bytes);
        break;
    case Form::notSentClosed:
        out += "Output: not sent, output closed: ";
        appendHex(out, bytes);
        break;
    case Form::notSentLost:
        out += "Output: not sent, output disconnected: ";
        appendHex(out, bytes);
        break;
    case Form::notSentIncomplete:
        out += "Output: not sent, not one complete MIDI message: ";
        appendHex(out, bytes);
        break;
    case Form::notSentRefused:
        out += "Output: not sent, the service refused it: ";
        appendHex(out, bytes);
        break;
    case Form::port:
        out += note;
        break;
    case Form::service:
        out += "MIDI service: ";
        out += note;
        break;
    }
}

std::string monitorText(const Entry& e) {
    std::string out;
    appendMonitorText(out, e);
    return out;
}

std::string_view kindName(Kind k) {
    const auto i = static_cast<std::size_t>(k);
    return i < kindNames.size() ? kindNames[i] : std::string_view();
}

int kindFromName(std::string_view name) {
    for (std::size_t i = 0; i < kindNames.size(); ++i)
        if (kindNames[i] == name) return static_cast<int>(i);
    return kindCount;
}

Entry inbound(Form form, std::span<const std::uint8_t> bytes, std::int64_t monoNs) {
    Entry e;
    e.monoNs = monoNs;
    e.direction = Direction::in;
    e.form = form;
    e.bytes.assign(bytes.begin(), bytes.end());
    switch (form) {
    case Form::position:
        e.kind = Kind::quarterFrame;
        break;
    case Form::overflow:
        e.kind = Kind::malformed;
        e.whileShown = true;
        break;
    case Form::sysex:
        e.kind = classify(bytes);
        e.whileShown = true;
        break;
    default:
        e.kind = classify(bytes);
        break;
    }
    return e;
}

Entry outbound(Form form, std::span<const std::uint8_t> bytes, std::int64_t monoNs) {
    Entry e;
    e.monoNs = monoNs;
    e.direction = Direction::out;
    e.form = form;
    e.bytes.assign(bytes.begin(), bytes.end());
    switch (form) {
    case Form::sent:
        e.kind = classify(bytes);
        e.whileShown = true;
        break;
    case Form::notSentIncomplete:
        e.kind = Kind::malformed;
        break;
    case Form::notSentClosed:
    case Form::notSentLost:
    case Form::notSentRefused:
        e.kind = Kind::refused;
        e.whileShown = true;
        break;
    default:
        e.kind = Kind::other;
        break;
    }
    return e;
}

Entry portLine(Direction side, std::string text, std::int64_t monoNs) {
    Entry e;
    e.monoNs = monoNs;
    e.direction = side;
    e.form = Form::port;
    e.kind = Kind::other;
    e.note = std::move(text);
    return e;
}

} // namespace monitor
