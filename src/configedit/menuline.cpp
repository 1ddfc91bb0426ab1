// One menu as a line of the configuration-definition file describes it.
#include "configedit/menuline.h"

#include "utils/qvsr.h"

namespace {

// Strips spaces only, not tabs, from both ends; a string of nothing but spaces becomes empty.
std::string trimBlanks(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Leading spaces are skipped before the number is read, so an empty or all-space field gives 0.
std::int32_t number(const std::string& field) {
    const auto first = field.find_first_not_of(' ');
    return first == std::string::npos ? 0 : qvsr::leadingNumber(field.substr(first));
}

} // namespace

// Each splittab call takes one field off the front of line; the third field is read and dropped.
MenuLine MenuLine::parse(std::string line) {
    MenuLine m;
    m.offset = number(qvsr::splittab(line));
    m.caption = qvsr::splittab(line);
    qvsr::splittab(line);
    while (!line.empty()) {
        const auto tab = line.find('\t');
        if (tab == std::string::npos) {
            // The last field has no tab after it, so it is kept with its blanks.
            m.items.push_back(std::move(line));
            line.clear();
        } else {
            m.items.push_back(trimBlanks(line.substr(0, tab)));
            line = trimBlanks(line.substr(tab + 1));
        }
    }
    const auto n = static_cast<std::int32_t>(m.items.size());
    // Ten or more items go on two rows, for example 10 items: colmax = 9 / 2 + 9 % 2 + 1 = 6.
    if (n >= 10) {
        m.rowcount = 2;
        m.colmax = (n - 1) / 2 + (n - 1) % 2 + 1;
    }
    return m;
}
