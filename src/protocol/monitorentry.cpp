// The monitor's entries: their kind by the message's bytes, and the texts the lists show.
#include "protocol/monitorentry.h"

#include "protocol/commands.h"

#include <algorithm>
#include <array>

namespace monitor {

namespace {

using unitcmd::Command;
using unitcmd::Reply;

// Each byte becomes two uppercase hex digits and a space, so {0xF0, 0x7E} appends "F0 7E " with
// its trailing space; the string is grown once by three characters per byte and then filled
// through a pointer, so no character is appended one at a time.
void appendHex(std::string& out, std::span<const std::uint8_t> bytes) {
    static const char digits[] = "0123456789ABCDEF";
    // Written in place: an export writes the text of every row.
    const std::size_t at = out.size();
    out.resize(at + 3 * bytes.size());
    char* p = out.data() + at;
    for (const std::uint8_t b : bytes) {
        *p++ = digits[b >> 4];
        *p++ = digits[b & 0x0F];
        *p++ = ' ';
    }
}

// The end of a system-exclusive message's body: the index of its closing F7, or its size.
std::size_t bodyEnd(std::span<const std::uint8_t> b) {
    // For F0 7E 7F 11 00 F7 (six bytes) this gives 5, the index of F7. A span that does not end in
    // F7 is used whole, and an empty span gives 0, so later checks such as end > 3 never read past
    // the body.
    return !b.empty() && b.back() == 0xF7 ? b.size() - 1 : b.size();
}

// The prefix of a channel or real-time message's text, by its status: its place in
// channelPrefixes.
constexpr std::string_view channelPrefixes[] = {"",
                                                "realtime: ",
                                                "note off: ",
                                                "poly key pressure: ",
                                                "control change: ",
                                                "program change: ",
                                                "Channel Pressure: ",
                                                "Pitch Wheel: "};
// The real-time test must come first: F8–FF masked with F0 gives F0, which would fall to the
// default. Note-on (9n) and every F0–F7 status also land on index 0, the empty prefix; 0xB3, for
// example, gives 4, "control change: ".
std::size_t channelPrefix(std::uint8_t status) {
    if (status >= 0xF8) return 1;
    switch (status & 0xF0) {
    case 0x80:
        return 2;
    case 0xA0:
        return 3;
    case 0xB0:
        return 4;
    case 0xC0:
        return 5;
    case 0xD0:
        return 6;
    case 0xE0:
        return 7;
    default:
        return 0;
    }
}

// What follows a received system-exclusive message's dump: what it is. Replies of the unit's
// own command set have labels of their own, and end with the position the main window showed.
constexpr std::string_view sysexLabels[] = {
    "", " GPO Config", " GPO Data", " Full Position", " Midi Command", " Midi Tally"};
constexpr std::string_view replyLabels[] = {"",
                                            " revision data",
                                            " unit config",
                                            " interface config data",
                                            " Sync Error",
                                            " System Status",
                                            " Error Message",
                                            " RS422 Status",
                                            " RS422 Rec Rdy",
                                            " midi config data",
                                            " Midi Rec Rdy",
                                            "Front panel LED data",
                                            " GP In/out data",
                                            "GenRst TC"};

// The label of a reply of the unit's own command set, by its code: its place in replyLabels.
std::size_t replyLabel(int code) {
    // Any code not listed here, including the -1 that sysexShape passes for a body too short to
    // hold a code, gives 0, the empty label.
    switch (code) {
    case unitcmd::code(Reply::revision):
        return 1;
    case unitcmd::code(Reply::unitConfig):
        return 2;
    case unitcmd::code(Reply::interfaceConfig):
        return 3;
    case unitcmd::code(Reply::syncError):
        return 4;
    case unitcmd::code(Reply::systemStatus):
        return 5;
    case unitcmd::code(Reply::errorMessage):
        return 6;
    case unitcmd::code(Reply::rs422Status):
        return 7;
    case unitcmd::code(Reply::rs422Ready):
        return 8;
    case unitcmd::code(Reply::midiConfig):
        return 9;
    case unitcmd::code(Reply::midiReady):
        return 10;
    case unitcmd::code(Reply::frontPanel):
        return 11;
    case unitcmd::code(Reply::gpInOut):
        return 12;
    case unitcmd::code(Reply::generatorReset):
        return 13;
    default:
        return 0;
    }
}

// Every shape in one table: the channel prefixes, the labels of received system-exclusive
// messages and of the unit's replies, then one shape for each other form.
constexpr std::size_t channelShapes = 0;
// With eight channel prefixes, six system-exclusive labels and fourteen reply labels, the indices
// run: channel 0–7, sysex 8–13, replies 14–27, overflow 28, sent 29, the four not-sent shapes
// 30–33, port 34, service 35, unknown 36, so shapeCount is 37.
constexpr std::size_t sysexShapes = channelShapes + std::size(channelPrefixes);
constexpr std::size_t replyShapes = sysexShapes + std::size(sysexLabels);
constexpr std::size_t overflowShape = replyShapes + std::size(replyLabels);
constexpr std::size_t sentShape = overflowShape + 1;
constexpr std::size_t notSentClosedShape = sentShape + 1;
constexpr std::size_t notSentLostShape = notSentClosedShape + 1;
constexpr std::size_t notSentIncompleteShape = notSentLostShape + 1;
constexpr std::size_t notSentRefusedShape = notSentIncompleteShape + 1;
constexpr std::size_t portShape = notSentRefusedShape + 1;
constexpr std::size_t serviceShape = portShape + 1;
constexpr std::size_t unknownFormShape = serviceShape + 1; // no text
constexpr std::size_t shapeCount = unknownFormShape + 1;

// Built once at compile time. Each shape is a head, whether the bytes are dumped in hex, the tail
// pieces, and which tail piece the entry's note replaces (-1 for none). A reply therefore reads
// "parsesysx: <hex> unit config <note>", and an overflow reads "parsesysx: message longer than
// <note> bytes dropped".
constexpr std::array<TextShape, shapeCount> shapes = [] {
    std::array<TextShape, shapeCount> s{};
    for (std::size_t i = 0; i < std::size(channelPrefixes); ++i)
        s[channelShapes + i] = {channelPrefixes[i], true, {}, -1};
    for (std::size_t i = 0; i < std::size(sysexLabels); ++i)
        s[sysexShapes + i] = {"parsesysx: ", true, {sysexLabels[i]}, -1};
    for (std::size_t i = 0; i < std::size(replyLabels); ++i)
        s[replyShapes + i] = {"parsesysx: ", true, {replyLabels[i], " ", ""}, 2};
    s[overflowShape] = {"parsesysx: message longer than ", false, {"", " bytes dropped"}, 0};
    s[sentShape] = {"Output: Long Data ", true, {}, -1};
    s[notSentClosedShape] = {"Output: not sent, output closed: ", true, {}, -1};
    s[notSentLostShape] = {"Output: not sent, output disconnected: ", true, {}, -1};
    s[notSentIncompleteShape] = {"Output: not sent, not one complete MIDI message: ", true, {}, -1};
    s[notSentRefusedShape] = {"Output: not sent, the service refused it: ", true, {}, -1};
    s[portShape] = {"", false, {}, 0};
    s[serviceShape] = {"MIDI service: ", false, {}, 0};
    s[unknownFormShape] = {"", false, {}, -1};
    return s;
}();

// The family (byte 1) and code (byte 3) are read only inside the body, before any closing F7. So
// F0 7E 7F F7 has end 3, gets code -1 and falls to the reply shape with an empty label. F0 7F id
// 01 … gets index 11, " Full Position".
std::size_t sysexShape(std::span<const std::uint8_t> b) {
    const std::size_t end = bodyEnd(b);
    const int family = end > 1 ? b[1] : -1;
    const int code = end > 3 ? b[3] : -1;
    switch (family) {
    case 0x7D:
        if (code == unitcmd::code(unitcmd::Gpo::configReport)) return sysexShapes + 1;
        if (code == unitcmd::code(unitcmd::Gpo::dataReport)) return sysexShapes + 2;
        return sysexShapes;
    case 0x7E:
        return replyShapes + replyLabel(code);
    case 0x7F:
        if (code == 0x01) return sysexShapes + 3;
        if (code == 0x06) return sysexShapes + 4;
        if (code == 0x07) return sysexShapes + 5;
        return sysexShapes;
    default:
        return sysexShapes;
    }
}

// Form::position falls through to the unknown shape, which has no text. textShapeOf diverts
// positions to positionText before this is reached, and a Form value not listed here also yields
// the unknown shape.
std::size_t shapeOf(Form form, std::span<const std::uint8_t> bytes) {
    switch (form) {
    case Form::channel:
        return channelShapes + channelPrefix(bytes.empty() ? 0 : bytes[0]);
    case Form::sysex:
        return sysexShape(bytes);
    case Form::position:
        break;
    case Form::overflow:
        return overflowShape;
    case Form::sent:
        return sentShape;
    case Form::notSentClosed:
        return notSentClosedShape;
    case Form::notSentLost:
        return notSentLostShape;
    case Form::notSentIncomplete:
        return notSentIncompleteShape;
    case Form::notSentRefused:
        return notSentRefusedShape;
    case Form::port:
        return portShape;
    case Form::service:
        return serviceShape;
    }
    return unknownFormShape;
}

// A whole time code position: its four fields (hours, minutes, seconds, frames), two
// characters each, as the time code display has always made them (a value past 99 gives
// characters beyond '9'). Written in place: a search writes the text of every position.
void appendPosition(std::string& out, std::span<const std::uint8_t> bytes) {
    // The 11 characters are four two-digit fields and three colons, so bytes {1, 2, 3, 4} append
    // "MTCpoz: 01:02:03:04". A field missing from a short span is written as 00.
    constexpr std::string_view head = "MTCpoz: ";
    const std::size_t at = out.size();
    out.resize(at + head.size() + 11);
    char* p = std::copy(head.begin(), head.end(), out.data() + at);
    for (std::size_t i = 0; i < 4; ++i) {
        if (i > 0) *p++ = ':';
        const std::uint8_t v = i < bytes.size() ? bytes[i] : 0;
        *p++ = static_cast<char>('0' + v / 10);
        *p++ = static_cast<char>('0' + v % 10);
    }
}

// Byte 3 is the command or reply code. Command and reply codes share one switch, so a request and
// its reply fall into the same kind. For the front-panel command, byte 4 is the data count, which
// is why the function is read from byte 5.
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

// kindName indexes this array by the Kind value, and kindFromName returns the index it finds, so
// the names must stay in the order of the Kind enumerators.
constexpr std::array<std::string_view, kindCount> kindNames{
    "quarter-frame", "full-frame",      "display-request", "front-panel",
    "configuration", "generator-reset", "revision",        "gpo",
    "mmc",           "acknowledgement", "clock",           "other",
    "malformed",     "refused",
};

} // namespace

// F0 7F id 01 01 is a full time code frame. F0 7F id with byte 3 equal to 06 or 07 counts as MMC,
// since byte 2 is the device id. Every real-time status from F8 up counts as clock.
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
    appendMonitorText(out, form, bytes, note, bytes.size());
}

