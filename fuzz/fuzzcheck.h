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

// One complete message with the data bytes its status byte calls for, or a SysEx message with
// data bytes only between F0 and F7. Written from the MIDI standard, apart from the program's
// own check, so that a fault in either shows. Bytes is any indexable sequence of bytes.
template <typename Bytes> bool wellFormedMessage(const Bytes& b) {
    const std::size_t n = b.size();
    if (n == 0) return false;
    const std::uint8_t s = b[0];
    if (s == 0xF0) {
        if (n < 2 || b[n - 1] != 0xF7) return false;
        for (std::size_t i = 1; i + 1 < n; ++i)
            if (b[i] & 0x80) return false;
        return true;
    }
    std::size_t want;
    if (s < 0x80 || s == 0xF4 || s == 0xF5 || s == 0xF7) return false;
    if (s >= 0xF8 || s == 0xF6)
        want = 0;
    else if (s == 0xF1 || s == 0xF3 || (s & 0xE0) == 0xC0)
        want = 1;
    else
        want = 2;
    if (n != want + 1) return false;
    for (std::size_t i = 1; i < n; ++i)
        if (b[i] & 0x80) return false;
    return true;
}
