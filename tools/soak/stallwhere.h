// Where the GUI thread is while the event loop stalls: a thread of its own looks at it through
// /proc when an event posted to it has waited too long and notes the state, system call and
// kernel wait channel it finds, so that a stall in a blocking call tells apart from one on a busy
// CPU or from a wake-up the kernel has not delivered yet. When the thread sleeps on a futex, a
// signal makes it note its own call stack, which names the lock it waits for.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

class StallWhere {
public:
    // Call on the GUI thread; overdueMs is how long an event must wait to count as a stall.
    explicit StallWhere(double overdueMs);
    ~StallWhere();
    StallWhere(const StallWhere&) = delete;
    StallWhere& operator=(const StallWhere&) = delete;

    // An event was posted to the GUI thread at postedNs (CLOCK_MONOTONIC), from any thread.
    void posted(long long postedNs);
    // The GUI thread served it.
    void served();
    // "state syscall wchan" as found while the event posted at postedNs waited, or "" when it
    // was served before a look.
    std::string lookedAt(long long postedNs);

private:
    void watch();
    std::string look() const;
    std::string stackOfGuiThread() const;

    int guiTid;
    std::string taskDir;
    long long overdueNs;
    std::atomic<long long> pendingSince{0}; // 0 while nothing waits
    std::atomic<bool> stop{false};
    std::mutex mutex;
    long long lookedFor = 0; // the postedNs of the last look
    std::string lastLook;
    std::thread watcher;
};
