// What every fuzz target shares: the entry point libFuzzer calls, and the check that stops the
// run with a message when a property does not hold (a finding, saved by libFuzzer or named by
// the corpus replay).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

#define FUZZ_CHECK(cond, what)                                                                     \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            std::fprintf(stderr, "%s:%d: property failed: %s (%s)\n", __FILE__, __LINE__, #cond,   \
                         what);                                                                    \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

// Reads the input from the front: the targets take their choices (cuts, flags) from it.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : p(data), left(size) {}
    bool empty() const { return left == 0; }
    std::size_t remaining() const { return left; }
    // The next byte, 0 once the input is used up.
    std::uint8_t byte() {
        if (left == 0) return 0;
        --left;
        return *p++;
    }
    // Up to count bytes (fewer at the end).
    const std::uint8_t* take(std::size_t count, std::size_t& got) {
        got = count < left ? count : left;
        const std::uint8_t* at = p;
        p += got;
        left -= got;
        return at;
    }

private:
    const std::uint8_t* p;
    std::size_t left;
};
