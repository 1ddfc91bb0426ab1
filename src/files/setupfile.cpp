// The unit setup file (.rx9setup): reader, writer and the difference against the unit.
#include "files/setupfile.h"

#include "files/definitionfile.h"
#include "utils/atomicsave.h"
#include "utils/menuline.h"

#include <QFile>

#include <charconv>
#include <cstdio>

namespace {

// Trims spaces and tabs only. An all-blank view becomes empty.
std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// A decimal number of at most three digits that fills the whole field; -1 otherwise.
int decimal(std::string_view s) {
    // Checking the length first keeps from_chars within three digits, so it cannot overflow. "255"
    // gives 255, "1000" fails on length, "0x1" fails because parsing stops early, and " 7" fails
    // on its leading blank, so callers trim first.
    if (s.empty() || s.size() > 3) return -1;
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return -1;
    return v;
}

std::string lineError(int line, const std::string& what) {
    return "line " + std::to_string(line) + ": " + what;
}

// A caption written into a comment stays on its line.
std::string oneLine(std::string s) {
    for (char& c : s)
        if (c == '\r' || c == '\n') c = ' ';
    return s;
}

} // namespace

// Normal menu lines are read before advanced ones. try_emplace keeps the first entry for an item,
// so a later line naming the same item changes nothing.
SetupCaptions::SetupCaptions(const DefinitionFile& definition) : versionText(definition.version()) {
    for (const auto* list : {&definition.normmenuarray(), &definition.advanmenuarray()}) {
        for (const std::string& line : *list) {
            const MenuLine m = MenuLine::parse(line);
            byItem.try_emplace(m.item(), Captions{m.caption, m.items});
        }
    }
}

std::string SetupCaptions::itemCaption(std::uint8_t item) const {
    const auto it = byItem.find(item);
    return it == byItem.end() ? std::string() : it->second.caption;
}

std::string SetupCaptions::valueCaption(std::uint8_t item, std::uint8_t value) const {
    const auto it = byItem.find(item);
    // The value indexes the item's list of value captions. A value past the end of the list gives
    // an empty caption.
    if (it == byItem.end() || value >= it->second.values.size()) return {};
    return it->second.values[value];
}

// byItem is a std::map, so the numbers come out ascending.
std::vector<std::uint8_t> SetupCaptions::items() const {
    std::vector<std::uint8_t> out;
    for (const auto& [item, captions] : byItem)
        out.push_back(item);
    return out;
}

// A 256-entry table marks items 0 to 71 and every named item. Reading the table in order gives an
// ascending list without duplicates.
std::vector<std::uint8_t> setupItems(const SetupCaptions& captions) {
    std::vector<bool> wanted(256, false);
    for (int i = 0; i <= 71; ++i)
        wanted[static_cast<std::size_t>(i)] = true;
    for (std::uint8_t item : captions.items())
        wanted[item] = true;
    std::vector<std::uint8_t> out;
    for (int i = 0; i < 256; ++i)
        if (wanted[static_cast<std::size_t>(i)]) out.push_back(static_cast<std::uint8_t>(i));
    return out;
}

std::string describeValue(const SetupCaptions& captions, std::uint8_t item, std::uint8_t value) {
    const std::string caption = captions.valueCaption(item, value);
    // With no caption, value 4 shows as "4".
    return caption.empty() ? std::to_string(value) : caption;
}

std::string describeItem(const SetupCaptions& captions, std::uint8_t item) {
    const std::string caption = captions.itemCaption(item);
    // Item 12 with caption "Display Brightness" shows as "12 Display Brightness", and without a
    // caption as "12".
    return caption.empty() ? std::to_string(item) : std::to_string(item) + " " + caption;
}

// # RX-9 unit setup …
// format: rx9setup 1
// revision: …          definition: …          date: …
//  12 = 4      # Display Brightness: 5
std::string SetupFile::text(const SetupCaptions& captions) const {
    std::string out =
        "# RX-9 unit setup. Each line below the header: item = value, then the item's\n"
        "# and the value's captions from the definition file.\n";
    out += std::string(formatLine) + "\n";
    out += "revision: " + oneLine(revision) + "\n";
    out += "definition: " + oneLine(definition) + "\n";
    out += "date: " + oneLine(date) + "\n";
    for (const auto& [item, value] : items) {
        char head[32];
        // The item is right-aligned in three columns and the value left-aligned in three. Item 12
        // with value 4 gives " 12 = 4  ".
        std::snprintf(head, sizeof head, "%3u = %-3u", unsigned{item}, unsigned{value});
        std::string line = head;
        const std::string itemCaption = captions.itemCaption(item);
        if (itemCaption.empty()) {
            // With no item caption, the padding is cut off, so the line ends " 12 = 4".
            out += line.substr(0, line.find_last_not_of(' ') + 1);
        } else {
            out += line;
            const std::string valueCaption = captions.valueCaption(item, value);
            // An item with a caption whose value has none still gets a comment, showing "(no
            // caption)".
            out += "  # " + oneLine(itemCaption) + ": " +
                   (valueCaption.empty() ? "(no caption)" : oneLine(valueCaption));
        }
        out += "\n";
    }
    return out;
}

