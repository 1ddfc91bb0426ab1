// The Timecode Log and Big Time Code windows over a watch fed made-up streams: what they show,
// the list's order, colours and filter, the export, the counters' reset, and the big digits.
#include "dialogrecorder.h"
#include "unitrig.h"

#include "../watch/mtcfeed.h"

#include "timecodelog/bigtimecodewindow.h"
#include "timecodelog/eventlistmodel.h"
#include "timecodelog/jitterdriftplot.h"
#include "timecodelog/timecodelogwindow.h"
#include "watch/timecodewatcher.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPaintEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using watch::Rate;
using watch::Timecode;

// A watch on a unit model, its clock set by the test; streams go straight into its core.
class WatchRig {
public:
    // The watch asks this lambda for the time, so time moves only when the test sets now. Times
    // are in nanoseconds, as the 1'000'000'000 steps show.
    WatchRig() {
        watcher.setClock([this] { return now; });
    }
    // A running stream at 25 fps from 01:00:00:00: two cycles, a jump, one more cycle, a stop.
    void faultyStream() {
        // The feed writes quarter frames straight into the watch's core, bypassing the unit's
        // ports.
        watchtest::Feed f{watcher.core(), Rate::fps25, Timecode{1, 0, 0, 0}};
        f.cycles(2);
        // Moving the position ten seconds on makes the next cycle a jump: from 01:00:00:02 (the
        // second cycle's frame) to 01:00:10:00 is 10 × 25 − 2 = 248 frames.
        f.pos = Timecode{1, 0, 10, 0};
        f.cycles(1);
        // One second after the last quarter frame, the tick finds the stream silent and reports a
        // stop.
        now = f.now() + 1'000'000'000;
        watcher.core().tick(now);
    }
    UnitRig rig;
    // Declared after rig, so the unit model exists when the watch is built.
    TimecodeWatcher watcher{*rig.unit};
    std::int64_t now = 0;
};

// Reads through the view's model, which is the filtering proxy, so rows come out in the order and
// selection the list shows.
QStringList column(const QTableView& list, int c) {
    QStringList out;
    for (int r = 0; r < list.model()->rowCount(); ++r)
        out << list.model()->index(r, c).data().toString();
    return out;
}

