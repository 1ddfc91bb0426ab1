// Where the GUI thread is while the event loop stalls: a thread of its own looks at it through
// /proc when its watchdog is overdue and tallies the state, system call and kernel wait channel
// it finds, so that a stall in a blocking call tells apart from one on a busy CPU.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

class StallWhere {
public:
    // Call on the GUI thread; overdueMs is how late a tick must be to count as a stall.
    explicit StallWhere(double overdueMs);
    ~StallWhere();
    StallWhere(const StallWhere&) = delete;
    StallWhere& operator=(const StallWhere&) = delete;

    // The GUI thread's watchdog ran now, and expects to run again within periodMs.
    void ticked();
    // "state syscall wchan" and how many stalls found the thread there, most first.
    std::multimap<int, std::string, std::greater<int>> tally();

private:
    void watch();
    std::string look() const;

    std::string taskDir;
    long long overdueNs;
    std::atomic<long long> lastTick{0};
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::map<std::string, int> seen;
    std::thread watcher;
};
