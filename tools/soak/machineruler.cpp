// The sleepers that tell the machine's hiccups from the panel's stalls.
#include "machineruler.h"

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

namespace {

// Each sleeper asks to sleep this long on every turn.
constexpr long long periodNs = 5'000'000;
// Lateness below this is the scheduler's ordinary slack, not a hiccup.
constexpr long long noticeNs = 1'000'000;
// Spans older than this are dropped: the soak asks only about the last few milliseconds.
constexpr long long keepNs = 5'000'000'000;

} // namespace

// pread at offset 0 rereads the same open file on every wake without seeking. A missing file or a
// failed read gives zeros, so the wait difference becomes 0 and all lateness counts.
SchedStat readSchedstat(int fd) {
    char buf[128];
    const ssize_t n = fd >= 0 ? pread(fd, buf, sizeof buf - 1, 0) : -1;
    if (n <= 0) return {};
    buf[n] = '\0';
    char* end = nullptr;
    SchedStat s;
    s.runNs = std::strtoll(buf, &end, 10);
    s.waitNs = std::strtoll(end, nullptr, 10);
    return s;
}

long long MachineRuler::nowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

MachineRuler::MachineRuler() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // When the affinity cannot be read, there is one sleeper, passed -1, and it is never pinned.
    if (sched_getaffinity(0, sizeof set, &set) != 0) {
        threads.emplace_back([this] { sleep(-1); });
        return;
    }
    // There is one sleeper per CPU this process may run on, each pinned to its own CPU.
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set)) threads.emplace_back([this, cpu] { sleep(cpu); });
}

MachineRuler::~MachineRuler() {
    // Sleepers check stop only when they wake, so the joins take up to about one period.
    stop = true;
    for (std::thread& t : threads)
        t.join();
}

void MachineRuler::sleep(int cpu) {
    if (cpu >= 0) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        pthread_setaffinity_np(pthread_self(), sizeof one, &one);
    }
    const int fd = open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
    const timespec period{0, periodNs};
    long long before = nowNs(), waitedBefore = readSchedstat(fd).waitNs;
    while (!stop) {
        nanosleep(&period, nullptr);
        const long long after = nowNs(), waitedAfter = readSchedstat(fd).waitNs;
        // Time spent waiting for the CPU is contention, which the soak counts apart.
        const long long late = after - before - periodNs - (waitedAfter - waitedBefore);
        if (late > noticeNs) note({after - late, after});
        before = after;
        waitedBefore = waitedAfter;
    }
    if (fd >= 0) close(fd);
}

void MachineRuler::note(const soakstats::Span& late) {
    const long long length = late.toNs - late.fromNs;
    for (std::atomic<long long>* worst : {&intervalWorstNs, &runWorstNs}) {
        long long seen = worst->load();
        // On failure, compare_exchange_weak reloads seen. The loop ends once the stored worst is
        // at least length.
        while (length > seen && !worst->compare_exchange_weak(seen, length)) {
        }
    }
    const std::lock_guard<std::mutex> lock(mutex);
    recent.push_back(late);
    // The pruning is measured from the newest span: spans that ended more than 5 s before it are
    // dropped.
    while (!recent.empty() && recent.front().toNs < late.toNs - keepNs)
        recent.pop_front();
}

long long MachineRuler::lateWithinNs(long long fromNs, long long toNs) {
    std::vector<soakstats::Span> spans;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        // The spans are copied under the lock, so coveredNs runs without holding up the sleepers.
        spans.assign(recent.begin(), recent.end());
    }
    return soakstats::coveredNs(std::move(spans), fromNs, toNs);
}

double MachineRuler::takeWorstMs() {
    // The exchange resets the interval's worst to zero. runWorstNs is never reset.
    return static_cast<double>(intervalWorstNs.exchange(0)) / 1e6;
}

double MachineRuler::worstMs() const {
    return static_cast<double>(runWorstNs.load()) / 1e6;
}
