// A histogram of non-negative whole numbers in a fixed amount of memory.
#include "watch/histogram.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace watch {

int Histogram::bin(std::uint64_t v) {
    if (v < exactBins) return static_cast<int>(v);
    const int top = 63 - std::countl_zero(v); // 10 or more
    const int shift = top - stepBits;
    const auto step = static_cast<int>((v >> shift) - (std::uint64_t{1} << stepBits));
    return exactBins + (top - 10) * (1 << stepBits) + step;
}

std::uint64_t Histogram::low(int b) {
    if (b < exactBins) return static_cast<std::uint64_t>(b);
    const int top = 10 + (b - exactBins) / (1 << stepBits);
    const int step = (b - exactBins) % (1 << stepBits);
    return ((std::uint64_t{1} << stepBits) + static_cast<std::uint64_t>(step)) << (top - stepBits);
}

void Histogram::add(std::uint64_t v) {
    std::uint32_t& b = bins[static_cast<std::size_t>(bin(v))];
    // A bin that would overflow keeps its count; the quantiles stay close.
    if (b != UINT32_MAX) ++b;
    ++total;
    if (v > largest) largest = v;
}

void Histogram::clear() {
    bins.fill(0);
    total = 0;
    largest = 0;
}

std::uint64_t Histogram::quantile(double q) const {
    if (total == 0) return 0;
    const auto rank = static_cast<std::uint64_t>(std::ceil(q * static_cast<double>(total)));
    std::uint64_t seen = 0;
    for (int b = 0; b < binCount; ++b) {
        seen += bins[static_cast<std::size_t>(b)];
        if (seen >= rank && seen > 0) return std::min(low(b), largest);
    }
    return largest;
}

} // namespace watch