TEST(TimecodeLog, ListsEventsNewestFirstColouredFilteredAndExported) {
    WatchRig w;
    DialogRecorder dialogs;
    TimecodeLogWindow win(w.watcher);
    w.faultyStream();
    QTableView& list = *win.eventList();
    // Newest first: the stop, then the jump, then the start.
    EXPECT_EQ(column(list, EventListModel::kindColumn),
              (QStringList{"stopped", "jump", "started"}));
    EXPECT_EQ(column(list, EventListModel::timecodeColumn),
              (QStringList{"01:00:10:00", "01:00:10:00", "01:00:00:00"}));
    EXPECT_EQ(list.model()->index(1, EventListModel::detailsColumn).data().toString(),
              "from=01:00:00:02 to=01:00:10:00 frames=+248");
    const auto background = [&](int row) {
        return list.model()->index(row, 0).data(Qt::BackgroundRole).value<QColor>();
    };
    EXPECT_EQ(background(0), EventListModel::severityColour(watch::Severity::error));
    EXPECT_EQ(background(1), EventListModel::severityColour(watch::Severity::error));
    // The start is info severity and gets no background, so the role yields an invalid colour.
    EXPECT_FALSE(background(2).isValid());

    win.kindFilter()->setCurrentText("jump");
    EXPECT_EQ(column(list, EventListModel::kindColumn), QStringList{"jump"});

    // Export: what the list shows, oldest first; CSV unless the name ends .jsonl.
    QTemporaryDir dir;
    // Index 0 lifts the filter, since the export below holds all three events.
    win.kindFilter()->setCurrentIndex(0);
    // The recorder answers the next save dialog with this path.
    dialogs.saveAnswers << dir.filePath("events.csv");
    win.exportButton()->click();
    EXPECT_TRUE(dialogs.lastFilter.contains("*.jsonl"));
    QFile csv(dir.filePath("events.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QStringList rows = QString::fromUtf8(csv.readAll()).split('\n', Qt::SkipEmptyParts);
    // The header plus three events, oldest first, so the started row comes first.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0], "time,mono,kind,severity,timecode,rate,details");
    EXPECT_TRUE(rows[1].contains(",started,info,01:00:00:00,25,")) << rows[1].toStdString();
    EXPECT_TRUE(rows[2].endsWith(",jump,error,01:00:10:00,25,from=01:00:00:02 to=01:00:10:00 "
                                 "frames=+248"))
        << rows[2].toStdString();

    win.kindFilter()->setCurrentText("stopped");
    // exportTo writes without a dialog and reports success; only the filtered stop goes out.
    ASSERT_TRUE(win.exportTo(dir.filePath("stops.jsonl")));
    QFile jsonl(dir.filePath("stops.jsonl"));
    ASSERT_TRUE(jsonl.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = jsonl.readAll().split('\n');
    // One line ending in a newline splits into the object and an empty piece.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("{") && lines[0].contains("\"kind\":\"stopped\""));

    // A file that cannot be written: the user is told, and nothing is left behind.
    dialogs.saveAnswers << dir.filePath("no/such/folder/events.csv");
    win.exportButton()->click();
    ASSERT_EQ(dialogs.messages.size(), 1);
    // This is the only message, because the successful exports raised none.
    EXPECT_TRUE(dialogs.messages[0].startsWith("The events could not be exported."));
}

TEST(TimecodeLog, ShowsTheLiveStateAndCountersAndResetsThem) {
    WatchRig w;
    TimecodeLogWindow win(w.watcher);
    // 29.97 drop-frame from 10:00:00:00. Each cycle advances two frames, so the fifth cycle
    // carries frame 8 (0, 2, 4, 6, 8).
    watchtest::Feed f{w.watcher.core(), Rate::df30, Timecode{10, 0, 0, 0}};
    f.cycles(5);
    // The clock is set to the last quarter frame, so refresh sees the code still running.
    w.now = f.now();
    win.refresh();
    EXPECT_EQ(win.stateLabel()->text(), "Running");
    EXPECT_EQ(win.positionLabel()->text(), "10:00:00:08");
    EXPECT_EQ(win.rateLabel()->text(), "29.97df fps");
    EXPECT_EQ(win.countLabel(watch::Kind::started)->text(), "started 1");
    EXPECT_EQ(win.positionsLabel()->text(), "positions 5");
    // The nominal interval is a quarter of a frame at 29.97 fps: 1 / (29.97 × 4) s ≈ 8341.7 µs. A
    // steady feed gives a median deviation of 0.
    EXPECT_TRUE(win.intervalLabel()->text().startsWith(
        "Quarter-frame interval against nominal 8341.7 us:\nmedian ±0 us"))
        << win.intervalLabel()->text().toStdString();

    // Reset zeroes the counters and the interval statistics.
    win.resetButton()->click();
    EXPECT_EQ(win.countLabel(watch::Kind::started)->text(), "started 0");
    EXPECT_EQ(win.positionsLabel()->text(), "positions 0");
    EXPECT_EQ(win.intervalLabel()->text(), "Quarter-frame interval: none measured yet");
    // The list is the log, not a counter: it keeps its rows.
    EXPECT_EQ(win.eventList()->model()->rowCount(), 1);

    // A second with no quarter frame: the tick reports the stop, and the counters count it from
    // zero.
    w.now += 1'000'000'000;
    w.watcher.core().tick(w.now);
    win.refresh();
    EXPECT_EQ(win.stateLabel()->text(), "Stopped");
    EXPECT_EQ(win.countLabel(watch::Kind::stopped)->text(), "stopped 1");
}

TEST(TimecodeLog, OpeningItMarksTheErrorsSeenAndSettingsEditsAreReported) {
    WatchRig w;
    TimecodeLogWindow win(w.watcher);
    w.faultyStream();
    // The stop and the jump are errors that no open window has shown yet.
    EXPECT_TRUE(w.watcher.errorUnseen());
    win.show();
    EXPECT_FALSE(w.watcher.errorUnseen());
    // While it shows, errors are seen as they come.
    w.faultyStream();
    EXPECT_FALSE(w.watcher.errorUnseen());
    win.hide();

    QSignalSpy edited(&win, &TimecodeLogWindow::settingsEdited);
    // Loading values into the controls emits nothing; a stop value of 0 shows as the text "four
    // frames".
    win.showSettings(0, 200, 30);
    EXPECT_EQ(edited.size(), 0);
    EXPECT_EQ(win.stopSpin()->text(), "four frames");
    // A user edit emits all three settings, with the changed one in place.
    win.driftSpin()->setValue(150);
    ASSERT_EQ(edited.size(), 1);
    EXPECT_EQ(edited[0], (QList<QVariant>{0, 150, 30}));
}

TEST(TimecodeLog, TheListStaysAtTheWatchsLimitNewestFirst) {
    WatchRig w;
    TimecodeLogWindow win(w.watcher);
    // Sets a starting state at time 0, so each later call changes the state and logs an event
    // whose monoNs is i.
    w.watcher.core().linkState(watch::PortState::open, true, 0);
    const int total = static_cast<int>(TimecodeWatcher::keptEvents) + 5;
    for (int i = 1; i <= total; ++i)
        w.watcher.core().linkState(i % 2 ? watch::PortState::lost : watch::PortState::open, true,
                                   i);
    const QAbstractItemModel& m = *win.eventList()->model();
    // There are total + 1 events, but only keptEvents stay in the list.
    ASSERT_EQ(m.rowCount(), static_cast<int>(TimecodeWatcher::keptEvents));
    const auto mono = [&](int row) {
        // row indexes the source model behind the proxy, whose row 0 holds the newest event.
        return static_cast<EventListModel*>(
                   static_cast<QSortFilterProxyModel*>(win.eventList()->model())->sourceModel())
            ->event(row)
            .monoNs;
    };
    EXPECT_EQ(mono(0), total);
    // The kept events are the newest total − 5, running from monoNs total down to total − (total −
    // 5) + 1 = 6.
    EXPECT_EQ(mono(m.rowCount() - 1), 6);
}

TEST(TimecodeLog, PlotDrawsTheJitterOfTheLastHour) {
    JitterDriftPlot plot;
    plot.resize(400, 160);
    const auto bluePixels = [&plot] {
        // Counts jitter-coloured pixels in the right half only, where the last ten minutes fall on
        // the hour-wide plot.
        const QImage image = plot.grab().toImage();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = image.width() / 2; x < image.width(); ++x)
                if (image.pixelColor(x, y) == JitterDriftPlot::jitterColour) ++n;
        return n;
    };
    // Two hours in nanoseconds, so a point an hour back still has a positive time.
    const std::int64_t now = 7200'000'000'000;
    plot.setHistory({}, now);
    // The count for an empty history is the baseline the later counts are judged against.
    const int empty = bluePixels();
    std::vector<watch::HistoryPoint> h;
    // One point a second for the last 600 s, each with the value 800 and no second value.
    for (int s = 600; s > 0; --s)
        h.push_back({now - s * 1'000'000'000LL, 800, std::nullopt});
    plot.setHistory(h, now);
    EXPECT_EQ(plot.jitterScale(), 1000.0);
    // Ten minutes of bars at four fifths of the scale, at the right.
    EXPECT_GT(bluePixels(), empty + 1000);
    // An hour and more ago falls off the left.
    h.assign(1, {now - 3700'000'000'000LL, 800, std::nullopt});
    plot.setHistory(h, now);
    EXPECT_EQ(bluePixels(), empty);
}

TEST(BigTimecode, DigitsFollowTheCodeScaleWithTheWindowAndTheColourTellsTheState) {
    WatchRig w;
    BigTimecodeWindow win(w.watcher);
    EXPECT_EQ(win.display()->digits(), "--:--:--:--");
    watchtest::Feed f{w.watcher.core(), Rate::fps24, Timecode{2, 0, 0, 0}};
    f.cycles(3);
    w.now = f.now();
    win.refresh();
    // Three cycles at 24 fps from 02:00:00:00 carry frames 0, 2 and 4.
    EXPECT_EQ(win.display()->digits(), "02:00:00:04");
    EXPECT_EQ(win.look(), BigTimecodeWindow::Look::running);
    EXPECT_EQ(win.display()->colour(),
              BigTimecodeWindow::colourOf(BigTimecodeWindow::Look::running));
    EXPECT_EQ(win.display()->caption(), "RUNNING  24 fps");

    // A stop is an error: red for five seconds, then the colour of a stopped code.
    w.now += 500'000'000;
    w.watcher.core().tick(w.now);
    win.refresh();
    EXPECT_EQ(win.look(), BigTimecodeWindow::Look::error);
    EXPECT_EQ(win.display()->caption(), "STOPPED  24 fps  STOPPED");
    // Once errorShowsNs has passed since the stop, refresh alone changes the look; no tick is
    // needed.
    w.now += BigTimecodeWindow::errorShowsNs;
    win.refresh();
    EXPECT_EQ(win.look(), BigTimecodeWindow::Look::stopped);
    EXPECT_EQ(win.display()->colour(),
              BigTimecodeWindow::colourOf(BigTimecodeWindow::Look::stopped));

    win.show();
    win.resize(400, 150);
    QApplication::processEvents();
    // Digit size follows the window: four times the width and height must give at least three
    // times the pixels.
    const int small = win.display()->digitPixels();
    win.resize(1600, 600);
    QApplication::processEvents();
    EXPECT_GE(win.display()->digitPixels(), 3 * small);
    // The digits are drawn in the state's colour.
    const QImage image = win.display()->grab().toImage();
    bool coloured = false;
    // Scans the middle row for any pixel in the state's colour.
    for (int x = 0; x < image.width() && !coloured; ++x)
        coloured = image.pixelColor(x, image.height() / 2) == win.display()->colour();
    EXPECT_TRUE(coloured);

    // F11 enters full screen and Escape leaves it.
    QTest::keyClick(&win, Qt::Key_F11);
    EXPECT_TRUE(win.isFullScreen());
    QTest::keyClick(&win, Qt::Key_Escape);
    EXPECT_FALSE(win.isFullScreen());
}

TEST(BigTimecode, ARunningCodeRepaintsOnlyTheChangedDigitsAndEndsAsAWholeRepaint) {
    // The region of the last paint, and what the window holds without painting it again.
    struct Painted : QObject {
        QRegion last;
        // Returning false lets the display still paint; the filter only records the region Qt
        // asked it to paint.
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) last = static_cast<QPaintEvent*>(e)->region();
            return false;
        }
    };
    const auto onScreen = [](QWidget& w) {
        // Grabs what is really on screen, not a fresh render, and converts it to one format so two
        // grabs compare pixel by pixel.
        return w.screen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    const QColor green = BigTimecodeWindow::colourOf(BigTimecodeWindow::Look::running);
    const QColor red = BigTimecodeWindow::colourOf(BigTimecodeWindow::Look::error);
    struct Step {
        const char* digits;
        const char* caption;
        QColor colour;
        bool framesOnly;
    };
    // framesOnly marks steps where only the frame digits change and the caption and colour stay
    // the same. The other steps change the hours, the caption, the colour or every digit.
    const Step steps[] = {
        {"00:59:59:23", "RUNNING", green, false}, {"00:59:59:24", "RUNNING", green, true},
        {"01:00:00:00", "RUNNING", green, false}, {"01:00:00:01", "RUNNING", green, true},
        {"01:00:00:01", "STOPPED", red, false},   {"01:00:00:02", "STOPPED", red, true},
        {"--:--:--:--", "STOPPED", red, false},   {"88:88:88:88", "STOPPED", red, false}};
    // Runs at two sizes, one of them odd in both dimensions.
    for (const QSize size : {QSize(640, 240), QSize(301, 97)}) {
        SCOPED_TRACE(size.width());
        BigTimecodeDisplay d;
        d.resize(size);
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        // Lets the first paint pass before the filter is installed, so last records only the
        // steps' paints.
        QApplication::processEvents();
        Painted painted;
        d.installEventFilter(&painted);
        for (const Step& s : steps) {
            SCOPED_TRACE(s.digits);
            d.setContent(s.digits, s.caption, s.colour);
            QApplication::processEvents();
            const QImage partly = onScreen(d);
            const QRect area = painted.last.boundingRect();
            // A frames-only change must repaint just the right side: its region starts past the
            // middle and is under a third of the width.
            if (s.framesOnly) {
                EXPECT_GT(area.left(), size.width() / 2) << "the hours were painted again";
                EXPECT_LT(area.width(), size.width() / 3);
            }
            // A whole repaint must give the same picture as the partial repaint did, so the
            // partial paint left no stale pixels.
            d.repaint();
            EXPECT_TRUE(onScreen(d) == partly) << "what a partial repaint left differs";
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    // Windows are built, shown and painted, so a full QApplication is needed.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
