// Chunked, capped storage of monitor rows.
#include "midi/monitorrows.h"

#include <stdexcept>

// A cap of 0 becomes 1, so the list always holds the newest row.
MonitorRows::MonitorRows(std::size_t cap) : maxRows(cap == 0 ? 1 : cap) {}

void MonitorRows::insertTop(std::string_view text) {
    if (chunks.empty() || chunks.back()->used == rowsPerChunk) {
        // The finished chunk gets no more text, so its spare capacity is released.
        if (!chunks.empty()) chunks.back()->text.shrink_to_fit();
        chunks.push_back(std::make_unique<Chunk>());
    }
    Chunk& c = *chunks.back();
    c.text.append(text);
    c.ends[c.used++] = static_cast<std::uint32_t>(c.text.size());
    ++count;
    ++inserted;
    if (count > maxRows) {
        --count;
        // Dropping the oldest only advances firstInChunk; a fully dropped front chunk is freed
        // unless it is the last chunk.
        if (++firstInChunk == chunks.front()->used && chunks.size() > 1) {
            chunks.pop_front();
            firstInChunk = 0;
        }
    }
}

void MonitorRows::clear() {
    chunks.clear();
    firstInChunk = 0;
    count = 0;
}

std::string_view MonitorRows::oldestFirst(std::size_t k) const {
    // Counted from the front chunk's first row: firstInChunk 1000 and k 30 give chunk 1, row 6.
    const std::size_t at = firstInChunk + k;
    const Chunk& c = *chunks[at / rowsPerChunk];
    const std::size_t i = at % rowsPerChunk;
    const std::size_t begin = i == 0 ? 0 : c.ends[i - 1];
    return std::string_view(c.text).substr(begin, c.ends[i] - begin);
}

std::string_view MonitorRows::row(std::size_t index) const {
    if (index >= count) throw std::out_of_range("monitor row outside the list");
    // Newest-first index turned oldest first: with 5 rows, row 0 is k 4.
    return oldestFirst(count - 1 - index);
}

std::size_t MonitorRows::bytesHeld() const {
    std::size_t bytes = chunks.size() * sizeof(void*);
    for (const auto& c : chunks)
        bytes += sizeof(Chunk) + c->text.capacity();
    return bytes;
}
