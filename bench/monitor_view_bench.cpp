// The monitor's view over a million rows, each figure against a baseline measured in the same
// run: a new filter against one pass that only reads each row's kind; a search (for bytes, for
// words, for text that stands in the dumps) against one pass over the rows' bytes; the longest
// step of either, which is what the GUI waits for at once; and the memory a row takes against
// the store as it was before the view (rebuilt from git history in legacymonitorrows.h).
// Offscreen; repeats give the minimum, median and maximum.
#include "legacymonitorrows.h"
#include "spread.h"

#include "midiwindow/monitorlist.h"
#include "midiwindow/monitorrows.h"
#include "midiwindow/monitorview.h"

#include <QApplication>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr std::size_t total = 1000000;
constexpr int repeats = 7;
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// What the input list holds during a show: mostly time code and clock, the one-second display
// replies, now and then a configuration reply, a full frame, a GPO report.
std::vector<monitor::Entry> showTraffic() {
    using monitor::Form;
    const auto in = [](Form f, std::vector<std::uint8_t> b) { return monitor::inbound(f, b, 0); };
    const auto position = in(Form::position, {1, 10, 20, 28});
    const auto clock = in(Form::channel, {0xF8});
    const auto frontPanel = in(Form::sysex, {0xF0, 0x7E, 0x7F, 0x2E, 0x0B, 0x20, 0x20, 0x20, 0x20,
                                             0x20, 0x20, 0x20, 0x00, 0x20, 0x20, 0x20, 0x00, 0xF7});
    const auto config = in(Form::sysex, {0xF0, 0x7E, 0x7F, 0x25, 0x09, 0x00, 0x02, 0x00, 0x01, 0x00,
                                         0x00, 0x00, 0x00, 0xF7});
    const auto fullFrame =
        in(Form::sysex, {0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x21, 0x0A, 0x14, 0x1C, 0xF7});
    const auto gpo = in(Form::sysex, {0xF0, 0x7D, 0x7F, 0x04, 0x01, 0x02, 0x03, 0xF7});
    return {position, clock,    position, position,  frontPanel,
            clock,    position, config,   fullFrame, gpo};
}

template <class Store> void fill(Store& store, std::int64_t t0 = 0) {
    auto rows = showTraffic();
    for (std::size_t i = 0; i < total; ++i) {
        monitor::Entry& e = rows[i % rows.size()];
        e.monoNs = t0 + static_cast<std::int64_t>(i) * 1000000;
        store.insertTop(e);
    }
}

// The work of a change done in steps of the lists' budget, as the event loop does it: the
// whole time, and the longest step.
struct Stepped {
    double totalMs = 0;
    double longestMs = 0;
};
template <class Start> Stepped stepped(MonitorView& view, Start&& start) {
    Stepped s;
    const auto begin = Clock::now();
    start();
    while (true) {
        const auto stepStart = Clock::now();
        const bool done = view.step(MonitorList::stepBudget);
        s.longestMs = std::max(s.longestMs, msSince(stepStart));
        if (done) break;
    }
    s.totalMs = msSince(begin);
    return s;
}

// The entries monitor_rows_bench inserts: sent polls and configuration requests, received
// clock, positions and front-panel replies.
std::vector<monitor::Entry> rowsBenchMix() {
    using monitor::Form;
    using Bytes = std::vector<std::uint8_t>;
    return {monitor::outbound(Form::sent,
                              Bytes{0xF0, 0x7E, 0x7F, 0x0E, 0x02, 0x00, 0x01, 0x00, 0xF7}, 0),
            monitor::outbound(Form::sent, Bytes{0xF0, 0x7E, 0x7F, 0x15, 0x01, 0x08, 0x00, 0xF7}, 0),
            monitor::inbound(Form::channel, Bytes{0xF8}, 0),
            monitor::inbound(Form::position, Bytes{1, 10, 20, 28}, 0),
            monitor::inbound(Form::sysex,
                             Bytes{0xF0, 0x7E, 0x7F, 0x2E, 0x0B, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,
                                   0x20, 0x00, 0x20, 0x20, 0x20, 0x00, 0xF7},
                             0)};
}

