/*
 * Opens a software CPU-clock perf event on one thread, maps its ring, and drains the ring into a
 * deque of sample times that samplesWithin searches. Each drain hands the records between tail and
 * head to perfring::read, then gives the space back to the kernel by moving data_tail to head. A
 * gap found by any drain stops the sampler for good: active() turns false, samplesWithin returns
 * -1 and samplesSoFar stops reading.
 */
#include "runsampler.h"

#include "perfring.h"

#include <linux/perf_event.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// 64 pages hold thousands of samples; the ring is read every few milliseconds.
constexpr std::size_t ringPages = 64;
// Samples more than five seconds older than the newest are dropped, so a longer wait cannot be
// counted whole.
constexpr long long keepNs = 5'000'000'000;

} // namespace

RunSampler::RunSampler(int tid) {
    perf_event_attr attr{};
    attr.size = sizeof attr;
    attr.type = PERF_TYPE_SOFTWARE;
    attr.config = PERF_COUNT_SW_CPU_CLOCK;
    // With the CPU clock the period counts nanoseconds of the thread's CPU time, so this gives one
    // sample a millisecond run.
    attr.sample_period = periodNs;
    attr.sample_type = PERF_SAMPLE_TIME;
    attr.use_clockid = 1;
    attr.clockid = CLOCK_MONOTONIC;
    attr.exclude_hv = 1;
    // Kernel time counts: a system call the panel makes is its time. Without it the samples
    // would miss that time too, so the sampler is not used at all then.
    attr.exclude_kernel = 0;
    // A cpu of -1 follows the thread onto any CPU, and the close-on-exec flag keeps the descriptor
    // out of child processes.
    fd = static_cast<int>(syscall(SYS_perf_event_open, &attr, tid, -1, -1,
                                  static_cast<unsigned long>(PERF_FLAG_FD_CLOEXEC)));
    if (fd < 0) {
        reason = std::string("perf_event_open: ") + std::strerror(errno) +
                 " (see /proc/sys/kernel/perf_event_paranoid)";
        return;
    }
    const long page = sysconf(_SC_PAGESIZE);
    // The map is one page more than the ring, because the first page is the perf_event_mmap_page
    // header.
    mapBytes = static_cast<std::size_t>(page) * (ringPages + 1);
    map = mmap(nullptr, mapBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED) {
        reason = std::string("mmap of the perf ring: ") + std::strerror(errno);
        map = nullptr;
        close(fd);
        fd = -1;
        return;
    }
    const auto* meta = static_cast<const perf_event_mmap_page*>(map);
    // When the header gives zero for these, the ring is taken to start after the first page and
    // fill the rest of the map.
    dataOffset = meta->data_offset ? meta->data_offset : static_cast<std::uint64_t>(page);
    dataSize = meta->data_size ? meta->data_size : static_cast<std::uint64_t>(page) * ringPages;
}

RunSampler::~RunSampler() {
    if (map) munmap(map, mapBytes);
    if (fd >= 0) close(fd);
}

void RunSampler::drain() {
    auto* meta = static_cast<perf_event_mmap_page*>(map);
    // The acquire load makes the records written before head visible before they are read.
    const std::uint64_t head = __atomic_load_n(&meta->data_head, __ATOMIC_ACQUIRE);
    const std::uint64_t tail = meta->data_tail;
    const perfring::Read r =
        perfring::read(static_cast<const unsigned char*>(map) + dataOffset, dataSize, tail, head);
    // The release store hands the space back only after the walk. Tail moves to head even when a
    // gap cut the walk short, so the same bytes are never walked again.
    __atomic_store_n(&meta->data_tail, head, __ATOMIC_RELEASE);
    if (r.gap) {
        gap = true;
        reason = "the kernel dropped or throttled samples";
    }
    total += static_cast<long long>(r.sampleTimes.size());
    times.insert(times.end(), r.sampleTimes.begin(), r.sampleTimes.end());
    // The trim takes the oldest time to be at the front, as lower_bound below does.
    if (!times.empty())
        while (times.front() < times.back() - keepNs)
            times.pop_front();
}

long long RunSampler::samplesSoFar() {
    // After a gap the count stays at what was read before it.
    if (fd >= 0 && !gap) drain();
    return total;
}

int RunSampler::samplesWithin(long long fromNs, long long toNs) {
    if (!active()) return -1;
    drain();
    // The drain just done may itself be the one that found the gap.
    if (gap) return -1;
    // With times 1, 2, 3 and 5, the span [2, 5) counts 2 and 3, which gives 2.
    const auto from = std::lower_bound(times.begin(), times.end(), fromNs);
    const auto to = std::lower_bound(from, times.end(), toNs);
    return static_cast<int>(to - from);
}