SetupFile::ParseResult SetupFile::parse(std::string_view text) {
    ParseResult result;
    SetupFile file;
    std::map<std::uint8_t, int> itemLine;
    bool formatSeen = false;
    int number = 0;
    auto fail = [&](int line, const std::string& what) {
        result.line = line;
        result.error = line > 0 ? lineError(line, what) : what;
        return result;
    };

    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view raw = text.substr(pos, end - pos);
        // CR, LF and CR LF each end one line.
        pos = end + (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
        ++number;

        const std::string_view line = trim(raw);
        // Blank lines and comments are skipped but still counted, so reported line numbers match
        // the file.
        if (line.empty() || line.front() == '#') continue;
        // The first line that is not blank or a comment must equal formatLine exactly after
        // trimming.
        if (!formatSeen) {
            if (line != formatLine)
                return fail(number, "not an RX-9 unit setup file: \"" + std::string(formatLine) +
                                        "\" must come before everything but comments");
            formatSeen = true;
            continue;
        }
        // A colon before any '=' marks a header line. " 12 = 4  # Display Brightness: 5" has '='
        // first, so it is read as an item.
        const auto colon = line.find(':');
        const auto equals = line.find('=');
        if (colon != std::string_view::npos &&
            (equals == std::string_view::npos || colon < equals)) {
            const std::string_view key = trim(line.substr(0, colon));
            const std::string value(trim(line.substr(colon + 1)));
            if (key == "revision")
                file.revision = value;
            else if (key == "definition")
                file.definition = value;
            else if (key == "date")
                file.date = value;
            else if (key == "format")
                return fail(number, "a second format line");
            else
                return fail(number, "unknown header \"" + std::string(key) + "\"");
            continue;
        }
        if (equals == std::string_view::npos)
            return fail(number, "expected \"item = value\", found \"" + std::string(line) + "\"");
        // A '#' in the value part starts the caption comment that text() writes, and it is dropped
        // before the value is read.
        std::string_view rest = line.substr(equals + 1);
        const auto hash = rest.find('#');
        if (hash != std::string_view::npos) rest = rest.substr(0, hash);
        const std::string_view itemText = trim(line.substr(0, equals));
        const std::string_view valueText = trim(rest);
        const int item = decimal(itemText);
        const int value = decimal(valueText);
        // decimal returns -1 on failure, and three digits can still reach 999, so both bounds are
        // checked.
        if (item < 0 || item > 255)
            return fail(number, "the item number \"" + std::string(itemText) +
                                    "\" is not a whole number from 0 to 255");
        if (value < 0 || value > 255)
            return fail(number, "the value \"" + std::string(valueText) + "\" of item " +
                                    std::to_string(item) + " is not a whole number from 0 to 255");
        const auto key = static_cast<std::uint8_t>(item);
        // A repeated item is refused, naming the line where it first appeared.
        if (const auto seen = itemLine.find(key); seen != itemLine.end())
            return fail(number, "item " + std::to_string(item) + " is given twice (first on line " +
                                    std::to_string(seen->second) + ")");
        itemLine[key] = number;
        file.items[key] = static_cast<std::uint8_t>(value);
    }
    if (!formatSeen) return fail(0, "not an RX-9 unit setup file: it has no format line");
    if (file.items.empty()) return fail(0, "the file holds no items");
    result.ok = true;
    result.file = std::move(file);
    return result;
}

SetupFile::ParseResult SetupFile::load(const QString& path) {
    QFile f(path);
    ParseResult result;
    if (!f.open(QIODevice::ReadOnly)) {
        result.error = "the file cannot be read (" + f.errorString().toStdString() + ")";
        return result;
    }
    // The reported size is checked before reading.
    if (f.size() > maxFileSize) {
        result.error = "the file is too large for a unit setup";
        return result;
    }
    // Reading one byte past the limit lets a file that delivers more than its reported size still
    // be refused.
    const QByteArray bytes = f.read(maxFileSize + 1);
    if (bytes.size() > maxFileSize) {
        result.error = "the file is too large for a unit setup";
        return result;
    }
    return parse(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

bool SetupFile::save(const QString& path, const SetupCaptions& captions, QString* error) const {
    return atomicsave::write(path, QByteArray::fromStdString(text(captions)), error);
}

// Walks the file's items in ascending order. Items the unit reports but the file lacks are not
// considered.
std::vector<SetupDifference> setupDifferences(const SetupFile& file,
                                              const std::map<std::uint8_t, std::uint8_t>& unit) {
    std::vector<SetupDifference> out;
    for (const auto& [item, value] : file.items) {
        const auto it = unit.find(item);
        if (it != unit.end() && it->second != value) out.push_back({item, it->second, value});
    }
    return out;
}
