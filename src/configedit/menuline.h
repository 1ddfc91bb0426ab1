// One menu as a line of the configuration-definition file describes it.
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
    // 1 for up to nine items, 2 for ten or more.
    std::int32_t rowcount = 1;
    // Cells per row when two rows are needed; 0 for one row.
    std::int32_t colmax = 0;

    std::uint8_t item() const { return static_cast<std::uint8_t>(offset & 0xFF); }

    // line: number <tab> caption <tab> number (unused) <tab> item 0 <tab> item 1 ...
    // Fields followed by a tab lose their surrounding blanks; a numeric field that does not
    // start with a number (after blanks) reads as 0.
    static MenuLine parse(std::string line);
};
