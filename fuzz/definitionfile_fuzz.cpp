// The configuration-definition file as a user may have edited it, as the configuration window uses
// it: every menu line put into a drawn menu. What the readers make of the file is checked,
// without widgets and far faster, by the definitionfile_core target.
#include "fuzzcheck.h"
#include "qtapp.h"

#include "files/definitionfile.h"
#include "controls/qvmenu.h"
#include "utils/menuline.h"

#include <QImage>
#include <QPainter>

#include <string>

namespace {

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
    return 0;
}
