// The soak run's figures.
#include "soakstats.h"

#include <cstddef>

namespace soakstats {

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
        if (g.capped ? i < first : s.seconds < warmUpSeconds) continue;
        t.push_back(s.seconds);
        v.push_back(g.capped ? s.rssBytes : s.rssBytes - s.monitorBytes);
    }
    g.samplesUsed = t.size();
    g.fromSeconds = t.empty() ? 0 : t.front();
    g.bytesPerHour = slopePerHour(t, v);
    return g;
}

} // namespace soakstats
