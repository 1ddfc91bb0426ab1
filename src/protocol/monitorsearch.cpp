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

// Whether c (in lower case) can stand in a position's text: "MTCpoz: " and the fields' two
// characters each, which go past '9' for a value past 99.
bool inPosition(char c) {
    static const std::array<bool, 256> table = [] {
        std::array<bool, 256> t{};
        for (const char k : std::string_view("MTCpoz: "))
            t[static_cast<unsigned char>(lower(k))] = true;
        for (int v = 0; v < 256; ++v) {
            t[static_cast<unsigned char>(lower(static_cast<char>('0' + v / 10)))] = true;
            t[static_cast<unsigned char>(lower(static_cast<char>('0' + v % 10)))] = true;
        }
        return t;
    }();
    return table[static_cast<unsigned char>(c)];
}

bool holdsLower(std::string_view s, char c) {
    return std::any_of(s.begin(), s.end(), [c](char k) { return lower(k) == c; });
}

void appendLower(std::string& out, std::string_view s) {
    const std::size_t at = out.size();
    out += s;
    for (std::size_t i = at; i < out.size(); ++i)
        out[i] = lower(out[i]);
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
    positionOnly = std::all_of(text.begin(), text.end(), inPosition);
    while (dumpStart < text.size() && inDump(text[dumpStart]))
        ++dumpStart;
    while (dumpEnd < text.size() && inDump(text[text.size() - 1 - dumpEnd]))
        ++dumpEnd;
    for (std::size_t run = 0; const char c : text) {
        run = inDump(c) ? run + 1 : 0;
        dumpRun = std::max(dumpRun, run);
    }
    for (const TextShape& shape : textShapes()) {
        std::string absent;
        for (const char c : text) {
            const bool fixed =
                holdsLower(shape.head, c) ||
                std::any_of(shape.tail.begin(), shape.tail.end(),
                            [c](std::string_view piece) { return holdsLower(piece, c); });
            if (!fixed && !(shape.hex && inDump(c)) && absent.find(c) == std::string::npos)
                absent += c;
        }
        notInShape.push_back(std::move(absent));
    }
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
    TextParts parts;
    if (!textParts(form, bytes, note, parts)) {
        // A position's text is short, and holds only a few characters.
        if (!positionOnly) return false;
        appendMonitorText(scratch, form, bytes, note);
        for (char& c : scratch)
            c = lower(c);
        return found();
    }
    // A row whose fixed text and dump lack a character sought, and whose note (if it has one)
    // lacks it too, cannot hold the text.
    if (const std::string& absent = notInShape[parts.shape]; !absent.empty()) {
        const int notePiece = textShapes()[parts.shape].notePiece;
        if (notePiece < 0) return false;
        const std::string_view note = parts.tail[static_cast<std::size_t>(notePiece)];
        for (const char c : absent)
            if (!holdsLower(note, c)) return false;
    }
    const std::size_t dump = 3 * parts.hex.size();
    if (dumpOnly || dump <= dumpRun) {
        appendLower(scratch, parts.head);
        appendDump(scratch, parts.hex, 0, dump);
        for (const std::string_view piece : parts.tail)
            appendLower(scratch, piece);
        return found();
    }
    // The text sought holds a character that no dump does, and no run of the dump's characters
    // as long as this dump: where it stands in the row it takes in the head or the tail, and
    // of the dump at most its own run of dump characters at that end.
    appendLower(scratch, parts.head);
    appendDump(scratch, parts.hex, 0, dumpEnd);
    if (found()) return true;
    scratch.clear();
    appendDump(scratch, parts.hex, dump - dumpStart, dumpStart);
    for (const std::string_view piece : parts.tail)
        appendLower(scratch, piece);
    return found();
}

bool Query::matches(const Entry& e) const {
    std::string scratch;
    return matches(e.form, e.bytes, e.note, scratch);
}

} // namespace monitor
