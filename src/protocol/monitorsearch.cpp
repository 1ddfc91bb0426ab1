// The monitor's search: hexadecimal bytes in the message, or text in the row.
#include "protocol/monitorsearch.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace monitor {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool blank(char c) {
    return c == ' ' || c == '\t';
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The bytes of a text made only of two-digit hexadecimal numbers between blanks; none when the
// text is anything else.
bool readHex(std::string_view s, std::vector<std::uint8_t>& out) {
    std::size_t i = 0;
    while (i < s.size()) {
        if (blank(s[i])) {
            ++i;
            continue;
        }
        if (i + 1 >= s.size()) return false;
        const int hi = hexValue(s[i]);
        const int lo = hexValue(s[i + 1]);
        if (hi < 0 || lo < 0 || (i + 2 < s.size() && !blank(s[i + 2]))) return false;
        out.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
        i += 2;
    }
    return !out.empty();
}

// The characters of a row's hexadecimal dump, in lower case.
bool inDump(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == ' ';
}

// Whether c (in lower case) can stand in a position's fields: their two characters each, which
// go past '9' for a value past 99, and the colons between them.
bool inPositionFields(char c) {
    static const std::array<bool, 256> table = [] {
        std::array<bool, 256> t{};
        t[':'] = true;
        for (int v = 0; v < 256; ++v) {
            t[static_cast<unsigned char>(lower(static_cast<char>('0' + v / 10)))] = true;
            t[static_cast<unsigned char>(lower(static_cast<char>('0' + v % 10)))] = true;
        }
        return t;
    }();
    return table[static_cast<unsigned char>(c)];
}

// Whether text can stand where it takes in part of fixed: within it, or beginning in it (fixed
// ends with its start), or ending in it (fixed begins with its end), or holding it whole.
bool takesIn(std::string_view fixed, std::string_view text, bool begins, bool ends) {
    if (fixed.find(text) != std::string_view::npos) return true;
    if (begins && ends && !fixed.empty() && text.find(fixed) != std::string_view::npos) return true;
    for (std::size_t k = 1; k < text.size() && k <= fixed.size(); ++k)
        if ((begins && fixed.ends_with(text.substr(0, k))) ||
            (ends && fixed.starts_with(text.substr(text.size() - k))))
            return true;
    return false;
}

bool holdsLower(std::string_view s, char c) {
    return std::any_of(s.begin(), s.end(), [c](char k) { return lower(k) == c; });
}

void appendLower(std::string& out, std::string_view s) {
    const std::size_t at = out.size();
    out.resize(at + s.size());
    std::transform(s.begin(), s.end(), out.begin() + static_cast<std::ptrdiff_t>(at), lower);
}

// Characters from..from+count of the bytes' dump as a row shows it ("F0 7E "), in lower case.
void appendDump(std::string& out, std::span<const std::uint8_t> bytes, std::size_t from,
                std::size_t count) {
    static const char digits[] = "0123456789abcdef";
    const std::size_t at = out.size();
    out.resize(at + count);
    char* p = out.data() + at;
    std::size_t i = from;
    const std::size_t end = from + count;
    // A character at a time up to a whole byte, then whole bytes, then the characters left.
    for (; i < end && i % 3 != 0; ++i)
        *p++ = i % 3 == 1 ? digits[bytes[i / 3] & 0x0F] : ' ';
    for (; i + 3 <= end; i += 3) {
        const std::uint8_t b = bytes[i / 3];
        *p++ = digits[b >> 4];
        *p++ = digits[b & 0x0F];
        *p++ = ' ';
    }
    for (; i < end; ++i)
        *p++ = i % 3 == 0 ? digits[bytes[i / 3] >> 4] : digits[bytes[i / 3] & 0x0F];
}

} // namespace

bool holdsWireBytes(Form form) {
    return form != Form::position && form != Form::port && form != Form::service &&
           form != Form::overflow;
}