// Only the first hexLimit bytes are dumped, and the return value counts the bytes left out. Twenty
// bytes with a limit of 8 dump eight and return 12. Positions and shapes without a hex dump return
// 0.
std::size_t appendMonitorText(std::string& out, Form form, std::span<const std::uint8_t> bytes,
                              std::string_view note, std::size_t hexLimit) {
    const std::size_t shape = textShapeOf(form, bytes);
    if (shape == positionText) {
        appendPosition(out, bytes);
        return 0;
    }
    const TextShape& s = shapes[shape];
    out += s.head;
    const std::size_t hex = s.hex ? bytes.size() : 0;
    const std::size_t written = std::min(hexLimit, hex);
    appendHex(out, bytes.first(written));
    for (std::size_t i = 0; i < s.tail.size(); ++i)
        out += static_cast<int>(i) == s.notePiece ? note : s.tail[i];
    return hex - written;
}

std::size_t textShapeOf(Form form, std::span<const std::uint8_t> bytes) {
    return form == Form::position ? positionText : shapeOf(form, bytes);
}

std::span<const TextShape> textShapes() {
    return shapes;
}

std::string monitorText(const Entry& e) {
    std::string out;
    appendMonitorText(out, e);
    return out;
}

// A value outside the table gives an empty view rather than reading past it.
std::string_view kindName(Kind k) {
    const auto i = static_cast<std::size_t>(k);
    return i < kindNames.size() ? kindNames[i] : std::string_view();
}

// An unknown name gives kindCount, one past the last valid index, which callers can test for.
int kindFromName(std::string_view name) {
    for (std::size_t i = 0; i < kindNames.size(); ++i)
        if (kindNames[i] == name) return static_cast<int>(i);
    return kindCount;
}

// whileShown is set only for system-exclusive and overflow entries. A position is filed as a
// quarter frame because it is built from those, and the overflow form is always malformed.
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

// Sent messages are classified by their bytes. An incomplete message is malformed, while the
// closed, disconnected and refused cases share the refused kind and keep whileShown. Every other
// form is filed as other.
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

// The entry carries no bytes; its text travels as the note, which the port shape prints alone with
// no head or hex.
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
