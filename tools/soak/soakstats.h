// The soak run's figures: memory growth per hour from the samples, and the verdict on the goals.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soakstats {

struct Sample {
    double seconds = 0;
    double rssBytes = 0;
    // Heap bytes the monitor's rows hold; they grow until the lists reach their caps.
    double monitorBytes = 0;
    bool monitorCapped = false;
};

// The least-squares slope of value over seconds, in units per hour; 0 for fewer than two points.
double slopePerHour(const std::vector<double>& seconds, const std::vector<double>& values);

struct Growth {
    double bytesPerHour = 0;
    std::size_t samplesUsed = 0;
    double fromSeconds = 0;
    // True when the monitor had reached its caps and resident memory is taken as it stands;
    // otherwise the rows' own bytes are taken off, which is the memory once capped.
    bool capped = false;
};

// Growth after warmUpSeconds: over the samples from the first one with the monitor capped when
// there is one, else over every sample with the monitor's row bytes taken off resident memory.
Growth memoryGrowth(const std::vector<Sample>& samples, double warmUpSeconds);

// A stretch of time in nanoseconds, from inclusive to exclusive.
struct Span {
    long long fromNs = 0;
    long long toNs = 0;
};

// How much of [fromNs, toNs) at least one of the spans covers, in nanoseconds; spans may overlap
// one another and come in any order.
long long coveredNs(std::vector<Span> spans, long long fromNs, long long toNs);

// What a thread's time inside poll() adds up to at one moment: the total of its finished calls
// and, while it is in one, when that call began (0 when it is not in one).
struct PollMark {
    long long totalNs = 0;
    long long sinceNs = 0;
};

// How long the thread was inside poll() between two marks taken at fromNs and toNs.
long long inPollNs(const PollMark& from, long long fromNs, const PollMark& to, long long toNs);

// Of a thread's CPU time within a wait, the part in which it was not seen running: cpuNs less the
// samples' worth of time, one period more for where the wait cuts the samples off. 0 when the
// samples are not known (a negative count).
long long notSeenRunningNs(long long cpuNs, int samples, long long periodNs);

} // namespace soakstats
