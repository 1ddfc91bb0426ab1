// One repaint of a monitor list full of ordinary rows, with and without a received megabyte of
// SysEx at the top, side by side in one run on the offscreen platform. Each repeat times a batch
// of repaints of either list, the two taking turns; the ratio compares their medians.
#include "spread.h"

#include "midiwindow/monitorlist.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int repeats = 15;
constexpr int repaintsPerRepeat = 20;

// The row the receive path writes for a SysEx of size bytes arriving whole.
std::string sysexRow(std::size_t size) {
    static const char digits[] = "0123456789ABCDEF";
    std::string row = "parsesysx: ";
    row.reserve(row.size() + 3 * size);
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned b = i == 0 ? 0xF0 : i + 1 == size ? 0xF7 : static_cast<unsigned>(i & 0x7F);
        row += digits[b >> 4];
        row += digits[b & 15];
        row += ' ';
    }
    return row;
}

void fill(MonitorList& list, const std::string& top) {
    const std::vector<std::string> rows = {
        "parsesysx: F0 7E 7F 2E 0B 20 20 20 20 20 20 20 00 20 20 20 00 F7  Front panel LED data",
        "MTCpoz: 01:10:20:28", "realtime: F8 ",
        "parsesysx: F0 7F 7F 01 01 21 0A 14 1C F7  Full Position"};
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
    fill(plain, "parsesysx: F0 7F 7F 05 00 F7 ");
    fill(big, sysexRow(1 << 20));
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
