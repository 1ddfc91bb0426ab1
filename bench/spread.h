// The minimum, median and maximum of a benchmark's repeats.
#pragma once

#include <algorithm>
#include <vector>

struct Spread {
    double min, median, max;
};

inline Spread spread(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}
