// Readers written for the tests, apart from the program's writers, for the files the monitor
// exports: a CSV parser as RFC 4180 describes it, and a .syx splitter as SysEx librarians read
// those files (messages from F0 to F7, anything between messages skipped).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace exportreaders {

using Record = std::vector<std::string>;

// The records of a CSV text; nullopt when it breaks the format (a quote inside an unquoted
// field, text after a closing quote, an unclosed quote). Lines may end in CR LF or LF.
inline std::optional<std::vector<Record>> parseCsv(std::string_view text) {
    std::vector<Record> records;
    Record record;
    std::string field;
    std::size_t i = 0;
    bool fieldStarted = false;
    const auto endRecord = [&] {
        record.push_back(field);
        records.push_back(record);
        record.clear();
        field.clear();
        fieldStarted = false;
    };
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"' && !fieldStarted) {
            ++i;
            while (true) {
                if (i >= text.size()) return std::nullopt;
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i++];
            }
            fieldStarted = true;
            if (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n')
                return std::nullopt;
            continue;
        }
        if (c == '"') return std::nullopt;
        if (c == ',') {
            record.push_back(field);
            field.clear();
            fieldStarted = false;
            ++i;
            continue;
        }
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            endRecord();
            i += 2;
            continue;
        }
        if (c == '\n') {
            endRecord();
            ++i;
            continue;
        }
        field += c;
        fieldStarted = true;
        ++i;
    }
    if (fieldStarted || !record.empty()) endRecord();
    return records;
}

// The messages of a .syx file, each from F0 to F7; a message that a status byte other than F7
// cuts short is dropped, as librarians drop it.
inline std::vector<std::vector<std::uint8_t>> splitSyx(std::string_view file) {
    std::vector<std::vector<std::uint8_t>> out;
    std::vector<std::uint8_t> message;
    bool inside = false;
    for (const char ch : file) {
        const auto b = static_cast<std::uint8_t>(ch);
        if (b == 0xF0) {
            message.assign(1, b);
            inside = true;
        } else if (inside && b == 0xF7) {
            message.push_back(b);
            out.push_back(message);
            inside = false;
        } else if (inside && b < 0x80) {
            message.push_back(b);
        } else {
            inside = false;
        }
    }
    return out;
}

} // namespace exportreaders
