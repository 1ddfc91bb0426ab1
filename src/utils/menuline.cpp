// The reader of the definition file's menu lines.
#include "utils/menuline.h"

#include "utils/qvsr.h"

namespace {

// Trims only spaces, never tabs, from both ends; a string of nothing but spaces gives an empty
// string.
std::string withoutBlanks(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

} // namespace

MenuLine MenuLine::parse(std::string line) {
    MenuLine m;
    std::string number = qvsr::splittab(line);
    // Leading blanks are removed first because leadingNumber reads a sign or digits only at
    // position 0, so " 12" would otherwise read as 0.
    number.erase(0, number.find_first_not_of(' '));
    m.offset = qvsr::leadingNumber(number);
    m.caption = qvsr::splittab(line);
    qvsr::splittab(line); // a number the menu does not use
    m.items = splitItems(std::move(line));
    return m;
}

std::vector<std::string> MenuLine::splitItems(std::string list) {
    std::vector<std::string> items;
    while (!list.empty()) {
        // The last item has no tab after it and is kept as it stands, with its blanks.
        if (list.find('\t') == std::string::npos) {
            items.push_back(std::move(list));
            break;
        }
        items.push_back(qvsr::splittab(list));
        // A tab at the end, or one followed only by blanks, leaves the list empty, so no trailing
        // empty item is added.
        list = withoutBlanks(list);
    }
    return items;
}
