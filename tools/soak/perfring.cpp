/*
 * Walks the perf records between tail and head of a ring that wraps, and copies each header out
 * byte by byte so that a record split at the ring's end reads whole. Sample records give up their
 * time. Lost records, throttle records and samples too short to hold a time set gap and the walk
 * goes on. A damaged header sets gap and ends the walk.
 */
#include "perfring.h"

#include <linux/perf_event.h>

namespace perfring {

namespace {

void copyOut(const unsigned char* ring, std::uint64_t size, std::uint64_t at, void* to,
             std::size_t n) {
    auto* out = static_cast<unsigned char*>(to);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = ring[(at + i) & (size - 1)];
}

} // namespace

Read read(const unsigned char* ring, std::uint64_t size, std::uint64_t tail, std::uint64_t head) {
    Read r;
    // A ring whose size is not a power of two cannot be walked, and neither can a head behind tail
    // or more than a whole ring ahead of it.
    if (size == 0 || (size & (size - 1)) != 0 || head < tail || head - tail > size) {
        r.gap = true;
        return r;
    }
    while (tail < head) {
        perf_event_header h{};
        if (head - tail < sizeof h) {
            r.gap = true;
            break;
        }
        copyOut(ring, size, tail, &h, sizeof h);
        // A record shorter than its header would never move tail forward, and one longer than what
        // is left would run past head.
        if (h.size < sizeof h || h.size > head - tail) {
            r.gap = true;
            break;
        }
        // With PERF_SAMPLE_TIME as the only sample field, the time comes right after the header.
        if (h.type == PERF_RECORD_SAMPLE && h.size >= sizeof h + sizeof(std::uint64_t)) {
            std::uint64_t time = 0;
            copyOut(ring, size, tail + sizeof h, &time, sizeof time);
            r.sampleTimes.push_back(static_cast<long long>(time));
        } else if (h.type == PERF_RECORD_SAMPLE || h.type == PERF_RECORD_LOST ||
                   h.type == PERF_RECORD_THROTTLE) {
            r.gap = true;
        }
        tail += h.size;
    }
    return r;
}

} // namespace perfring
