// sim/README.md's table of configuration items against the definition file's captions and the
// simulated unit's defaults: the captions a user reads there are the ones the panel shows.
#include "sim/simunit.h"

#include "files/definitionfile.h"
#include "utils/menuline.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace {

// values holds one caption per value, and a value's number is its index.
struct Captions {
    std::string item;
    std::vector<std::string> values;
};

// The first menu line that names an item gives its captions, as the panel and rx9ctl take them.
std::map<int, Captions> definitionCaptions() {
    DefinitionFile def;
    // The failed load is reported with EXPECT rather than ASSERT. The map then comes back empty,
    // and the test stops on its ASSERT_FALSE(captions.empty()).
    EXPECT_EQ(def.load(RX9_DEFINITION_FILE), DefinitionFile::Status::loaded);
    std::map<int, Captions> out;
    for (const auto* list : {&def.normmenuarray(), &def.advanmenuarray()})
        for (const std::string& line : *list) {
            const MenuLine m = MenuLine::parse(line);
            // try_emplace keeps the first line seen for an item. Normal menu lines are read before
            // advanced ones, so a later line naming the same item changes nothing.
            out.try_emplace(m.item(), Captions{m.caption, m.items});
        }
    return out;
}

// The leading '|' is dropped and the rest is split on '|'. "| 2 Src | 0 Off, 1 On | 0 Off |" gives
// {"2 Src", "0 Off, 1 On", "0 Off"}. Nothing follows the last '|', so it adds no cell. Only spaces
// are trimmed, and a cell of spaces alone becomes "".
std::vector<std::string> cells(const std::string& row) {
    std::vector<std::string> out;
    std::stringstream in(row.substr(1));
    std::string cell;
    while (std::getline(in, cell, '|')) {
        const auto first = cell.find_first_not_of(' ');
        const auto last = cell.find_last_not_of(' ');
        out.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
    }
    return out;
}

// "2 From Source" → value 2, caption "From Source".
bool numbered(const std::string& text, int& number, std::string& caption) {
    // The caption part is optional, so "7" matches with an empty caption. An unmatched m[2]
    // converts to "". Signs and leading spaces do not match.
    static const std::regex form(R"((\d+)(?: (.+))?)");
    std::smatch m;
    if (!std::regex_match(text, m, form)) return false;
    number = std::stoi(m[1]);
    caption = m[2];
    return true;
}

TEST(SimReadme, ConfigurationItemsUseTheDefinitionFilesCaptions) {
    const auto captions = definitionCaptions();
    ASSERT_FALSE(captions.empty());
    // The sender throws messages away; the unit is used only for its default item values.
    const SimUnit unit([](std::vector<std::uint8_t>) {});

    std::ifstream readme(RX9_SIM_README);
    ASSERT_TRUE(readme) << RX9_SIM_README;
    std::string line;
    // Lines are skipped up to the table's header row.
    while (std::getline(readme, line) && line.rfind("| item | values | default |", 0) != 0) {
    }
    // Reaching the end of the file means the header row never came.
    ASSERT_FALSE(readme.eof()) << "the configuration items table is missing";
    std::getline(readme, line); // |---|

    std::set<int> seen;
    // The table ends at the first line that does not start with "| ".
    while (std::getline(readme, line) && line.rfind("| ", 0) == 0) {
        SCOPED_TRACE(line);
        const auto c = cells(line);
        ASSERT_GE(c.size(), 3u);
        int item = -1;
        std::string itemCaption;
        ASSERT_TRUE(numbered(c[0], item, itemCaption));
        seen.insert(item);
        int defaultValue = -1;
        std::string defaultCaption;
        ASSERT_TRUE(numbered(c[2], defaultValue, defaultCaption));
        EXPECT_EQ(defaultValue, unit.item(item)) << "the unit's default";

        const auto def = captions.find(item);
        // An item the definition file does not caption must appear in the table as bare numbers,
        // with no caption.
        if (def == captions.end()) {
            EXPECT_EQ(itemCaption, "") << "a caption the definition file does not give";
            EXPECT_EQ(defaultCaption, "");
            continue;
        }
        EXPECT_EQ(itemCaption, def->second.item);
        // The default value indexes the value captions, and at() throws if the default is beyond
        // them.
        EXPECT_EQ(defaultCaption, def->second.values.at(static_cast<std::size_t>(defaultValue)));
        // Every value, in order, each with its caption.
        std::stringstream values(c[1]);
        std::string entry;
        std::size_t next = 0;
        while (std::getline(values, entry, ',')) {
            // After splitting "0 Off, 1 On" on commas, each later entry keeps one leading space,
            // which is removed here.
            if (entry.front() == ' ') entry.erase(0, 1);
            int value = -1;
            std::string caption;
            ASSERT_TRUE(numbered(entry, value, caption)) << entry;
            // Values must run 0, 1, 2, … with no gaps, in the same order as the definition file.
            EXPECT_EQ(value, static_cast<int>(next));
            ASSERT_LT(next, def->second.values.size()) << entry;
            EXPECT_EQ(caption, def->second.values[next]);
            ++next;
        }
        EXPECT_EQ(next, def->second.values.size()) << "values left out";
    }
    // Every item the simulated unit acts on is in the table.
    for (const int item :
         {SimUnit::itemReference, SimUnit::itemSource, SimUnit::itemFrameRate,
          SimUnit::itemSelected, SimUnit::itemAdvanced, SimUnit::itemDisplaySource})
        EXPECT_TRUE(seen.count(item)) << "item " << item << " is missing";
}

} // namespace
