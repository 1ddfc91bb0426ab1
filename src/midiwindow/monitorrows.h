// The entries of one monitor list: newest first, O(1) insertion at the top, compact storage (each
// entry packed into a chunk's byte block, or into a block of its own when it is large, its text
// built only when asked for), and a cap that drops the oldest entries so a panel left running for
// days cannot exhaust memory. Each row also keeps a tag (kind and direction) apart, so filters
// read one byte a row.
#pragma once

#include "protocol/monitorentry.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class MonitorRows {
public:
    static constexpr std::size_t defaultCap = 1000000;

    // A row's kind and direction in one byte: the kind in the low four bits, outTag for out.
    using Tag = std::uint8_t;
    static constexpr Tag outTag = 0x10;
    static constexpr int tagCount = 0x20;
    static Tag tagOf(monitor::Kind k, monitor::Direction d) {
        return static_cast<Tag>(static_cast<unsigned>(k) |
                                (d == monitor::Direction::out ? outTag : 0));
    }
    static monitor::Kind kindOfTag(Tag t) { return static_cast<monitor::Kind>(t & 0x0F); }

    // A row read in place: valid until the next insertion or clear.
    struct Row {
        std::int64_t monoNs;
        monitor::Direction direction;
        monitor::Kind kind;
        monitor::Form form;
        bool whileShown;
        std::span<const std::uint8_t> bytes;
        std::string_view note;
        // Everything but the time: two rows with the same identity are the same message.
        std::string_view identity;
    };

    explicit MonitorRows(std::size_t cap = defaultCap);

    // Inserts the entry as row 0; when the list is full the oldest row goes, and its tag is
    // returned.
    std::optional<Tag> insertTop(const monitor::Entry& entry);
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

    // Rows by their id: the ids held run from oldestId() to nextId() - 1.
    std::uint64_t oldestId() const { return inserted - count; }
    std::uint64_t nextId() const { return inserted; }
    bool holds(std::uint64_t id) const { return id >= oldestId() && id < inserted; }
    // An id outside the list throws std::out_of_range.
    std::size_t indexOf(std::uint64_t id) const;
    Tag tag(std::uint64_t id) const;
    Row row(std::uint64_t id) const;
    monitor::Entry entryById(std::uint64_t id) const;

    // Calls f(id, tag) for the ids from `from` down to `to` (both held, from >= to), newest
    // first, as long as f returns true; returns the last id visited.
    template <class F> std::uint64_t eachTagDown(std::uint64_t from, std::uint64_t to, F&& f) const;

    // Heap bytes the rows hold, entries and bookkeeping together.
    std::size_t bytesHeld() const;

private:
    // Rows are kept oldest first in chunks of a fixed number of rows: one byte block, the end
    // offset and the tag of each row. Appending and dropping the oldest touch only the chunk
    // ends.
    static constexpr std::size_t rowsPerChunk = 1024;
    // An entry whose bytes and note come to more than this gets a block of its own, exactly its
    // size, its place in the chunk's block holding only its time and which block: appended to
    // the chunk's block it would make that grow, and be copied, by megabytes at a time.
    static constexpr std::size_t largeEntry = 1024;
    struct Chunk {
        std::string packed;
        std::uint32_t ends[rowsPerChunk];
        Tag tags[rowsPerChunk];
        std::size_t used = 0;
        // The large entries of the chunk's rows, each packed as the others are, without time.
        std::vector<std::string> large;
    };

    // Where the row of an id lies: its chunk and its place there.
    struct Place {
        const Chunk* chunk;
        std::size_t i;
    };
    Place place(std::uint64_t id) const;
    std::string_view packedAt(Place p) const;
    Row rowAt(Place p) const;

    std::deque<std::unique_ptr<Chunk>> chunks;
    std::size_t firstInChunk = 0; // rows of chunks.front() already dropped
    std::size_t count = 0;
    std::uint64_t inserted = 0;
    std::size_t maxRows;
};

template <class F>
std::uint64_t MonitorRows::eachTagDown(std::uint64_t from, std::uint64_t to, F&& f) const {
    std::size_t at = firstInChunk + static_cast<std::size_t>(from - oldestId());
    std::uint64_t id = from;
    while (true) {
        const Chunk& c = *chunks[at / rowsPerChunk];
        std::size_t i = at % rowsPerChunk;
        // The rows of this chunk down to its first or to `to`, whichever comes first.
        const std::size_t stop = id - to < i ? i - static_cast<std::size_t>(id - to) : 0;
        while (true) {
            if (!f(id, c.tags[i])) return id;
            if (i == stop) break;
            --i;
            --id;
        }
        if (id == to) return id;
        at -= at % rowsPerChunk + 1;
        --id;
    }
}
