// The records the kernel writes into a perf event's ring buffer, read without the buffer itself so
// that the reading can be checked on made-up bytes. Only what the soak's run sampler asks for is
// read: samples that carry their time and nothing else, and the records that say samples are
// missing.
#pragma once

#include <cstdint>
#include <vector>

namespace perfring {

struct Read {
    std::vector<long long> sampleTimes; // in the order written
    // The kernel lost or throttled samples, or a record was damaged: the samples no longer tell
    // the whole of the thread's running time.
    bool gap = false;
};

// Reads the records from tail up to head of a ring of size bytes (a power of two), where tail and
// head are the kernel's running byte counts. A record may wrap past the ring's end.
Read read(const unsigned char* ring, std::uint64_t size, std::uint64_t tail, std::uint64_t head);

} // namespace perfring
