// The configuration-definition file as a user may have edited it, through its readers only (no
// widgets): the file's lines, each menu line's fields, and the captions the setup file takes.
// The definitionfile target puts the same lines into drawn menus.
#include "fuzzcheck.h"

#include "files/definitionfile.h"
#include "files/setupfile.h"
#include "utils/menuline.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Menu lines keep the file's order: each is looked for after the one before.
void checkLines(const std::vector<std::string>& lines, std::string_view text) {
    std::size_t from = 0;
    for (const std::string& line : lines) {
        FUZZ_CHECK(!line.empty() && line.find_first_not_of(' ') != std::string::npos,
                   "a blank line became a menu");
        FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos, "a menu line holds a line end");
        FUZZ_CHECK(line.front() != '[', "a header became a menu");
        // A mark left in front would hide a header, and the menu (reading the line as Qt text,
        // where the mark drops out) would set another item than the setup file names.
        FUZZ_CHECK(!line.starts_with("\xEF\xBB\xBF"), "a menu line begins with a byte-order mark");
        from = text.find(line, from);
        FUZZ_CHECK(from != std::string_view::npos, "a menu line is not a piece of the file");
        from += line.size();
    }
}

// What the menu and the setup file take from one line: the item, its title, one choice per
// value. Choices in a list of two or more lose their surrounding blanks.
void checkMenuLine(const MenuLine& m) {
    FUZZ_CHECK(m.caption.find('\t') == std::string::npos, "a menu title holds a tab");
    for (const std::string& choice : m.items) {
        FUZZ_CHECK(choice.find('\t') == std::string::npos, "a choice holds a tab");
        FUZZ_CHECK(choice.find_first_of("\r\n") == std::string::npos, "a choice holds a line end");
        FUZZ_CHECK(m.items.size() < 2 || choice.empty() ||
                       (choice.front() != ' ' && choice.back() != ' '),
                   "a choice kept its surrounding blanks");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    DefinitionFile def;
    def.read(text);
    checkLines(def.normmenuarray(), text);
    checkLines(def.advanmenuarray(), text);
    FUZZ_CHECK(def.hasVersion() || def.version().empty(), "a version without a version line");
    FUZZ_CHECK(def.version().find_first_of("\r\n") == std::string::npos,
               "the version holds a line end");

    // The captions the setup file writes: the first line that names an item gives them.
    const SetupCaptions captions(def);
    std::vector<bool> named(256, false);
    for (const auto* list : {&def.normmenuarray(), &def.advanmenuarray()})
        for (const std::string& line : *list) {
            const MenuLine m = MenuLine::parse(line);
            checkMenuLine(m);
            if (named[m.item()]) continue;
            named[m.item()] = true;
            FUZZ_CHECK(captions.itemCaption(m.item()) == m.caption,
                       "an item's caption is not its first menu's title");
            for (std::size_t k = 0; k < m.items.size() && k < 256; ++k)
                FUZZ_CHECK(captions.valueCaption(m.item(), static_cast<std::uint8_t>(k)) ==
                               m.items[k],
                           "a value's caption is not its first menu's choice");
            if (m.items.size() < 256)
                FUZZ_CHECK(
                    captions.valueCaption(m.item(), static_cast<std::uint8_t>(m.items.size()))
                        .empty(),
                    "a value past the menu's choices has a caption");
        }
    const std::vector<std::uint8_t> items = captions.items();
    FUZZ_CHECK(std::is_sorted(items.begin(), items.end()) &&
                   std::adjacent_find(items.begin(), items.end()) == items.end(),
               "the captioned items are not ascending and distinct");
    for (std::uint8_t item : items) {
        FUZZ_CHECK(named[item], "a captioned item that no menu line names");
        const std::string caption = captions.itemCaption(item);
        FUZZ_CHECK(caption.find_first_of("\r\n") == std::string::npos,
                   "an item caption holds a line end");
        FUZZ_CHECK(describeItem(captions, item).rfind(std::to_string(item), 0) == 0,
                   "an item described without its number");
    }
    FUZZ_CHECK(items.size() ==
                   static_cast<std::size_t>(std::count(named.begin(), named.end(), true)),
               "a named item has no captions");
    const std::vector<std::uint8_t> saved = setupItems(captions);
    for (int i = 0; i <= 71; ++i)
        FUZZ_CHECK(std::binary_search(saved.begin(), saved.end(), static_cast<std::uint8_t>(i)),
                   "a setup leaves out one of the items 0-71");
    for (std::uint8_t item : items)
        FUZZ_CHECK(std::binary_search(saved.begin(), saved.end(), item),
                   "a setup leaves out an item the definition file names");
    return 0;
}
