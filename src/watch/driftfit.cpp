// The time code's clock against the host's, by least squares over stretches sharing a slope.
#include "watch/driftfit.h"

namespace watch {

namespace {

// The least span in seconds, the unit in which x and the span sums are kept.
constexpr double minSpanSeconds = static_cast<double>(DriftFit::minSpanNs) / 1e9;

} // namespace

void DriftFit::Running::add(double x, double d) {
    // The first sample of a stretch sets where its span starts.
    if (n == 0) first = x;
    last = x;
    ++n;
    // Welford's update: dx is taken against the old mean and multiplied by the distance from the
    // new mean, which adds the centred cross sums without subtracting large totals.
    const double dx = x - mx;
    mx += dx / static_cast<double>(n);
    md += (d - md) / static_cast<double>(n);
    cxx += dx * (x - mx);
    cxd += dx * (d - md);
}

void DriftFit::WindowSums::add(const Sample& s, int sign) {
    // Taken relative to the stretch's first sample so that the squared sums stay small.
    const double x = s.x - refX;
    const double d = s.d - refD;
    n += sign;
    sx += sign * x;
    sd += sign * d;
    sxx += sign * x * x;
    sxd += sign * x * d;
}

DriftFit::DriftFit(std::int64_t windowNs) : window(windowNs) {
    ring.resize(windowCapacity);
}

void DriftFit::dropOldest() {
    const Sample& s = oldest();
    WindowSums& w = sums.front();
    w.add(s, -1);
    --size;
    // n is a double, so the test is against 0.5 rather than 0. When a stretch has no samples left
    // its sums go; otherwise the span starts at the new oldest sample.
    if (w.n < 0.5) {
        sums.pop_front();
    } else {
        w.first = oldest().x;
    }
}

void DriftFit::rebuild() {
    sums.clear();
    for (std::size_t i = 0; i < size; ++i) {
        // The i-th oldest sample, counting back size places from head.
        const Sample& s = ring[(head + ring.size() - size + i) % ring.size()];
        addToSums(s);
    }
    sinceRebuild = 0;
}

// Adds a sample to the window's sums, starting the sums of a new stretch at its first sample.
void DriftFit::addToSums(const Sample& s) {
    if (sums.empty() || sums.back().stretch != s.stretch) {
        WindowSums w;
        w.stretch = s.stretch;
        w.refX = s.x;
        w.refD = s.d;
        w.first = s.x;
        sums.push_back(w);
    }
    sums.back().add(s, 1);
    sums.back().last = s.x;
}

void DriftFit::add(std::int64_t hostNs, double timecodeNs) {
    // When a stretch starts, the finished stretch's centred sums are added to the run's totals, so
    // the stretches share one slope and each keeps its own offset.
    if (newStretch) {
        newStretch = false;
        ++stretch;
        stretchStartNs = hostNs;
        runCxx += current.cxx;
        runCxd += current.cxd;
        runSpan += current.last - current.first;
        current = Running{};
    }
    // x counts from the stretch's first host time, so the first sample of a stretch has x = 0.
    const double x = static_cast<double>(hostNs - stretchStartNs) / 1e9;
    // d is time code seconds less host seconds, and its slope against x is the rate error: 60.0006
    // s of time code in 60 s gives a slope of 1e-5, or +10 ppm.
    const Sample s{hostNs, x, timecodeNs / 1e9 - x, stretch};
    // On a full ring the oldest sample is dropped first, so writing at head never overwrites a
    // sample still in the sums.
    if (size == ring.size()) dropOldest();
    ring[head] = s;
    head = (head + 1) % ring.size();
    ++size;
    addToSums(s);
    // At least one sample is always kept, even when it is older than the window.
    while (size > 1 && oldest().hostNs < hostNs - window)
        dropOldest();
    // The sums are rebuilt once per ring's worth of samples, which clears the rounding that pairs
    // of additions and subtractions leave behind.
    if (++sinceRebuild >= ring.size()) rebuild();
    current.add(x, s.d);
}

std::optional<double> DriftFit::windowPpm() const {
    double sxx = 0, sxd = 0, span = 0;
    for (const WindowSums& w : sums) {
        if (w.n < 2) continue;
        // Centred sums per stretch (sxx - sx^2/n); adding them up over the stretches gives one
        // shared slope with a separate offset for each stretch. A stretch with fewer than two
        // samples has no slope and is skipped.
        sxx += w.sxx - w.sx * w.sx / w.n;
        sxd += w.sxd - w.sx * w.sd / w.n;
        span += w.last - w.first;
    }
    if (span < minSpanSeconds || sxx <= 0) return std::nullopt;
    return sxd / sxx * 1e6;
}

std::optional<double> DriftFit::runPpm() const {
    const double sxx = runCxx + current.cxx;
    const double span = runSpan + (current.last - current.first);
    if (span < minSpanSeconds || sxx <= 0) return std::nullopt;
    return (runCxd + current.cxd) / sxx * 1e6;
}

// The next sample starts a new stretch; because current has just been emptied, that fold adds
// zeros.
void DriftFit::clearRun() {
    runCxx = runCxd = runSpan = 0;
    current = Running{};
    newStretch = true;
}

} // namespace watch
