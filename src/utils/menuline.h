// One menu as a line of the configuration-definition file describes it: the one reader of such
// lines, used by the drawn menu and by the unit setup file's captions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct MenuLine {
    // Field 1: the configuration item the menu shows and sets (only its low eight bits count).
    std::int32_t offset = 0;
    // Field 2: the menu's title.
    std::string caption;
    // Fields 4 on: the item at position k stands for the value k.
    std::vector<std::string> items;

    std::uint8_t item() const { return static_cast<std::uint8_t>(offset & 0xFF); }

    // line: number <tab> caption <tab> number (unused) <tab> item 0 <tab> item 1 ...
    // A numeric field skips its leading blanks and reads as 0 when no number follows them.
    static MenuLine parse(std::string line);

    // The items of a tab-separated list. Each item followed by a tab, and everything after a tab,
    // loses its surrounding blanks (only 0x20: a tab is a separator, so two adjacent tabs give an
    // empty item that keeps its value position).
    static std::vector<std::string> splitItems(std::string list);
};
