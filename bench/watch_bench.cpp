// The timecode watch: its cost per quarter frame against the stream parser's cost per message,
// both measured here on the same 30 fps time code, and a synthetic 24-hour stream at 30 fps
// (10.4 million quarter frames, a jump planted every five seconds) through the watch as the
// panel runs it, with the process's resident memory sampled every hour of stream: the peak
// against the start.
#include "quietreports.h"
#include "spread.h"

#include "midi/inprocessmidiservice.h"
#include "midi/midilink.h"
#include "midi/midilinks.h"
#include "protocol/midisr.h"
#include "protocol/unitreports.h"
#include "unit/unitmodel.h"
#include "watch/timecode.h"
#include "watch/timecodewatcher.h"

#include <QCoreApplication>
#include <QFile>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct NoPrefs : MidiPreferences {
    QString getstring(const QString&) override { return {}; }
    void putstring(const QString&, const QString&) override {}
};

// The data bytes of n quarter frames of 30 fps time code from 01:00:00:00.
std::vector<std::uint8_t> quarterFrames(std::size_t n) {
    std::vector<std::uint8_t> out;
    out.reserve(n);
    watch::Timecode tc{1, 0, 0, 0};
    while (out.size() < n) {
        const int v[8] = {tc.frames & 15,  tc.frames >> 4,          tc.seconds & 15,
                          tc.seconds >> 4, tc.minutes & 15,         tc.minutes >> 4,
                          tc.hours & 15,   (tc.hours >> 4) | 3 << 1};
        for (int p = 0; p < 8 && out.size() < n; ++p)
            out.push_back(static_cast<std::uint8_t>(p << 4 | v[p]));
        tc = watch::advance(tc, watch::Rate::fps30, 2);
    }
    return out;
}

// Resident and peak resident memory of this process in kB, from /proc (0 where there is none).
long statusKb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(static_cast<int>(std::strlen(field))).trimmed().split(' ')[0].toLong();
    return 0;
}

using Clock = std::chrono::steady_clock;
double nsSince(Clock::time_point start, std::size_t count) {
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
           static_cast<double>(count);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    constexpr int repeats = 15;
    constexpr std::size_t perRepeat = 120 * 600; // ten minutes at 30 fps
    const std::vector<std::uint8_t> stream = quarterFrames(perRepeat);
    const double qfNs = watch::framePeriodNs(watch::Rate::fps30) / 4;

    // The panel's watch: on a unit model, its events kept, its stop timer armed.
    NoPrefs prefs;
    auto service = std::make_unique<InProcessMidiService>();
    MidiLink link(std::move(service), prefs);
    UnitModel unit(link);
    TimecodeWatcher watcher(unit);

    QuietReports quiet;
    midisr parser(quiet, quiet);
    std::vector<ByteBuffer> blocks;
    for (std::uint8_t b : stream)
        blocks.push_back(ByteBuffer(std::vector<std::uint8_t>{0xF1, b}));

    std::vector<double> parseNs, coreNs, watcherNs;
    double t = 1e9;
    for (int r = 0; r < repeats; ++r) {
        auto start = Clock::now();
        for (const ByteBuffer& b : blocks)
            parser.parsemidimb3(b);
        parseNs.push_back(nsSince(start, blocks.size()));

        // The core as the tests feed it, and the watch as the unit model's signal reaches it.
        watch::TimecodeWatch core;
        start = Clock::now();
        for (std::uint8_t b : stream) {
            core.quarterFrame(b, static_cast<std::int64_t>(t));
            t += qfNs;
        }
        coreNs.push_back(nsSince(start, stream.size()));

        QuarterFrame q;
        start = Clock::now();
        for (std::uint8_t b : stream) {
            q.data = b;
            q.monoNs = static_cast<std::int64_t>(t);
            emit unit.quarterFrameArrived(q);
            t += qfNs;
        }
        watcherNs.push_back(nsSince(start, stream.size()));
    }
    const Spread p = spread(parseNs), c = spread(coreNs), w = spread(watcherNs);
    std::printf("timecode watch per quarter frame against the parser per message, ns over %d "
                "repeats of %zu quarter frames (min / median / max)\n",
                repeats, perRepeat);
    std::printf("  parser (F1 block):           %.1f / %.1f / %.1f\n", p.min, p.median, p.max);
    std::printf("  watch core:                  %.1f / %.1f / %.1f\n", c.min, c.median, c.max);
    std::printf("  watch on the unit model:     %.1f / %.1f / %.1f\n", w.min, w.median, w.max);
    std::printf("  watch core over parser, ratio of medians: %.2f\n", c.median / p.median);
    std::printf("  watch on the unit model over parser, ratio of medians: %.2f\n",
                w.median / p.median);
    std::printf("  the watch on the unit model at 30 fps: %.1f us of CPU per second of time code\n",
                w.median * 120 / 1000);

    // Twenty-four hours at 30 fps through the panel's watch, a jump every five seconds: the
    // kept events reach their limit after some fourteen hours, and from then on nothing may
    // grow.
    watch::TimecodeWatch& core = watcher.core();
    const long startKb = statusKb("VmRSS:");
    long peakKb = startKb;
    long atLimitKb = 0;
    std::size_t events = 0;
    QObject::connect(&watcher, &TimecodeWatcher::eventArrived, [&events] { ++events; });
    const std::int64_t day = std::int64_t{24} * 3600 * 120;
    watch::Timecode tc{0, 0, 0, 0};
    std::int64_t sent = 0;
    const auto dayStart = Clock::now();
    t = 1e13;
    while (sent < day) {
        const int v[8] = {tc.frames & 15,  tc.frames >> 4,          tc.seconds & 15,
                          tc.seconds >> 4, tc.minutes & 15,         tc.minutes >> 4,
                          tc.hours & 15,   (tc.hours >> 4) | 3 << 1};
        for (int piece = 0; piece < 8; ++piece) {
            core.quarterFrame(static_cast<std::uint8_t>(piece << 4 | v[piece]),
                              static_cast<std::int64_t>(t));
            t += qfNs;
        }
        sent += 8;
        tc = watch::advance(tc, watch::Rate::fps30, sent % 600 == 0 ? 40 : 2);
        if (sent % (3600 * 120) == 0) peakKb = std::max(peakKb, statusKb("VmRSS:"));
        if (atLimitKb == 0 && watcher.events().size() == TimecodeWatcher::keptEvents)
            atLimitKb = statusKb("VmRSS:");
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - dayStart).count();
    std::printf("24 h of 30 fps time code (%lld quarter frames, %zu events, %zu kept) in %.2f s\n",
                static_cast<long long>(sent), events, watcher.events().size(), seconds);
    std::printf("  resident memory: %ld kB at the start, %ld kB when the kept events reached their "
                "limit of %zu, peak %ld kB (sampled hourly)\n",
                startKb, atLimitKb, TimecodeWatcher::keptEvents, peakKb);
    const auto ratio = [](long a, long b) {
        return b > 0 ? static_cast<double>(a) / static_cast<double>(b) : 0.0;
    };
    std::printf("  peak over start, ratio: %.3f (the kept events, %.0f bytes each)\n",
                ratio(peakKb, startKb),
                atLimitKb > startKb ? (atLimitKb - startKb) * 1024.0 / TimecodeWatcher::keptEvents
                                    : 0.0);
    std::printf("  peak over the limit's, ratio (goal at most 1.01: no growth): %.3f\n",
                ratio(peakKb, atLimitKb));
    return 0;
}
