// A histogram of non-negative whole numbers in a fixed amount of memory: exact below 1024, then
// 128 steps per power of two (within 0.8 %). It gives quantiles of a stream of any length.
#pragma once

#include <array>
#include <cstdint>

namespace watch {

class Histogram {
public:
    void add(std::uint64_t v);
    void clear();
    std::uint64_t count() const { return total; }
    std::uint64_t max() const { return largest; }
    // The smallest value at or below which the fraction q (0–1) of the values lie, to the
    // histogram's resolution; 0 when empty.
    std::uint64_t quantile(double q) const;

private:
    static constexpr int exactBins = 1024;
    static constexpr int stepBits = 7; // 128 steps per power of two above the exact range
    static constexpr int powers = 64 - 10;
    static constexpr int binCount = exactBins + powers * (1 << stepBits);

    static int bin(std::uint64_t v);
    // The smallest value that falls into bin b.
    static std::uint64_t low(int b);

    std::array<std::uint32_t, binCount> bins{};
    std::uint64_t total = 0;
    std::uint64_t largest = 0;
};

} // namespace watch
