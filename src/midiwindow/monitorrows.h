// The entries of one monitor list: newest first, O(1) insertion at the top, compact storage (each
// entry packed into a chunk's byte block, its text built only when asked for), and a cap that
// drops the oldest entries so a panel left running for days cannot exhaust memory.
#pragma once

#include "protocol/monitorentry.h"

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

    // Inserts the entry as row 0; when the list is full the oldest row goes.
    void insertTop(const monitor::Entry& entry);
    void clear();

    std::size_t size() const { return count; }
    // A number for the row at index that stays the same while newer rows arrive on top.
    std::uint64_t rowId(std::size_t index) const { return inserted - 1 - index; }
    std::size_t cap() const { return maxRows; }
    // Row 0 is the newest; an index past the list throws std::out_of_range.
    monitor::Entry entry(std::size_t index) const;
    // The row's text as the list shows and saves it.
    std::string text(std::size_t index) const;
    // Appends the row's text to out.
    void appendText(std::string& out, std::size_t index) const;

    // Heap bytes the rows hold, entries and bookkeeping together.
    std::size_t bytesHeld() const;

private:
    // Rows are kept oldest first in chunks of a fixed number of rows: one byte block and the
    // end offset of each row. Appending and dropping the oldest touch only the chunk ends.
    static constexpr std::size_t rowsPerChunk = 1024;
    struct Chunk {
        std::string packed;
        std::uint32_t ends[rowsPerChunk];
        std::size_t used = 0;
    };

    std::string_view oldestFirst(std::size_t k) const;
    std::string_view packedRow(std::size_t index) const;

    std::deque<std::unique_ptr<Chunk>> chunks;
    std::size_t firstInChunk = 0; // rows of chunks.front() already dropped
    std::size_t count = 0;
    std::uint64_t inserted = 0;
    std::size_t maxRows;
};
