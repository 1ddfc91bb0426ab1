// The configuration-definition file as a user may have edited it: read, then every menu line put
// into a drawn menu as the configuration window does, and the captions the setup file takes.
#include "fuzzcheck.h"
#include "qtapp.h"

#include "files/definitionfile.h"
#include "controls/qvmenu.h"
#include "files/setupfile.h"
#include "utils/menuline.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <string>
#include <vector>

namespace {

void checkLines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        FUZZ_CHECK(!line.empty() && line.find_first_not_of(' ') != std::string::npos,
                   "a blank line became a menu");
        FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos, "a menu line holds a line end");
        FUZZ_CHECK(line.front() != '[', "a header became a menu");
    }
}

void checkMenu(qvmenu& menu, const std::string& line, std::uint8_t value, bool draw) {
    const MenuLine parsed = MenuLine::parse(line);
    std::uint8_t askedFor = 0;
    bool asked = false;
    menu.setGetvalue([&](std::uint8_t offset) {
        asked = true;
        askedFor = offset;
        return value;
    });
    menu.setmenu(QString::fromStdString(line));
    FUZZ_CHECK(asked && askedFor == parsed.item(), "the menu asked for another item");
    FUZZ_CHECK(menu.itemindex() == value, "the current choice is not the item's value");
    const int n = static_cast<int>(menu.array1().size());
    FUZZ_CHECK(static_cast<std::size_t>(n) == parsed.items.size(), "choices lost or added");
    FUZZ_CHECK(menu.rowcount() == (n >= 10 ? 2 : 1), "row count");
    FUZZ_CHECK(menu.colmax() >= 0 && menu.colmax() <= (n + 1) / 2 + 1, "column count");

    const auto g = qvmenu::gridFor(n, menu.colmax(), menu.width(), menu.height(), menu.barheight(),
                                   menu.lrsp(), menu.xsp(), menu.ysp());
    for (int y = 0; y < menu.height(); y += 13)
        for (int x = 0; x < menu.width(); x += 23) {
            const int hit = qvmenu::hitChoice(x, y, n, menu.colmax(), g.xw, g.yh, menu.barheight(),
                                              menu.lrsp(), menu.xsp(), menu.ysp());
            FUZZ_CHECK(hit >= -1 && hit < n, "a press chose a choice the menu does not have");
        }
    if (draw) {
        QImage image(menu.size(), QImage::Format_ARGB32);
        QPainter p(&image);
        menu.redraw1(p);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzApplication();
    // The last byte is the value the unit reports for every item (the current choice), and picks
    // the menu that is drawn.
    const std::uint8_t value = size > 0 ? data[size - 1] : 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    DefinitionFile def;
    def.read(text);
    checkLines(def.normmenuarray());
    checkLines(def.advanmenuarray());
    FUZZ_CHECK(def.hasVersion() || def.version().empty(), "a version without a version line");
    FUZZ_CHECK(def.version().find_first_of("\r\n") == std::string::npos,
               "the version holds a line end");

    static qvmenu* menu = [] {
        auto* m = new qvmenu;
        m->resize(439, 77);
        return m;
    }();
    // Drawing costs more than everything else together: one menu of each input is drawn, the
    // one the last byte picks.
    const std::size_t count = def.normmenuarray().size() + def.advanmenuarray().size();
    const std::size_t drawn = count > 0 ? value % count : 0;
    std::size_t index = 0;
    for (const auto* list : {&def.normmenuarray(), &def.advanmenuarray()})
        for (const std::string& line : *list)
            checkMenu(*menu, line, value, index++ == drawn);

    // The captions the setup file writes: the first line that names an item gives them.
    const SetupCaptions captions(def);
    const std::vector<std::uint8_t> items = captions.items();
    FUZZ_CHECK(std::is_sorted(items.begin(), items.end()) &&
                   std::adjacent_find(items.begin(), items.end()) == items.end(),
               "the captioned items are not ascending and distinct");
    for (std::uint8_t item : items) {
        const std::string caption = captions.itemCaption(item);
        FUZZ_CHECK(caption.find_first_of("\r\n") == std::string::npos,
                   "an item caption holds a line end");
        FUZZ_CHECK(describeItem(captions, item).rfind(std::to_string(item), 0) == 0,
                   "an item described without its number");
    }
    const std::vector<std::uint8_t> saved = setupItems(captions);
    for (int i = 0; i <= 71; ++i)
        FUZZ_CHECK(std::binary_search(saved.begin(), saved.end(), static_cast<std::uint8_t>(i)),
                   "a setup leaves out one of the items 0-71");
    return 0;
}
