// The GUI thread's time inside its event loop's poll(). The loop runs on GLib's main context; a
// poll function of ours, set on that context, notes when each call begins and ends. Time in
// poll() is the thread waiting for work and the kernel bringing it back once there is some, none
// of it the panel's.
#pragma once

#include "soakstats.h"

#include <mutex>

class PollWatch {
public:
    // Sets the hook on the main context; false when the event loop does not run on GLib (Qt
    // built without it, or QT_NO_GLIB set), and then mark() stays at zero. Call it once, on the
    // GUI thread.
    static bool install();
    // Any thread.
    static soakstats::PollMark mark();

private:
    static int poll(void* fds, unsigned count, int timeout);
    static inline std::mutex lock;
    static inline soakstats::PollMark now;
    static inline int (*glibPoll)(void*, unsigned, int) = nullptr;
};
