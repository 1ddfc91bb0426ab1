// The time code's clock against the host's, by least squares over stretches sharing a slope.
#include "watch/driftfit.h"

namespace watch {

namespace {

constexpr double minSpanSeconds = static_cast<double>(DriftFit::minSpanNs) / 1e9;

} // namespace

void DriftFit::Running::add(double x, double d) {
    if (n == 0) first = x;
    last = x;
    ++n;
    const double dx = x - mx;
    mx += dx / static_cast<double>(n);
    md += (d - md) / static_cast<double>(n);
    cxx += dx * (x - mx);
    cxd += dx * (d - md);
}

DriftFit::DriftFit(std::int64_t windowNs) : window(windowNs) {
    ring.resize(windowCapacity);
}

void DriftFit::add(std::int64_t hostNs, double timecodeNs) {
    if (newStretch) {
        newStretch = false;
        ++stretch;
        stretchStartNs = hostNs;
        runCxx += current.cxx;
        runCxd += current.cxd;
        runSpan += current.last - current.first;
        current = Running{};
    }
    const double x = static_cast<double>(hostNs - stretchStartNs) / 1e9;
    const double d = timecodeNs / 1e9 - x;
    ring[head] = Sample{hostNs, x, d, stretch};
    head = (head + 1) % ring.size();
    if (size < ring.size()) ++size;
    current.add(x, d);
}

std::optional<double> DriftFit::windowPpm() const {
    if (size == 0) return std::nullopt;
    const std::size_t newest = (head + ring.size() - 1) % ring.size();
    const std::int64_t from = ring[newest].hostNs - window;
    // Two passes per stretch over the samples in the window, oldest first.
    std::size_t count = 0;
    while (count < size && ring[(newest + ring.size() - count) % ring.size()].hostNs >= from)
        ++count;
    double sxx = 0, sxd = 0, span = 0;
    std::size_t i = 0;
    while (i < count) {
        const auto at = [&](std::size_t k) -> const Sample& {
            return ring[(newest + ring.size() - (count - 1 - k)) % ring.size()];
        };
        std::size_t j = i;
        double mx = 0, md = 0;
        while (j < count && at(j).stretch == at(i).stretch) {
            mx += at(j).x;
            md += at(j).d;
            ++j;
        }
        const double n = static_cast<double>(j - i);
        mx /= n;
        md /= n;
        for (std::size_t k = i; k < j; ++k) {
            sxx += (at(k).x - mx) * (at(k).x - mx);
            sxd += (at(k).x - mx) * (at(k).d - md);
        }
        span += at(j - 1).x - at(i).x;
        i = j;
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

void DriftFit::clearRun() {
    runCxx = runCxd = runSpan = 0;
    current = Running{};
    newStretch = true;
}

} // namespace watch
