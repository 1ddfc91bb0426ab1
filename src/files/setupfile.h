// The unit setup file (.rx9setup): a header and one "item = value" line per configuration item,
// each with its captions from the definition file as a comment; its reader, writer and the
// difference between a file and what the unit reports.
#pragma once

#include <QString>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class DefinitionFile;

// The item and value captions the definition file gives, by item number.
class SetupCaptions {
public:
    SetupCaptions() = default;
    // The first menu line that names an item gives its captions (normal section first).
    explicit SetupCaptions(const DefinitionFile& definition);

    // Empty when no menu line names the item, or when it has no caption for the value.
    std::string itemCaption(std::uint8_t item) const;
    std::string valueCaption(std::uint8_t item, std::uint8_t value) const;
    // The item numbers the definition file names, ascending.
    std::vector<std::uint8_t> items() const;
    const std::string& version() const { return versionText; }

private:
    struct Captions {
        std::string caption;
        std::vector<std::string> values;
    };
    std::map<std::uint8_t, Captions> byItem;
    std::string versionText;
};

// The items a saved setup holds: every item the definition file names, and 0-71 always.
std::vector<std::uint8_t> setupItems(const SetupCaptions& captions);

struct SetupFile {
    static constexpr std::string_view formatLine = "format: rx9setup 1";
    static constexpr std::string_view suffix = ".rx9setup";
    // Larger files are refused unread: a setup is a few kilobytes.
    static constexpr qint64 maxFileSize = 1 << 20;

    std::string revision;
    std::string definition;
    std::string date;
    std::map<std::uint8_t, std::uint8_t> items;

    // The file's text: header, then the items in ascending order with their captions.
    std::string text(const SetupCaptions& captions) const;

    struct ParseResult;
    // Reads a file's text. On the first bad line the result names it and holds no items.
    static ParseResult parse(std::string_view text);
    static ParseResult load(const QString& path);
    // Writes the text in place of the file at path, all or nothing.
    bool save(const QString& path, const SetupCaptions& captions, QString* error) const;
};

struct SetupFile::ParseResult {
    bool ok = false;
    // 1-based number of the bad line; 0 when the fault is the whole file's.
    int line = 0;
    // A sentence for the user, naming the line.
    std::string error;
    SetupFile file;
};

// One item whose value on the unit differs from the file's.
struct SetupDifference {
    std::uint8_t item = 0;
    std::uint8_t unitValue = 0;
    std::uint8_t fileValue = 0;
};

// The file's items whose value the unit reports differently, in item order. Items the unit did
// not report are not listed.
std::vector<SetupDifference> setupDifferences(const SetupFile& file,
                                              const std::map<std::uint8_t, std::uint8_t>& unit);

// A value as the difference list and the file comments show it: its caption, or the bare number
// when the definition file has none.
std::string describeValue(const SetupCaptions& captions, std::uint8_t item, std::uint8_t value);
// An item as the lists show it: "12 Display Brightness", or "12" without a caption.
std::string describeItem(const SetupCaptions& captions, std::uint8_t item);
