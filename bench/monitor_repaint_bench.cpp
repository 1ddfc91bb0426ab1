// One repaint of a monitor list full of ordinary rows, with and without a received megabyte of
// SysEx at the top, side by side in one run on the offscreen platform. Each repeat times a batch
// of repaints of either list, the two taking turns; the ratio compares their medians.
#include "spread.h"

#include "midiwindow/monitorlist.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int repeats = 15;
constexpr int repaintsPerRepeat = 20;

monitor::Entry received(monitor::Form form, std::vector<std::uint8_t> bytes) {
    return monitor::inbound(form, bytes, 0);
}

// The entry the receive path makes for a SysEx of size bytes arriving whole.
monitor::Entry sysex(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = i == 0 ? 0xF0 : i + 1 == size ? 0xF7 : static_cast<std::uint8_t>(i & 0x7F);
    return received(monitor::Form::sysex, std::move(bytes));
}

void fill(MonitorList& list, const monitor::Entry& top) {
    using monitor::Form;
    const std::vector<monitor::Entry> rows = {
        received(Form::sysex, {0xF0, 0x7E, 0x7F, 0x2E, 0x0B, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,
                               0x20, 0x00, 0x20, 0x20, 0x20, 0x00, 0xF7}),
        received(Form::position, {1, 10, 20, 28}), received(Form::channel, {0xF8}),
        received(Form::sysex, {0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x21, 0x0A, 0x14, 0x1C, 0xF7})};
    for (int i = 0; i < 100; ++i)
        list.insertTop(rows[static_cast<std::size_t>(i) % rows.size()]);
    list.insertTop(top);
    list.resize(640, 480);
    list.show();
    QApplication::processEvents();
}

double timeRepaints(MonitorList& list) {
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    for (int i = 0; i < repaintsPerRepeat; ++i)
        list.viewport()->repaint();
    return std::chrono::duration<double, std::milli>(clock::now() - start).count() /
           repaintsPerRepeat;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MonitorList plain(QStringLiteral("Input Events"));
    MonitorList big(QStringLiteral("Input Events"));
    fill(plain, received(monitor::Form::sysex, {0xF0, 0x7F, 0x7F, 0x05, 0x00, 0xF7}));
    fill(big, sysex(1 << 20));
    // One repaint each first, so that neither side pays for fonts and caches in the timing.
    timeRepaints(plain);
    timeRepaints(big);
    std::vector<double> plainMs, bigMs;
    for (int r = 0; r < repeats; ++r) {
        plainMs.push_back(timeRepaints(plain));
        bigMs.push_back(timeRepaints(big));
    }
    const Spread p = spread(plainMs), b = spread(bigMs);
    std::printf("monitor repaint, ms per repaint over %d repeats of %d (min / median / max)\n",
                repeats, repaintsPerRepeat);
    std::printf("  without the 1 MB row: %.3f / %.3f / %.3f\n", p.min, p.median, p.max);
    std::printf("  with the 1 MB row:    %.3f / %.3f / %.3f\n", b.min, b.median, b.max);
    std::printf("  ratio of medians (goal at most 2): %.2f\n", b.median / p.median);
    return 0;
}
