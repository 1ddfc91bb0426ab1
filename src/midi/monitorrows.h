// The rows of one monitor list: newest first, O(1) insertion at the top, compact storage, and a
// cap that drops the oldest rows so a panel left running for days cannot exhaust memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

class MonitorRows {
public:
    static constexpr std::size_t defaultCap = 1000000;

    explicit MonitorRows(std::size_t cap = defaultCap);

    // Inserts text as row 0; when the list is full the oldest row goes.
    void insertTop(std::string_view text);
    void clear();

    std::size_t size() const { return count; }
    // A number for the row at index that stays the same while newer rows arrive on top.
    std::uint64_t rowId(std::size_t index) const { return inserted - 1 - index; }
    std::size_t cap() const { return maxRows; }
    // Row 0 is the newest. The view stays valid until the next insertTop or clear.
    std::string_view row(std::size_t index) const;

    // Heap bytes the rows hold, text and bookkeeping together.
    std::size_t bytesHeld() const;

private:
    // Rows are kept oldest first in chunks of a fixed number of rows: one text block and the
    // end offset of each row. Appending and dropping the oldest touch only the chunk ends.
    static constexpr std::size_t rowsPerChunk = 1024;
    struct Chunk {
        std::string text;
        std::uint32_t ends[rowsPerChunk];
        std::size_t used = 0;
    };

    std::string_view oldestFirst(std::size_t k) const;

    std::deque<std::unique_ptr<Chunk>> chunks;
    std::size_t firstInChunk = 0; // rows of chunks.front() already dropped
    std::size_t count = 0;
    std::uint64_t inserted = 0;
    std::size_t maxRows;
};
