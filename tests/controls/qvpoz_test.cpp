// The position display: cursor-block arithmetic and pixels, open handling, press and repaints.
#include "controls/qvpoz.h"
#include "controltest.h"

#include <QMouseEvent>
#include <QSignalSpy>

namespace {

class QvpozTest : public ControlTest {};

// At text size 16 the block is 9 wide and position k starts at 4 + 9k, so position 5 is at 49;
// from position 6 on it is half a block (4 pixels) further left, so 4 + 54 - 4 = 54.
TEST_F(QvpozTest, CursorBlockXForEveryPositionOfTheKeypadDisplay) {
    // Width 103, text size 16: block 9 wide from 4; past position 5 it moves back half a block.
    const int expected[] = {4, 13, 22, 31, 40, 49, 54, 63, 72, 81, 90};
    EXPECT_EQ(qvpoz::cursorBlockWidth(16), 9);
    for (int k = 0; k <= 10; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(qvpoz::cursorBlockX(103, 16, k), expected[k]);
    }
    // A display narrower than the text starts the block at 0.
    EXPECT_EQ(qvpoz::cursorBlockX(40, 16, 0), 0);
    // With no room to centre, position 2 is just two block widths from 0: 2 × 9 = 18.
    EXPECT_EQ(qvpoz::cursorBlockX(40, 16, 2), 18);
}

// With highlight on and the display unlit, the cursor block is green on grey; setlit swaps the two
// colours.
TEST_F(QvpozTest, CursorBlockIsDrawnInTheOtherColour) {
    qvpoz poz;
    poz.resize(103, 28);
    poz.setcaption("");
    poz.setHighlight(true);
    poz.setkursor(3);
    showAndSettle(poz);
    EXPECT_EQ(poz.textsize(), 16);
    QImage img = grabbed(poz);
    // Position 3 puts the block at 4 + 27 = 31, spanning 31 to 39, so 35 is inside it and 27 and
    // 42 are outside.
    EXPECT_EQ(pixel(img, 35, 14), QColor(0, 255, 64)); // block from 31, 9 wide
    EXPECT_EQ(pixel(img, 27, 14), QColor(208, 208, 208));
    EXPECT_EQ(pixel(img, 42, 14), QColor(208, 208, 208));
    poz.setlit(true);
    img = grabbed(poz);
    EXPECT_EQ(pixel(img, 35, 14), QColor(208, 208, 208));
    EXPECT_EQ(pixel(img, 27, 14), QColor(0, 255, 64));
}

// The text is red on white, so only the caption's ink (and its anti-aliased edges) is reddish, and
// its extent gives the caption's drawn width.
TEST_F(QvpozTest, CaptionStaysInsideTheBoxWhateverTheFontWidth) {
    // The keypad display: 103 x 28, text size 16, bold. A full timecode in a wide default
    // font is narrowed to the box; a short caption keeps its own width.
    struct Case {
        const char* caption;
        bool narrowInk;
    };
    for (const Case c :
         {Case{"01:00:30:00", false}, Case{"88:88:88:88", false}, Case{"12", true}}) {
        SCOPED_TRACE(c.caption);
        qvpoz poz;
        poz.resize(103, 28);
        poz.setTextFont("System");
        poz.setOffColor(Qt::white);
        poz.setTextOffColor(Qt::red);
        poz.setcaption(c.caption);
        showAndSettle(poz);
        const QImage img = grabbed(poz);
        // The starting values are inverted so that finding no red pixel leaves right below left,
        // which the assertion after the scan reports.
        int left = img.width(), right = -1;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor p = pixel(img, x, y);
                // The loose thresholds count the faded edge pixels of red glyphs but not the white
                // background.
                if (p.red() > 200 && p.green() < 160 && p.blue() < 160) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        ASSERT_GE(right, left) << "no text drawn";
        EXPECT_GE(left, qvpoz::textMargin);
        EXPECT_LT(right, poz.width() - qvpoz::textMargin);
        // Ink narrower than half the box marks a caption drawn at its own width; a full timecode
        // must fill more than half.
        EXPECT_EQ(right - left < poz.width() / 2, c.narrowInk) << left << ".." << right;
    }
}

// Both routes must give the same size for each height, e.g. 61 gives 34 and 28 gives 16.
TEST_F(QvpozTest, OpenHandlingAndSetheightDeriveTextSizeFromHeight) {
    struct Case {
        int h, textsize;
    };
    // Main window position display, MIDI time code display, MIDI state key, keypad display.
    for (const Case c : {Case{61, 34}, Case{30, 17}, Case{25, 14}, Case{28, 16}}) {
        SCOPED_TRACE(c.h);
        qvpoz poz;
        poz.resize(100, c.h);
        poz.open();
        EXPECT_EQ(poz.textsize(), c.textsize);
        qvpoz other;
        // setheight is expected to resize the widget as well as set the text size.
        other.setheight(c.h);
        EXPECT_EQ(other.height(), c.h);
        EXPECT_EQ(other.textsize(), c.textsize);
    }
}

TEST_F(QvpozTest, SetcolorByName) {
    qvpoz poz;
    poz.setcolor("Red");
    EXPECT_EQ(poz.litcolor(), QColor(255, 0, 0));
    EXPECT_EQ(poz.TextLitcolor(), QColor(255, 255, 255));
    poz.setcolor("lime");
    EXPECT_EQ(poz.litcolor(), QColor(0, 255, 0));
    EXPECT_EQ(poz.TextLitcolor(), QColor(0, 0, 0));
    // An unknown name leaves the colours as they were, here still lime.
    poz.setcolor("yellow");
    EXPECT_EQ(poz.litcolor(), QColor(0, 255, 0));
}

// Counts only the presses that reach this parent widget.
class PressCounter : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// qvpoz must emit action and still leave the press unaccepted, so Qt passes it on to the parent
// and the holder counts one press.
TEST_F(QvpozTest, PressRaisesActionAndLeavesThePressToTheHolder) {
    PressCounter holder;
    holder.resize(200, 100);
    auto* poz = new qvpoz(&holder);
    poz->setGeometry(10, 10, 100, 30);
    showAndSettle(holder);
    QSignalSpy spy(poz, &qvpoz::action);
    QTest::mouseClick(poz, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(holder.presses, 1);
}

// Each case uses a fresh display whose caption, cursor and lit state are still the defaults.
TEST_F(QvpozTest, RepaintsOnlyOnChange) {
    struct Case {
        const char* what;
        std::function<void(qvpoz&)> op;
        bool repaints;
    };
    const Case cases[] = {
        {"setcaption in other letter case", [](qvpoz& p) { p.setcaption("caption"); }, false},
        {"setcaption new text", [](qvpoz& p) { p.setcaption("01:00:00:00"); }, true},
        {"setkursor to the current position", [](qvpoz& p) { p.setkursor(0); }, false},
        {"setkursor elsewhere", [](qvpoz& p) { p.setkursor(4); }, true},
        {"setlit to the current state", [](qvpoz& p) { p.setlit(false); }, false},
        {"setcolor with an unknown name", [](qvpoz& p) { p.setcolor("blue"); }, true},
        {"Invalidate", [](qvpoz& p) { p.Invalidate(); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        qvpoz poz;
        poz.resize(103, 28);
        const int paints = paintsCausedBy(poz, [&] { c.op(poz); });
        EXPECT_EQ(paints > 0, c.repaints) << paints << " paints";
    }
    // A caption that differs only in letter case is ignored, so the default text stays "Caption".
    qvpoz poz;
    poz.setcaption("CAPTION");
    EXPECT_EQ(poz.caption(), "Caption");
}

// Each step shows the caption after a possibly partial repaint, then forces a full repaint; the
// two images must match.
TEST_F(QvpozTest, ARunningCaptionRepaintsOnlyTheChangedCellsAndEndsAsAWholeRepaint) {
    // The main window's position display, its MIDI time code display (a System font that may
    // be narrowed to fit) and the keypad display with its cursor block.
    struct Display {
        const char* what;
        int w, h;
        const char* font;
        bool highlight;
    };
    const Display displays[] = {{"position", 321, 61, "tahoma", false},
                                {"time code", 119, 30, "System", false},
                                {"keypad", 103, 28, "tahoma", true}};
    // Each step: the caption, and whether only its last characters change (the frames).
    struct Step {
        const char* caption;
        bool framesOnly;
    };
    const Step steps[] = {{"00:59:59:28", false}, {"00:59:59:29", true},  {"01:00:00:00", false},
                          {"01:00:00:01", true},  {"01:00:00:11", true},  {"01:00:01:11", false},
                          {"--:--:--:--", false}, {"01:00:01:12", false}, {"0:0", false},
                          {"88:88:88:88", false}, {"11:11:11:11", false}, {"11:11:11:17", true}};
    for (const Display& d : displays) {
        SCOPED_TRACE(d.what);
        qvpoz poz;
        poz.resize(d.w, d.h);
        poz.setTextFont(d.font);
        poz.setlit(true);
        poz.setHighlight(d.highlight);
        // Cursor position 9 keeps the keypad's block over the frame digits while the captions
        // change.
        poz.setkursor(9);
        showAndSettle(poz);
        PaintRegion painted(poz);
        for (const Step& s : steps) {
            SCOPED_TRACE(s.caption);
            poz.setcaption(s.caption);
            QCoreApplication::processEvents();
            const QImage partly = onScreen(poz);
            const QRect area = painted.last.boundingRect();
            // Steps that only change the frames must repaint a narrow area in the right half, not
            // the hours.
            if (s.framesOnly) {
                EXPECT_GT(area.left(), d.w / 2) << "the hours were painted again";
                EXPECT_LT(area.width(), d.w / 3);
            }
            // If the partial repaint left stale pixels, the full repaint would differ from the
            // saved image.
            poz.repaint();
            EXPECT_TRUE(onScreen(poz) == partly) << "what a partial repaint left differs";
        }
    }
}

} // namespace