template <class Store> void fillWith(Store& store, std::vector<monitor::Entry> rows) {
    for (std::size_t i = 0; i < total; ++i) {
        monitor::Entry& e = rows[i % rows.size()];
        e.monoNs = static_cast<std::int64_t>(i) * 1000000;
        store.insertTop(e);
    }
}

// Today's store and view against the store as it was, for one mix of rows. The view holds an
// id for every row shown, and with folding on a count for every row it shows.
void memory(const char* name, const std::vector<monitor::Entry>& mix) {
    LegacyMonitorRows legacy;
    fillWith(legacy, mix);
    MonitorRows rows;
    fillWith(rows, mix);
    MonitorView view(rows);
    view.finish();
    const double idsRow = double(view.bytesHeld()) / double(total);
    const double worstView = idsRow * 1.5; // a 4-byte count beside each 8-byte id
    const double legacyRow = double(legacy.bytesHeld()) / double(total);
    const double storeRow = double(rows.bytesHeld()) / double(total);
    std::printf("  %s\n", name);
    std::printf("    baseline: the store before the view       %6.1f bytes\n", legacyRow);
    std::printf("    store with its tags                       %6.1f bytes\n", storeRow);
    std::printf("    view, every row shown                     %6.1f bytes\n", idsRow);
    std::printf("    view at worst                             %6.1f bytes\n", worstView);
    std::printf("    ratio, store and view at worst / baseline (goal at most 2): %.2f\n",
                (storeRow + worstView) / legacyRow);
}

