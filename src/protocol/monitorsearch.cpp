// The monitor's search: hexadecimal bytes in the message, or text in the row.
#include "protocol/monitorsearch.h"

#include <algorithm>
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
    scratch.clear();
    appendMonitorText(scratch, form, bytes, note);
    // In lower case, so that the library's fast search does the rest.
    for (char& c : scratch)
        c = lower(c);
    return std::string_view(scratch).find(text) != std::string_view::npos;
}

bool Query::matches(const Entry& e) const {
    std::string scratch;
    return matches(e.form, e.bytes, e.note, scratch);
}

} // namespace monitor
