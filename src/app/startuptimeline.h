// Marks on the way from the program's start to its first window and past it, for finding what
// delays the first window. Printed to standard error only when RX9_STARTUP_TIMELINE is set.
#pragma once

class QWidget;

namespace startup {

// Prints "startup <ms> <what>": milliseconds on the monotonic clock since the value
// RX9_STARTUP_TIMELINE holds (in nanoseconds, as a benchmark that starts the program sets it),
// or since the first mark when it holds no number. Does nothing when the variable is not set.
void mark(const char* what);
bool enabled();

// Marks the first expose and the first paint of a window, when the timeline is enabled; called
// once the window is shown (its native window exists then).
void watchFirstFrame(QWidget& window, const char* name);

} // namespace startup