Query::Query(std::string_view typed) {
    while (!typed.empty() && blank(typed.front()))
        typed.remove_prefix(1);
    while (!typed.empty() && blank(typed.back()))
        typed.remove_suffix(1);
    if (readHex(typed, pattern)) {
        bytesQuery = true;
        return;
    }
    pattern.clear();
    text.reserve(typed.size());
    for (const char c : typed)
        text += lower(c);
    dumpOnly = std::all_of(text.begin(), text.end(), inDump);
    positionHead = takesIn("mtcpoz: ", text, true, false);
    positionFields = std::all_of(text.begin(), text.end(), inPositionFields);
    while (dumpStart < text.size() && inDump(text[dumpStart]))
        ++dumpStart;
    while (dumpEnd < text.size() && inDump(text[text.size() - 1 - dumpEnd]))
        ++dumpEnd;
    for (std::size_t run = 0; const char c : text) {
        run = inDump(c) ? run + 1 : 0;
        dumpRun = std::max(dumpRun, run);
    }
    for (const TextShape& shape : textShapes()) {
        ShapeHint hint;
        std::string head;
        appendLower(head, shape.head);
        std::string tail;
        for (const std::string_view piece : shape.tail)
            appendLower(tail, piece);
        for (const char c : text) {
            const bool fixed = holdsLower(head, c) || holdsLower(tail, c);
            if (!fixed && !(shape.hex && inDump(c)) && hint.absent.find(c) == std::string::npos)
                hint.absent += c;
        }
        hint.head = takesIn(head, text, true, false);
        if (shape.notePiece < 0) {
            hint.tail = takesIn(tail, text, false, true);
        } else if (shape.hex &&
                   static_cast<std::size_t>(shape.notePiece) + 1 == shape.tail.size()) {
            // The note ends the text, after a dump and fixed pieces: text that does not take in
            // those pieces can still stand in the note alone.
            std::string fixed;
            for (std::size_t i = 0; i < static_cast<std::size_t>(shape.notePiece); ++i)
                appendLower(fixed, shape.tail[i]);
            hint.tail = fixed.empty() || takesIn(fixed, text, true, true);
            hint.note = !hint.tail;
        } else {
            hint.tail = true;
        }
        hints.push_back(std::move(hint));
    }
    if (!dumpOnly) return;
    for (std::size_t at = 0; at < 3; ++at) {
        auto& cells = inDumpAt[at];
        for (std::size_t j = 0; j < text.size(); ++j) {
            const std::size_t place = (at + j) % 3;
            if ((at + j) / 3 == cells.size()) cells.push_back({0, 0});
            if ((place == 2) != (text[j] == ' ')) {
                cells.clear();
                break;
            }
            if (place == 2) continue;
            const int shift = place == 0 ? 4 : 0;
            cells.back()[0] |= static_cast<std::uint8_t>(0x0F << shift);
            cells.back()[1] |= static_cast<std::uint8_t>(hexValue(text[j]) << shift);
        }
    }
}

bool Query::heldInDump(std::span<const std::uint8_t> bytes) const {
    for (const auto& cells : inDumpAt) {
        if (cells.empty() || cells.size() > bytes.size()) continue;
        for (std::size_t at = 0; at + cells.size() <= bytes.size(); ++at) {
            std::size_t i = 0;
            while (i < cells.size() && (bytes[at + i] & cells[i][0]) == cells[i][1])
                ++i;
            if (i == cells.size()) return true;
        }
    }
    return false;
}

bool Query::matches(Form form, std::span<const std::uint8_t> bytes, std::string_view note,
                    std::string& scratch) const {
    if (bytesQuery) {
        if (!holdsWireBytes(form) || bytes.size() < pattern.size()) return false;
        if (pattern.size() == 1)
            return std::memchr(bytes.data(), pattern[0], bytes.size()) != nullptr;
        return std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end()) !=
               bytes.end();
    }
    if (text.empty()) return false;
    // The row's text is built in lower case, so that the library's fast search does the rest.
    const auto found = [this, &scratch] {
        return std::string_view(scratch).find(text) != std::string_view::npos;
    };
    scratch.clear();
    const std::size_t shapeIndex = textShapeOf(form, bytes);
    if (shapeIndex == positionText) {
        // A position's text is short, and holds only a few characters.
        if (!positionHead && !positionFields) return false;
        appendMonitorText(scratch, form, bytes, note);
        for (char& c : scratch)
            c = lower(c);
        return found();
    }
    const TextShape& shape = textShapes()[shapeIndex];
    const ShapeHint& hint = hints[shapeIndex];
    // A row whose fixed text and dump lack a character sought, and whose note (if it has one)
    // lacks it too, cannot hold the text.
    if (!hint.absent.empty()) {
        if (shape.notePiece < 0) return false;
        for (const char c : hint.absent)
            if (!holdsLower(note, c)) return false;
    }
    const std::span<const std::uint8_t> hex = shape.hex ? bytes : std::span<const std::uint8_t>();
    const auto appendTail = [&shape, note, &scratch] {
        for (std::size_t i = 0; i < shape.tail.size(); ++i)
            appendLower(scratch, static_cast<int>(i) == shape.notePiece ? note : shape.tail[i]);
    };
    // Text that neither the head nor the tail can take in stands within the dump, if anywhere.
    if (hint.head || hint.tail) {
        const std::size_t dump = 3 * hex.size();
        if (dump <= dumpRun) {
            appendLower(scratch, shape.head);
            appendDump(scratch, hex, 0, dump);
            appendTail();
            return found();
        }
        // The dump is longer than any run of the dump's characters in the text sought, so the
        // text does not span it: it stands in the head and at most its own run of dump
        // characters at its end into the dump, or the same at the tail, or within the dump.
        if (hint.head) {
            appendLower(scratch, shape.head);
            appendDump(scratch, hex, 0, dumpEnd);
            if (found()) return true;
            scratch.clear();
        }
        if (hint.tail) {
            appendDump(scratch, hex, dump - dumpStart, dumpStart);
            appendTail();
            if (found()) return true;
        }
    }
    if (hint.note) {
        scratch.clear();
        appendLower(scratch, note);
        if (found()) return true;
    }
    return dumpOnly && heldInDump(hex);
}

bool Query::matches(const Entry& e) const {
    std::string scratch;
    return matches(e.form, e.bytes, e.note, scratch);
}

} // namespace monitor
