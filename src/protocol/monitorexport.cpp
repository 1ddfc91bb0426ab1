// CSV records and whole SysEx messages of monitor entries.
#include "protocol/monitorexport.h"

namespace monitor {

// A field without a comma, a quote, a carriage return or a line feed goes in bare; any other is
// quoted with each quote doubled, so a"b is written as "a""b".
void appendCsvField(std::string& out, std::string_view field) {
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

// The time goes through the CSV quoting and so does the monitor text; the direction, the kind's
// name and the hexadecimal bytes are written as they are.
void appendCsvRecord(std::string& out, std::string_view time, const Entry& e) {
    static const char digits[] = "0123456789ABCDEF";
    appendCsvField(out, time);
    out += e.direction == Direction::in ? ",in," : ",out,";
    out += kindName(e.kind);
    out += ',';
    // A blank goes before every byte but the first, so an entry with no bytes leaves this field
    // empty between two commas.
    for (std::size_t i = 0; i < e.bytes.size(); ++i) {
        if (i > 0) out += ' ';
        out += digits[e.bytes[i] >> 4];
        out += digits[e.bytes[i] & 0x0F];
    }
    out += ',';
    appendCsvField(out, monitorText(e));
}

bool isWholeSysex(std::span<const std::uint8_t> b) {
    // F0 F7 with nothing between counts as whole. Any byte of 0x80 or more between the ends, such
    // as a real-time byte, rejects the message.
    if (b.size() < 2 || b.front() != 0xF0 || b.back() != 0xF7) return false;
    for (std::size_t i = 1; i + 1 < b.size(); ++i)
        if (b[i] >= 0x80) return false;
    return true;
}

bool isCrossedSysex(Form form, std::span<const std::uint8_t> bytes) {
    // Only received system-exclusive and sent forms qualify, so bytes that form a whole message
    // but were refused or overflowed are left out.
    return (form == Form::sysex || form == Form::sent) && isWholeSysex(bytes);
}

bool isCrossedSysex(const Entry& e) {
    return isCrossedSysex(e.form, e.bytes);
}

} // namespace monitor
