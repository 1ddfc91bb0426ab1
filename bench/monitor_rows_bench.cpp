// Monitor list insertion: a million entries at the top of one list, timed in windows of 10,000
// insertions. Reports the median of the last ten windows against the median of the first ten
// (one slow window, a page fault or another process, moves neither), the spread of all windows,
// and the bytes held per row against the text the row shows. Run each benchmark in a process of
// its own ("./rx9 bench" does): one that runs after another inherits its heap.
#include "midiwindow/monitorlist.h"
#include "midiwindow/monitorrows.h"

#include <QApplication>

#include <algorithm>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr std::size_t total = 1000000;
constexpr std::size_t window = 10000;

// Entries like the ones the monitor lists: sent messages and received clock and time code.
std::vector<monitor::Entry> sampleRows() {
    using monitor::Form;
    return {monitor::outbound(
                Form::sent,
                std::vector<std::uint8_t>{0xF0, 0x7E, 0x7F, 0x0E, 0x02, 0x00, 0x01, 0x00, 0xF7}, 0),
            monitor::outbound(
                Form::sent,
                std::vector<std::uint8_t>{0xF0, 0x7E, 0x7F, 0x15, 0x01, 0x08, 0x00, 0xF7}, 0),
            monitor::inbound(Form::channel, std::vector<std::uint8_t>{0xF8}, 0),
            monitor::inbound(Form::position, std::vector<std::uint8_t>{1, 10, 20, 28}, 0),
            monitor::inbound(Form::sysex,
                             std::vector<std::uint8_t>{0xF0, 0x7E, 0x7F, 0x2E, 0x0B, 0x20, 0x20,
                                                       0x20, 0x20, 0x20, 0x20, 0x20, 0x00, 0x20,
                                                       0x20, 0x20, 0x00, 0xF7},
                             0)};
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <class Insert>
void runMillion(benchmark::State& state, Insert&& insert, std::size_t& textBytes) {
    const auto rows = sampleRows();
    std::vector<std::size_t> textSizes;
    for (const auto& r : rows)
        textSizes.push_back(monitor::monitorText(r).size());
    constexpr std::size_t compared = 10;
    std::vector<double> windowNs;
    for (auto _ : state) {
        textBytes = 0;
        windowNs.clear();
        using clock = std::chrono::steady_clock;
        auto mark = clock::now();
        for (std::size_t i = 0; i < total; ++i) {
            insert(rows[i % rows.size()]);
            textBytes += textSizes[i % rows.size()];
            if ((i + 1) % window == 0) {
                const auto now = clock::now();
                windowNs.push_back(std::chrono::duration<double, std::nano>(now - mark).count());
                mark = now;
            }
        }
    }
    const std::vector<double> first(windowNs.begin(), windowNs.begin() + compared);
    const std::vector<double> last(windowNs.end() - compared, windowNs.end());
    const auto [lo, hi] = std::minmax_element(windowNs.begin(), windowNs.end());
    state.counters["first10_median_us"] = median(first) / 1000;
    state.counters["last10_median_us"] = median(last) / 1000;
    state.counters["window_min_us"] = *lo / 1000;
    state.counters["window_median_us"] = median(windowNs) / 1000;
    state.counters["window_max_us"] = *hi / 1000;
    state.counters["last_over_first"] = median(last) / median(first);
}

void BM_MonitorRowsMillion(benchmark::State& state) {
    std::size_t textBytes = 0;
    std::unique_ptr<MonitorRows> store;
    runMillion(
        state,
        [&](const monitor::Entry& r) {
            if (!store) store = std::make_unique<MonitorRows>();
            store->insertTop(r);
        },
        textBytes);
    state.counters["bytes_per_row"] = double(store->bytesHeld()) / double(total);
    state.counters["text_per_row"] = double(textBytes) / double(total);
    state.counters["held_over_text"] = double(store->bytesHeld()) / double(textBytes);
}

void BM_MonitorListWidgetMillion(benchmark::State& state) {
    std::size_t textBytes = 0;
    std::unique_ptr<MonitorList> list;
    runMillion(
        state,
        [&](const monitor::Entry& r) {
            if (!list) list = std::make_unique<MonitorList>(QStringLiteral("Input Events"));
            list->insertTop(r);
        },
        textBytes);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BENCHMARK(BM_MonitorRowsMillion)->Iterations(1)->Unit(benchmark::kMillisecond);
    BENCHMARK(BM_MonitorListWidgetMillion)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
