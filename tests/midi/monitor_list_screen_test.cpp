// The monitor list as the window shows it. It repaints only the lines a change alters and moves
// the rest, so after every change the window's pixels are compared with a twin list that is
// drawn afresh, and rows arriving on top are checked to repaint a single line.
#include "midifixture.h"
#include "midiwindow/monitorlist.h"

#include <QImage>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// A two-byte 0xF1 message whose data byte is piece, entered as channel form at time ns; twelve
// equal ones feed the folding step.
monitor::Entry quarterFrame(std::uint8_t piece, std::int64_t ns) {
    const std::uint8_t bytes[] = {0xF1, piece};
    return monitor::inbound(monitor::Form::channel, bytes, ns);
}

// A port line reading "row i" at i milliseconds in nanoseconds, so line(6) is "row 6" at 6000000.
monitor::Entry line(int i) {
    return monitor::portLine(monitor::Direction::in, "row " + std::to_string(i),
                             std::int64_t{i} * 1000000);
}

// The area a widget's paint events covered.
class PaintedArea : public QObject {
public:
    explicit PaintedArea(QWidget& w) { w.installEventFilter(this); }
    QRegion region;

protected:
    // Adds up the region of every paint event. Returning false lets the paint still reach the
    // widget, so watching does not change what is drawn.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(e)->region();
        return false;
    }
};

// Four passes of the event loop, so events posted while earlier ones are handled are delivered
// too.
void settle() {
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

} // namespace

