// The monitor's row store as it was before the rows kept a tag and lists showed them through a
// view (src/midiwindow/monitorrows.* at commit 292b0ec), rebuilt here so that a benchmark can
// measure its memory in the same run as today's. Only what the measurement needs: insertion
// at the top with the cap, and the bytes held.
#pragma once

#include "protocol/monitorentry.h"

#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <string>

class LegacyMonitorRows {
public:
    explicit LegacyMonitorRows(std::size_t cap = 1000000) : maxRows(cap == 0 ? 1 : cap) {}

    void insertTop(const monitor::Entry& entry) {
        if (chunks.empty() || chunks.back()->used == rowsPerChunk) {
            if (!chunks.empty()) chunks.back()->packed.shrink_to_fit();
            chunks.push_back(std::make_unique<Chunk>());
        }
        Chunk& c = *chunks.back();
        pack(c.packed, entry);
        c.ends[c.used++] = static_cast<std::uint32_t>(c.packed.size());
        ++count;
        if (count > maxRows) {
            --count;
            if (++firstInChunk == chunks.front()->used && chunks.size() > 1) {
                chunks.pop_front();
                firstInChunk = 0;
            }
        }
    }

    std::size_t size() const { return count; }

    std::size_t bytesHeld() const {
        std::size_t bytes = chunks.size() * sizeof(void*);
        for (const auto& c : chunks)
            bytes += sizeof(Chunk) + c->packed.capacity();
        return bytes;
    }

private:
    static constexpr std::size_t rowsPerChunk = 1024;
    struct Chunk {
        std::string packed;
        std::uint32_t ends[rowsPerChunk];
        std::size_t used = 0;
    };

    static void putLength(std::string& out, std::size_t n) {
        while (n >= 0x80) {
            out += static_cast<char>(0x80 | (n & 0x7F));
            n >>= 7;
        }
        out += static_cast<char>(n);
    }

    static void pack(std::string& out, const monitor::Entry& e) {
        char time[sizeof e.monoNs];
        std::memcpy(time, &e.monoNs, sizeof time);
        out.append(time, sizeof time);
        unsigned char flags = 0;
        if (e.direction == monitor::Direction::out) flags |= 1;
        if (e.whileShown) flags |= 2;
        out += static_cast<char>(flags);
        out += static_cast<char>(e.kind);
        out += static_cast<char>(e.form);
        putLength(out, e.bytes.size());
        out.append(reinterpret_cast<const char*>(e.bytes.data()), e.bytes.size());
        putLength(out, e.note.size());
        out.append(e.note);
    }

    std::deque<std::unique_ptr<Chunk>> chunks;
    std::size_t firstInChunk = 0;
    std::size_t count = 0;
    std::size_t maxRows;
};
