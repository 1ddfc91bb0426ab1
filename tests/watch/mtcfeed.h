// Synthetic MIDI time code for the watch's tests: quarter frames made here, with arrival times
// the test chooses, fed straight into a watch. No clock anywhere.
#pragma once

#include "watch/timecode.h"
#include "watch/timecodewatch.h"

#include <cmath>
#include <cstdint>

namespace watchtest {

// The quarter-frame data byte of piece p for a label at a rate: 0ppp dddd, piece 7 = 0 r r h.
inline std::uint8_t qfByte(int p, const watch::Timecode& tc, watch::Rate rate) {
    const int values[8] = {tc.frames & 15,  tc.frames >> 4,
                           tc.seconds & 15, tc.seconds >> 4,
                           tc.minutes & 15, tc.minutes >> 4,
                           tc.hours & 15,   (tc.hours >> 4) | static_cast<int>(rate) << 1};
    return static_cast<std::uint8_t>(p << 4 | values[p]);
}

// A running source: each cycle sends pieces 0 to 7 of its position, then stands two frames on.
struct Feed {
    watch::TimecodeWatch& w;
    watch::Rate rate;
    watch::Timecode pos;
    double t = 1e9; // the next arrival, ns
    double ppm = 0; // the source's clock against the host's, positive fast

    double period() const { return watch::framePeriodNs(rate) / 4 / (1 + ppm * 1e-6); }
    std::int64_t now() const { return std::llround(t); }

    void qf(int piece) { qfOf(piece, pos); }
    void qfOf(int piece, const watch::Timecode& tc) {
        w.quarterFrame(qfByte(piece, tc, rate), now());
        t += period();
    }
    // One whole cycle; a piece named in skip is not sent (its time passes all the same).
    void cycle(int skip = -1) {
        for (int p = 0; p < 8; ++p) {
            if (p == skip)
                t += period();
            else
                qf(p);
        }
        pos = watch::advance(pos, rate, 2);
    }
    void cycles(int n) {
        for (int i = 0; i < n; ++i)
            cycle();
    }
    // Runs for about that long.
    void run(double seconds) {
        const double end = t + seconds * 1e9;
        while (t < end)
            cycle();
    }
    void wait(double ns) { t += ns; }
    void locate(const watch::Timecode& tc) {
        w.fullFrame(tc, rate, now());
        pos = tc;
    }
};

} // namespace watchtest