class MonitorListScreen : public ::testing::Test {
protected:
    void SetUp() override {
        // Side by side: a window system without compositing shows only the top one.
        list.move(0, 0);
        // The twin starts at x 460 and the list is 420 wide, leaving a 40 pixel gap so neither
        // covers the other.
        twin.move(460, 0);
        for (MonitorList* l : {&list, &twin}) {
            l->resize(420, 240);
            l->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(l));
        }
        settle();
    }

    // op done to both lists.
    void both(const std::function<void(MonitorList&)>& op) {
        op(list);
        op(twin);
    }

    // The viewport's pixels as the window system shows them.
    QImage onScreen() {
        // grabWindow takes coordinates in the window, so the viewport's origin is mapped into the
        // list first.
        const QPoint at = list.viewport()->mapTo(&list, QPoint(0, 0));
        const QSize size = list.viewport()->size();
        // Reads what the window system shows, while drawnAfresh renders the twin's widget
        // directly. Both are converted to RGB32 so that comparing the images compares pixels.
        return list.screen()
            ->grabWindow(list.winId(), at.x(), at.y(), size.width(), size.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    QImage drawnAfresh() {
        return twin.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // Declared before list and twin, so members are built in that order and testApp() runs before
    // either list exists.
    struct AppFirst {
        AppFirst() { testApp(); }
    } appFirst;
    MonitorList list{QStringLiteral("In")};
    MonitorList twin{QStringLiteral("In")};
};

TEST_F(MonitorListScreen, AfterEveryChangeTheWindowShowsWhatAFreshDrawingShows) {
    int next = 0;
    // Numbers the new rows from next without advancing it. The step loop advances next after both
    // lists have run the op, so both get the same rows.
    const auto add = [&next](MonitorList& l, int n) {
        for (int i = 0; i < n; ++i)
            l.insertTop(line(next + i));
    };
    struct Step {
        const char* what;
        std::function<void(MonitorList&)> op;
        int rowsAdded = 0;
    };
    const std::vector<Step> steps = {
        {"one row", [&](MonitorList& l) { add(l, 1); }, 1},
        {"rows to fill the view", [&](MonitorList& l) { add(l, 20); }, 20},
        {"one more row", [&](MonitorList& l) { add(l, 1); }, 1},
        {"three rows at once", [&](MonitorList& l) { add(l, 3); }, 3},
        {"more rows than the view holds", [&](MonitorList& l) { add(l, 40); }, 40},
        {"a row selected", [](MonitorList& l) { l.selectRow(2); }},
        {"scrolled down by the user", [](MonitorList& l) { l.verticalScrollBar()->setValue(5); }},
        {"rows arriving while scrolled", [&](MonitorList& l) { add(l, 2); }, 2},
        {"scrolled up a little", [](MonitorList& l) { l.verticalScrollBar()->setValue(3); }},
        {"back to the top", [](MonitorList& l) { l.verticalScrollBar()->setValue(0); }},
        {"the time column",
         [](MonitorList& l) { l.setTimeColumn(MonitorList::TimeColumn::delta); }},
        {"rows under the time column", [&](MonitorList& l) { add(l, 2); }, 2},
        {"a search", [](MonitorList& l) { l.setQuery(monitor::Query("row 6")); }},
        {"the next match", [](MonitorList& l) { l.gotoMatch(true); }},
        {"rows with a search", [&](MonitorList& l) { add(l, 5); }, 5},
        {"folding", [](MonitorList& l) { l.setFold(true); }},
        {"repeated messages fold",
         [](MonitorList& l) {
             for (int i = 0; i < 12; ++i)
                 l.insertTop(quarterFrame(0x05, i));
         }},
        {"a new message after them", [](MonitorList& l) { l.insertTop(quarterFrame(0x16, 99)); }},
        {"folding off", [](MonitorList& l) { l.setFold(false); }},
        {"times between rows",
         [](MonitorList& l) { l.setTimeColumn(MonitorList::TimeColumn::delta); }},
        {"a message between two rows",
         [&](MonitorList& l) {
             // With next at 74 by this step, the quarter frame sits at 69000000 ns, 5 ms before
             // row 74. Only the two lines count in rowsAdded.
             l.insertTop(line(next));
             l.insertTop(quarterFrame(0x27, std::int64_t{next} * 1000000 - 5000000));
             l.insertTop(line(next + 1));
         },
         2},
        {"time code hidden",
         [](MonitorList& l) {
             monitor::Filter f;
             // Hides the quarter frame rows through the kind bitmask, leaving the lines shown.
             f.hiddenKinds = monitor::kindBit(monitor::Kind::quarterFrame);
             l.setFilter(f);
         }},
        {"times since the first",
         [](MonitorList& l) { l.setTimeColumn(MonitorList::TimeColumn::sinceFirst); }},
        {"a new time origin", [](MonitorList& l) { l.setTimeOrigin(500000); }},
        {"cleared", [](MonitorList& l) { l.clear(); }},
        {"a row after clearing", [&](MonitorList& l) { add(l, 1); }, 1},
    };
    for (const Step& step : steps) {
        both(step.op);
        next += step.rowsAdded;
        settle();
        // Settle again after finishWork so any events it posts are delivered before the grab.
        list.finishWork();
        twin.finishWork();
        settle();
        const QImage shown = onScreen();
        // Stops the whole test, since comparing a null grab would fail every step.
        ASSERT_FALSE(shown.isNull()) << "the window could not be grabbed";
        EXPECT_EQ(shown, drawnAfresh()) << "after " << step.what;
    }
}

// With the newest row on top, a new row moves the others down and paints only its own line.
TEST_F(MonitorListScreen, ARowArrivingOnTopPaintsOneLine) {
    for (int i = 0; i < 50; ++i)
        list.insertTop(line(i));
    settle();
    // Installed only after the first 50 rows have settled, so only paints caused by row 50 are
    // counted.
    PaintedArea painted(*list.viewport());
    list.insertTop(line(50));
    settle();
    // One row is taken to be the font height plus 2 pixels. The painted area must be exactly that
    // top strip, across the viewport's full width.
    const int rowH = list.fontMetrics().height() + 2;
    EXPECT_EQ(painted.region.boundingRect(), QRect(0, 0, list.viewport()->width(), rowH));
    // The twin gets the same 51 rows while hidden and is then shown, so it draws them in a single
    // pass.
    EXPECT_EQ(onScreen(), [&] {
        twin.hide();
        for (int i = 0; i <= 50; ++i)
            twin.insertTop(line(i));
        twin.show();
        settle();
        return drawnAfresh();
    }());
}
