// The GUI thread's running time as the kernel's CPU clock sees it. A perf event samples the thread
// once for every millisecond it runs, in user code or in the kernel, and stamps each sample on
// CLOCK_MONOTONIC. The thread's schedstat counts a thread as on a CPU from the moment it is
// scheduled in; on a virtual machine whose host holds the processor back, that time goes on while
// none of the thread's code runs. The clock's interrupts cannot fire then, so the samples miss
// it: one sample arrives when the processor comes back.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

class RunSampler {
public:
    static constexpr long long periodNs = 1'000'000;

    // Opens the event on thread tid; when the machine does not allow it, active() is false and
    // why() says why.
    explicit RunSampler(int tid);
    ~RunSampler();
    RunSampler(const RunSampler&) = delete;
    RunSampler& operator=(const RunSampler&) = delete;

    bool active() const { return fd >= 0 && !gap; }
    const std::string& why() const { return reason; }
    // The samples stamped within [fromNs, toNs) on CLOCK_MONOTONIC. Reads the new records first;
    // call it from one thread only. -1 once the kernel has dropped or throttled samples, after
    // which they cannot vouch for the thread's running time.
    int samplesWithin(long long fromNs, long long toNs);
    // Every sample since the event was opened, the new records read first.
    long long samplesSoFar();

private:
    void drain();

    int fd = -1;
    void* map = nullptr;
    std::size_t mapBytes = 0;
    std::uint64_t dataOffset = 0, dataSize = 0; // where the ring lies in the map
    bool gap = false;
    long long total = 0;
    std::string reason;
    std::deque<long long> times; // the last few seconds' samples, oldest first
};