void printSpread(const char* what, const std::vector<double>& ms) {
    const Spread s = spread(ms);
    std::printf("  %-44s %8.2f / %8.2f / %8.2f ms\n", what, s.min, s.median, s.max);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    MonitorRows rows;
    fill(rows);
    MonitorView view(rows);
    view.finish();

    monitor::Filter preset; // "Hide polls and time code"
    preset.setGroupHidden(monitor::Group::display, true);
    preset.setGroupHidden(monitor::Group::timeCode, true);

    std::vector<double> kindPass, presetMs, allMs, foldMs, longest;
    std::vector<double> bytePass, byteSearch, textSearch, dumpTextSearch, longestSearch;
    volatile std::uint64_t sink = 0;
    for (int r = 0; r < repeats; ++r) {
        // One pass that only reads each row's kind.
        auto start = Clock::now();
        std::uint64_t sum = 0;
        rows.eachTagDown(rows.nextId() - 1, rows.oldestId(), [&sum](std::uint64_t, auto tag) {
            sum += tag;
            return true;
        });
        kindPass.push_back(msSince(start));
        sink = sink + sum;

        Stepped s = stepped(view, [&] { view.setFilter(preset); });
        presetMs.push_back(s.totalMs);
        longest.push_back(s.longestMs);
        s = stepped(view, [&] { view.setFilter({}); });
        allMs.push_back(s.totalMs);
        longest.back() = std::max(longest.back(), s.longestMs);
        s = stepped(view, [&] { view.setFold(true); });
        foldMs.push_back(s.totalMs);
        longest.back() = std::max(longest.back(), s.longestMs);
        view.setFold(false);
        view.finish();

        // One pass over the rows' bytes.
        start = Clock::now();
        sum = 0;
        for (std::uint64_t id = rows.oldestId(); id < rows.nextId(); ++id)
            for (const std::uint8_t b : rows.row(id).bytes)
                sum += b;
        bytePass.push_back(msSince(start));
        sink = sink + sum;

        s = stepped(view, [&] { view.setQuery(monitor::Query("F0 7E 7F 25")); });
        byteSearch.push_back(s.totalMs);
        longestSearch.push_back(s.longestMs);
        s = stepped(view, [&] { view.setQuery(monitor::Query("unit config")); });
        textSearch.push_back(s.totalMs);
        longestSearch.back() = std::max(longestSearch.back(), s.longestMs);
        // Text that a dump can hold (not bytes: the last digit stands alone).
        s = stepped(view, [&] { view.setQuery(monitor::Query("7f 25 0")); });
        dumpTextSearch.push_back(s.totalMs);
        longestSearch.back() = std::max(longestSearch.back(), s.longestMs);
        view.setQuery(monitor::Query());
    }
    const auto median = [](const std::vector<double>& v) { return spread(v).median; };

    std::printf("monitor view over %zu rows, %d repeats (min / median / max)\n", total, repeats);
    printSpread("baseline: one pass reading each row's kind", kindPass);
    printSpread("filter \"Hide polls and time code\"", presetMs);
    printSpread("filter back to everything", allMs);
    printSpread("folding on (not a filter; no goal)", foldMs);
    printSpread("longest step of these", longest);
    std::printf("  ratio, hide polls and time code / kind pass (goal at most 3): %.2f\n",
                median(presetMs) / median(kindPass));
    std::printf("  ratio, everything / kind pass (goal at most 3):               %.2f\n",
                median(allMs) / median(kindPass));
    std::printf("  ratio, folding on / kind pass (no goal):                       %.2f\n",
                median(foldMs) / median(kindPass));
    std::printf("  longest step %.2f ms (goal at most one frame, 16 ms)\n", spread(longest).max);

    printSpread("baseline: one pass over the rows' bytes", bytePass);
    printSpread("search for bytes \"F0 7E 7F 25\"", byteSearch);
    printSpread("search for text \"unit config\"", textSearch);
    printSpread("search for text \"7f 25 0\" (in the dumps)", dumpTextSearch);
    printSpread("longest step of these", longestSearch);
    std::printf("  ratio, byte search / byte pass (goal at most 3):               %.2f\n",
                median(byteSearch) / median(bytePass));
    std::printf("  ratio, text search / byte pass (goal at most 3):               %.2f\n",
                median(textSearch) / median(bytePass));
    std::printf("  ratio, text in the dumps / byte pass (goal at most 3):         %.2f\n",
                median(dumpTextSearch) / median(bytePass));
    std::printf("  longest step %.2f ms (goal at most one frame, 16 ms)\n",
                spread(longestSearch).max);

    // The list widget itself: what a click on the preset costs the event loop at once, and
    // the longest turn of the loop until the list has caught up.
    {
        MonitorList list(QStringLiteral("Input Events"));
        list.resize(745, 124);
        list.show();
        fill(list);
        list.finishWork();
        QApplication::processEvents();
        std::vector<double> clickMs, turnMs;
        for (int r = 0; r < repeats; ++r) {
            for (const monitor::Filter& f : {preset, monitor::Filter{}}) {
                const auto start = Clock::now();
                list.setFilter(f);
                clickMs.push_back(msSince(start));
                double turn = 0;
                while (list.view().busy()) {
                    const auto t = Clock::now();
                    QApplication::processEvents();
                    turn = std::max(turn, msSince(t));
                }
                turnMs.push_back(turn);
            }
        }
        printSpread("list: setFilter() call (first step)", clickMs);
        printSpread("list: longest event-loop turn after it", turnMs);
        std::printf("  longest %.2f ms (goal at most one frame, 16 ms)\n",
                    std::max(spread(clickMs).max, spread(turnMs).max));
    }

    std::printf("memory per row, %zu rows (the view at worst: every row shown, none folded, an "
                "8-byte id and a 4-byte count each)\n",
                total);
    memory("show traffic (above)", showTraffic());
    memory("the mix of monitor_rows_bench", rowsBenchMix());
    return sink == 42 ? 1 : 0;
}
