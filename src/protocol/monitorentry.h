// One entry of the MIDI monitor: what passed between panel and unit (or what the port layer
// did), as data. The text a list shows is built from it only when it is shown or saved, by
// monitorText, the one place the monitor's texts are written. No Qt.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace monitor {

enum class Direction : std::uint8_t { in, out };

// What a message is, in the unit's terms; the monitor's filters speak these.
enum class Kind : std::uint8_t {
    quarterFrame,   // MIDI time code quarter frames (a whole position)
    fullFrame,      // MIDI time code full frame
    displayRequest, // the display poll and "Rq Disp Data"
    frontPanel,     // the front-panel reply
    configuration,  // configuration requests, replies, item changes, the user configuration
    generatorReset, // generator-reset requests, replies and settings
    revision,       // revision request and reply
    gpo,            // general-purpose outputs and inputs, GPO configuration and events
    mmc,            // MIDI Machine Control
    acknowledgement,
    clock, // the unit's real-time clock, and MIDI real-time messages
    other,
    malformed, // cut short, too long or not one complete message
    refused,   // a message that was not sent
};
inline constexpr int kindCount = static_cast<int>(Kind::refused) + 1;

// The form of an entry's text.
enum class Form : std::uint8_t {
    channel,           // in: a channel or real-time message, by its status
    sysex,             // in: a whole system-exclusive message
    position,          // in: a whole time code position; bytes are hours, minutes, seconds, frames
    overflow,          // in: a system-exclusive message longer than the assembly; note: its limit
    sent,              // out: a message that left (or went round the loopback)
    notSentClosed,     // out: not sent, the output is closed
    notSentLost,       // out: not sent, the output is disconnected
    notSentIncomplete, // out: not sent, not one complete MIDI message
    notSentRefused,    // out: not sent, the MIDI service refused it
    port,              // either: the port layer's own line; note holds it whole
    service,           // out: a report of the MIDI service; note holds it
};

struct Entry {
    // Host monotonic clock, nanoseconds: arrival (taken on the MIDI service's thread) or send.
    std::int64_t monoNs = 0;
    Direction direction = Direction::in;
    Kind kind = Kind::other;
    Form form = Form::sysex;
    // Listed only while the monitor is shown (the panel's lists drop it otherwise).
    bool whileShown = false;
    std::vector<std::uint8_t> bytes;
    // Form-dependent text: a port line, a service report, an overflow's limit; for a reply of
    // the unit's own command set, the position the main window showed when it arrived.
    std::string note;
};

// The kind of a whole message by its bytes, as sent or received.
Kind classify(std::span<const std::uint8_t> bytes);

// The text the monitor shows and saves for the entry.
std::string monitorText(const Entry& e);
// Appends the same text to out.
void appendMonitorText(std::string& out, const Entry& e);
// The same from an entry's parts, for a store that keeps entries packed.
void appendMonitorText(std::string& out, Form form, std::span<const std::uint8_t> bytes,
                       std::string_view note);
// The same with at most hexLimit of the bytes written in hexadecimal (a row cut for the screen
// needs no more); returns how many were left out.
std::size_t appendMonitorText(std::string& out, Form form, std::span<const std::uint8_t> bytes,
                              std::string_view note, std::size_t hexLimit);

// Every way the text of an entry (but a position's) is put together: a head, then each of the
// entry's bytes in hexadecimal as two capital digits and a blank ("F0 7E ") or none, then up to
// three pieces, one of which may be the entry's note. The search reads the shapes to skip rows
// whose text cannot hold what it seeks, and to build only the part of a row's text that can.
struct TextShape {
    std::string_view head;
    bool hex = false;
    std::array<std::string_view, 3> tail;
    // The piece of tail that is the entry's note, or -1.
    int notePiece = -1;
};
std::span<const TextShape> textShapes();

// The shape of the form's text, an index into textShapes(), or positionText for a position,
// whose text is its fields in digits.
inline constexpr std::size_t positionText = static_cast<std::size_t>(-1);
std::size_t textShapeOf(Form form, std::span<const std::uint8_t> bytes);

// The kinds' names as the MIDI window's filters and rx9ctl's --only and --hide spell them.
std::string_view kindName(Kind k);
// The kind of a name, or kindCount when there is none.
int kindFromName(std::string_view name);

// Builders for the entries the decoders and the port layer make.
Entry inbound(Form form, std::span<const std::uint8_t> bytes, std::int64_t monoNs);
Entry outbound(Form form, std::span<const std::uint8_t> bytes, std::int64_t monoNs);
Entry portLine(Direction side, std::string text, std::int64_t monoNs);

} // namespace monitor
