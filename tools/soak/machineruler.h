// The machine's own hiccups, apart from the panel: a sleeper thread pinned to each CPU wakes every
// 5 ms and notes when it woke late for a reason other than waiting for its CPU. A virtual machine
// whose processor is held back by its host shows such hiccups in every process at once; the soak
// takes them off the panel's stalls and reports them on their own.
#pragma once

#include "soakstats.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

// A thread's time on a CPU and its time waiting for one while ready to run, in nanoseconds, read
// from its open /proc/.../schedstat file; zeros when it cannot be read.
struct SchedStat {
    long long runNs = 0;
    long long waitNs = 0;
};
SchedStat readSchedstat(int fd);

class MachineRuler {
public:
    MachineRuler();
    ~MachineRuler();
    MachineRuler(const MachineRuler&) = delete;
    MachineRuler& operator=(const MachineRuler&) = delete;

    // CLOCK_MONOTONIC in nanoseconds, the clock of every span here.
    static long long nowNs();
    // How much of [fromNs, toNs) a sleeper was late in, in nanoseconds.
    long long lateWithinNs(long long fromNs, long long toNs);
    // The longest lateness since the last call, in milliseconds.
    double takeWorstMs();
    // The longest lateness over the whole run, in milliseconds.
    double worstMs() const;
    std::size_t sleepers() const { return threads.size(); }

private:
    void sleep(int cpu);
    void note(const soakstats::Span& late);

    std::mutex mutex;
    std::deque<soakstats::Span> recent; // the last few seconds' late spans, oldest first
    std::atomic<long long> intervalWorstNs{0};
    std::atomic<long long> runWorstNs{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
};
