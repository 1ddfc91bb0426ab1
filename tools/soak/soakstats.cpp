// The soak run's figures.
#include "soakstats.h"

#include <algorithm>
#include <cstddef>

namespace soakstats {

// Least squares: the slope is the sum of centred products over the sum of squared centred times,
// per second and then times 3600. Values 0 and 10 at 0 s and 36 s give sxy 180 and sxx 648, so
// 0.2778 a second and 1000 an hour. When all the times are equal, sxx is zero and the slope is 0.
double slopePerHour(const std::vector<double>& seconds, const std::vector<double>& values) {
    const std::size_t n = seconds.size();
    if (n < 2 || values.size() != n) return 0;
    double mx = 0, my = 0;
    for (std::size_t i = 0; i < n; ++i) {
        mx += seconds[i];
        my += values[i];
    }
    mx /= static_cast<double>(n);
    my /= static_cast<double>(n);
    double sxy = 0, sxx = 0;
    for (std::size_t i = 0; i < n; ++i) {
        sxy += (seconds[i] - mx) * (values[i] - my);
        sxx += (seconds[i] - mx) * (seconds[i] - mx);
    }
    return sxx > 0 ? sxy / sxx * 3600.0 : 0;
}

Growth memoryGrowth(const std::vector<Sample>& samples, double warmUpSeconds) {
    Growth g;
    // first starts past the end, so when no sample is capped after warm-up no index is left out by
    // it.
    std::size_t first = samples.size();
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (samples[i].monitorCapped && samples[i].seconds >= warmUpSeconds) {
            first = i;
            g.capped = true;
            break;
        }
    std::vector<double> t, v;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const Sample& s = samples[i];
        // Once capped, the samples from the first capped one after warm-up are taken whole;
        // otherwise every sample after warm-up is taken, less the monitor's bytes.
        if (g.capped ? i < first : s.seconds < warmUpSeconds) continue;
        t.push_back(s.seconds);
        v.push_back(g.capped ? s.rssBytes : s.rssBytes - s.monitorBytes);
    }
    g.samplesUsed = t.size();
    g.fromSeconds = t.empty() ? 0 : t.front();
    g.bytesPerHour = slopePerHour(t, v);
    return g;
}

// The spans come by value, so clipping and sorting leave the caller's list alone. After sorting,
// each span adds only the part past the furthest end reached so far. In a window [0, 10), the
// spans [2, 5) and [4, 8) add 3 and then 3, which gives 6.
long long coveredNs(std::vector<Span> spans, long long fromNs, long long toNs) {
    for (Span& s : spans) {
        s.fromNs = std::max(s.fromNs, fromNs);
        s.toNs = std::min(s.toNs, toNs);
    }
    std::sort(spans.begin(), spans.end(),
              [](const Span& a, const Span& b) { return a.fromNs < b.fromNs; });
    long long covered = 0, reached = fromNs;
    for (const Span& s : spans) {
        // A span clipped out of the window, or empty to begin with, ends at or before its start.
        if (s.toNs <= s.fromNs) continue;
        const long long start = std::max(s.fromNs, reached);
        if (s.toNs > start) {
            covered += s.toNs - start;
            reached = s.toNs;
        }
    }
    return covered;
}

// Takes the difference of the finished calls' totals, then corrects for a call running at either
// end. With a from mark of total 100 and a call running since 50 at fromNs 80, and a to mark of
// total 300 with no call running, the result is 200 less 30, or 170.
long long inPollNs(const PollMark& from, long long fromNs, const PollMark& to, long long toNs) {
    if (toNs <= fromNs) return 0;
    long long in = to.totalNs - from.totalNs;
    if (from.sinceNs != 0) in -= fromNs - from.sinceNs; // the call's part before fromNs
    if (to.sinceNs != 0) in += toNs - to.sinceNs;       // the call still going at toNs
    // The clamp keeps the result between zero and the window's length.
    return std::clamp(in, 0LL, toNs - fromNs);
}

long long notSeenRunningNs(long long cpuNs, int samples, long long periodNs) {
    // A negative count is the sampler's -1: nothing is known, so nothing is reported as unseen.
    if (samples < 0) return 0;
    // 5 ms of CPU time with 2 samples of 1 ms each leaves 5 less 3, or 2 ms not seen.
    return std::max(0LL, cpuNs - (static_cast<long long>(samples) + 1) * periodNs);
}

} // namespace soakstats
