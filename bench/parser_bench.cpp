// The received-stream parser against memcpy of the same blocks, one message per block, on a
// mixed stream: 30 fps time code quarter frames, clock, a front-panel reply and a full-frame
// position. The decoders report to a receiver that keeps nothing (the monitor entries are made
// and dropped), so the figure is the parser's own. Repeats alternate the two; the ratio compares
// their medians.
#include "quietreports.h"
#include "spread.h"

#include "protocol/midisr.h"
#include "protocol/unitreports.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// One second of the stream: 30 fps time code from 01:00:00:00 in quarter frames (each run of
// eight carries the position of its first frame), six clocks with every fourth quarter frame,
// one front-panel reply and one full-frame position.
std::vector<ByteBuffer> mixedStream() {
    std::vector<ByteBuffer> blocks;
    for (int q = 0; q < 120; ++q) {
        const int frame = 2 * (q / 8);
        const int piece = q % 8;
        // Frames, seconds, minutes, hours 1, and the 30 fps rate code in the last piece.
        const int values[8] = {frame & 15, frame >> 4, 0, 0, 0, 0, 1, 3 << 1};
        blocks.push_back(ByteBuffer(std::vector<std::uint8_t>{
            0xF1, static_cast<std::uint8_t>((piece << 4) | values[piece])}));
        if (q % 4 == 0)
            for (int c = 0; c < 6; ++c)
                blocks.push_back(ByteBuffer(std::vector<std::uint8_t>{0xF8}));
    }
    blocks.push_back(ByteBuffer(std::vector<std::uint8_t>{0xF0, 0x7E, 0x7F, 0x2E, 0x0B, 0x20, 0x20,
                                                          0x20, 0x20, 0x20, 0x20, 0x20, 0x00, 0x20,
                                                          0x20, 0x20, 0x00, 0xF7}));
    blocks.push_back(ByteBuffer(
        std::vector<std::uint8_t>{0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x21, 0x00, 0x00, 0x00, 0xF7}));
    return blocks;
}

} // namespace

int main() {
    constexpr int repeats = 15;
    constexpr int seconds = 200; // of stream per repeat
    const std::vector<ByteBuffer> blocks = mixedStream();
    std::size_t bytes = 0;
    for (const auto& b : blocks)
        bytes += b.size();
    QuietReports quiet;
    midisr parser(quiet, quiet);
    std::vector<std::uint8_t> sink(4096);
    std::vector<double> parseMBs, copyMBs;
    using clock = std::chrono::steady_clock;
    auto rate = [&](clock::time_point start) {
        const double s = std::chrono::duration<double>(clock::now() - start).count();
        return double(bytes) * seconds / s / 1e6;
    };
    for (int r = 0; r < repeats; ++r) {
        auto start = clock::now();
        for (int s = 0; s < seconds; ++s)
            for (const auto& b : blocks)
                parser.parsemidimb3(b);
        parseMBs.push_back(rate(start));
        start = clock::now();
        std::size_t at = 0;
        for (int s = 0; s < seconds; ++s)
            for (const auto& b : blocks) {
                if (at + b.size() > sink.size()) at = 0;
                std::memcpy(sink.data() + at, b.data(), b.size());
                at += b.size();
                // Keeps the copies from being optimised away.
                asm volatile("" : : "r"(sink.data()) : "memory");
            }
        copyMBs.push_back(rate(start));
    }
    const Spread p = spread(parseMBs), c = spread(copyMBs);
    std::printf("stream parser vs memcpy, one message per block, MB/s over %d repeats (min / "
                "median / max)\n",
                repeats);
    std::printf("  parser: %.1f / %.1f / %.1f\n", p.min, p.median, p.max);
    std::printf("  memcpy: %.1f / %.1f / %.1f\n", c.min, c.median, c.max);
    std::printf("  memcpy over parser, ratio of medians (goal at most 10): %.2f\n",
                c.median / p.median);
    return 0;
}
