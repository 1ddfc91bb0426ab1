// Monitor list insertion: a million rows at the top of one list. Reports the cost of the last
// 10,000 insertions against the first 10,000, and the bytes held per row against the row text.
#include "midi/monitorlist.h"
#include "midi/monitorrows.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr std::size_t total = 1000000;
constexpr std::size_t window = 10000;

// Rows like the ones the monitor writes: sent messages and received clock and time code.
std::vector<std::string> sampleRows() {
    return {
        "Output: Long Data F0 7E 7F 0E 02 00 01 00 F7 ",
        "Output: Long Data F0 7E 7F 15 01 08 00 F7 ", "realtime: F8 ", "MTCpoz: 01:10:20:28",
        "parsesysx: F0 7E 7F 2E 0B 20 20 20 20 20 20 20 00 20 20 20 00 F7  Front panel LED data"};
}

template <class Insert>
void runMillion(benchmark::State& state, Insert&& insert, std::size_t& textBytes) {
    const auto rows = sampleRows();
    double firstNs = 0, lastNs = 0;
    for (auto _ : state) {
        textBytes = 0;
        using clock = std::chrono::steady_clock;
        auto mark = clock::now();
        for (std::size_t i = 0; i < total; ++i) {
            const std::string& r = rows[i % rows.size()];
            insert(r);
            textBytes += r.size();
            if (i + 1 == window) {
                firstNs = std::chrono::duration<double, std::nano>(clock::now() - mark).count();
            } else if (i + 1 == total - window) {
                mark = clock::now();
            }
        }
        lastNs = std::chrono::duration<double, std::nano>(clock::now() - mark).count();
    }
    state.counters["first10k_us"] = firstNs / 1000;
    state.counters["last10k_us"] = lastNs / 1000;
    state.counters["last_over_first"] = lastNs / firstNs;
}

void BM_MonitorRowsMillion(benchmark::State& state) {
    std::size_t textBytes = 0;
    std::unique_ptr<MonitorRows> store;
    runMillion(
        state,
        [&](const std::string& r) {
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
        [&](const std::string& r) {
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
