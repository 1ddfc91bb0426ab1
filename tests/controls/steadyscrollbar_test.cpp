// The steady scroll bar: it skips only repaints that would draw the same pixels, and it does
// skip them for a long list that grows.
#include "controls/steadyscrollbar.h"
#include "controltest.h"

#include <QScrollBar>

#include <vector>

namespace {

struct BarState {
    int rows;  // a list's rows; the bar's maximum is rows less the page
    int value; // -1: the bottom
};

constexpr int page = 20;

void apply(QScrollBar& bar, const BarState& s) {
    bar.setPageStep(page);
    bar.setSingleStep(1);
    bar.setRange(0, std::max(0, s.rows - page));
    bar.setValue(s.value < 0 ? bar.maximum() : s.value);
}

} // namespace

class SteadyScrollBarTest : public ControlTest {};

// A plain bar beside the steady one shows what the steady one ought to show. Whenever the steady
// bar did not repaint, the plain bar's pixels must be those of the last state it did paint.
TEST_F(SteadyScrollBarTest, WhatItShowsIsAlwaysWhatAPlainBarWouldDraw) {
    std::vector<BarState> states;
    for (int rows = 0; rows < 260; ++rows)
        states.push_back({rows, 0}); // grows, reader on top
    for (int rows = 260; rows < 300; ++rows)
        states.push_back({rows, 30}); // scrolled down
    for (int rows = 300; rows < 330; ++rows)
        states.push_back({rows, -1}); // at the bottom
    for (int value = 0; value <= 310; value += 7)
        states.push_back({330, value});
    states.push_back({330, 310});
    states.push_back({10, 0}); // cleared down to a few rows
    states.push_back({0, 0});

    SteadyScrollBar steady(Qt::Vertical);
    QScrollBar plain(Qt::Vertical);
    for (QScrollBar* bar : {static_cast<QScrollBar*>(&steady), &plain}) {
        bar->resize(16, 300);
        showAndSettle(*bar);
    }
    PaintCounter paints(steady);
    QImage shown = plain.grab().toImage();
    int skipped = 0;
    for (std::size_t i = 0; i < states.size(); ++i) {
        const int before = paints.count;
        apply(steady, states[i]);
        apply(plain, states[i]);
        QCoreApplication::processEvents();
        const QImage now = plain.grab().toImage();
        if (paints.count > before)
            shown = now;
        else {
            ++skipped;
            EXPECT_EQ(now, shown) << "step " << i << ": rows " << states[i].rows << ", value "
                                  << states[i].value << " left a stale bar on screen";
        }
    }
    EXPECT_GT(skipped, 0);
}

// Inserting rows into a long list at the top leaves the handle where it is: no repaint at all.
TEST_F(SteadyScrollBarTest, ALongListGrowingAtTheTopDoesNotRepaintTheBar) {
    SteadyScrollBar bar(Qt::Vertical);
    bar.resize(16, 300);
    apply(bar, {5000, 0});
    const int paints = paintsCausedBy(bar, [&bar] {
        for (int rows = 5001; rows <= 5100; ++rows) {
            apply(bar, {rows, 0});
            QCoreApplication::processEvents();
        }
    });
    EXPECT_EQ(paints, 0);
    // Moving the handle still repaints.
    EXPECT_GT(paintsCausedBy(bar, [&bar] { bar.setValue(2500); }), 0);
}
