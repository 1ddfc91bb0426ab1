// What the monitor's search looks for in an entry: bytes typed in hexadecimal ("F0 7E 7F 25"),
// sought in the message's own bytes, or any other text, sought in the row's text without regard
// to letter case. No Qt.
#pragma once

#include "protocol/monitorentry.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace monitor {

class Query {
public:
    // Two-digit hexadecimal numbers separated by blanks are bytes; anything else is text.
    // Blanks at either end do not count; an empty text seeks nothing.
    explicit Query(std::string_view typed = {});

    bool empty() const { return !bytesQuery && text.empty(); }
    bool seeksBytes() const { return bytesQuery; }
    const std::vector<std::uint8_t>& bytes() const { return pattern; }

    // Whether the entry, given by its parts, holds what is sought. scratch is a buffer for the
    // row's text, kept by the caller so that a search over many rows allocates once.
    bool matches(Form form, std::span<const std::uint8_t> bytes, std::string_view note,
                 std::string& scratch) const;
    bool matches(const Entry& e) const;

private:
    bool bytesQuery = false;
    std::vector<std::uint8_t> pattern;
    // The text sought, in lower case.
    std::string text;
    // What the text sought is made of, so that a row's text is built only where it can hold
    // it: whether every character of it can stand in a hexadecimal dump ("f0 7e "), and the
    // longest runs of such characters at its start, at its end and anywhere in it.
    bool dumpOnly = false;
    std::size_t dumpStart = 0;
    std::size_t dumpEnd = 0;
    std::size_t dumpRun = 0;
    // Whether it can stand where it takes in the head of a position's text ("mtcpoz: "), or
    // within its fields.
    bool positionHead = false;
    bool positionFields = false;
    // For each shape of a row's text (textShapes()): the characters of the text sought that its
    // fixed pieces and its dump do not hold (a row of that shape holds the text only when its
    // note holds them); whether the text can stand where it takes in the head, or the tail;
    // and whether, not taking in the tail's fixed pieces, it can still stand in the note.
    struct ShapeHint {
        std::string absent;
        bool head = false;
        bool tail = false;
        bool note = false;
    };
    std::vector<ShapeHint> hints;
    // For a text made only of a dump's characters: the bytes it stands for when it begins at
    // each of a byte's three characters (high digit, low digit, blank), each byte as a mask and
    // a value; none where its digits and blanks do not fall in place.
    std::array<std::vector<std::array<std::uint8_t, 2>>, 3> inDumpAt;
    bool heldInDump(std::span<const std::uint8_t> bytes) const;
};

// Whether the form's bytes are the message's bytes as they crossed the wire (a position's are
// the time code's fields, a port line has none).
bool holdsWireBytes(Form form);

} // namespace monitor
