// The host's monotonic clock in nanoseconds: arrival and send times of MIDI traffic are on it.
#pragma once

#include <chrono>
#include <cstdint>

namespace monotonic {

// Callable on any thread.
inline std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace monotonic
