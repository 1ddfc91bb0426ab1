// The LED: colours by name, the fill it draws and its outline at the 12/13-pixel threshold.
#include "controls/qvled.h"
#include "controltest.h"

#include <QSignalSpy>

namespace {

class QvledTest : public ControlTest {};

TEST_F(QvledTest, SetcolorTakesTheThreeNamesInAnyCaseAndRepaintsEvenForOthers) {
    struct Case {
        const char* name;
        QColor expected;
    };
    // Red, lime and yellow are recognised in any letter case. Any other name, empty included,
    // gives (0, 255, 64), and each case must repaint at least once even when the colour does not
    // change.
    const Case cases[] = {{"red", QColor(255, 0, 0)},
                          {"LIME", QColor(0, 255, 0)},
                          {"Yellow", QColor(255, 255, 0)},
                          {"blue", QColor(0, 255, 64)},
                          {"", QColor(0, 255, 64)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qvled led;
        led.resize(30, 20);
        EXPECT_GE(paintsCausedBy(led, [&] { led.setcolor(c.name); }), 1);
        EXPECT_EQ(led.litcolor(), c.expected);
    }
}

TEST_F(QvledTest, FillsWithLitOrOffColour) {
    qvled led;
    led.resize(40, 20);
    showAndSettle(led);
    // The centre pixel shows the off colour (208, 208, 208) until the LED is lit in red. grab
    // renders the widget anew, so no settling is needed after the change.
    EXPECT_EQ(pixel(grabbed(led), 20, 10), QColor(208, 208, 208));
    led.setcolor("red");
    led.setlit(true);
    EXPECT_EQ(pixel(grabbed(led), 20, 10), QColor(255, 0, 0));
}

TEST_F(QvledTest, OutlineIsSquareUpTo12PixelsHighAndRoundedFrom13) {
    for (int h : {12, 13}) {
        SCOPED_TRACE(h);
        qvled led;
        led.resize(40, h);
        showAndSettle(led);
        const QImage img = grabbed(led);
        // The corner pixel (0, 0) is black only at 12 pixels, where the outline is square; from 13
        // the rounded outline no longer reaches it.
        const bool cornerBlack = pixel(img, 0, 0) == QColor(Qt::black);
        EXPECT_EQ(cornerBlack, h == 12);
        // The straight part of the outline is black either way.
        EXPECT_EQ(pixel(img, 20, 0), QColor(Qt::black));
        EXPECT_EQ(pixel(img, 20, h - 1), QColor(Qt::black));
    }
}

TEST_F(QvledTest, SetheightBelow12DropsTheFillRounding) {
    qvled led;
    led.resize(40, 30);
    showAndSettle(led);
    // With rad 6 the fill leaves the pixel inside the outline's corner empty.
    EXPECT_NE(pixel(grabbed(led), 1, 1), QColor(208, 208, 208));
    // Below 12 pixels setheight drops the arc to 0, so the fill reaches pixel (1, 1); the width
    // stays 40.
    led.setheight(11);
    EXPECT_EQ(led.height(), 11);
    EXPECT_EQ(led.width(), 40);
    EXPECT_EQ(led.rad(), 0);
    EXPECT_EQ(pixel(grabbed(led), 1, 1), QColor(208, 208, 208));

    // 12 is the lowest height that keeps the arc at 6.
    qvled tall;
    tall.setheight(12);
    EXPECT_EQ(tall.rad(), 6);
}

TEST_F(QvledTest, PressRaisesAction) {
    qvled led;
    led.resize(30, 20);
    showAndSettle(led);
    QSignalSpy spy(&led, &qvled::action);
    QTest::mouseClick(&led, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(spy.count(), 1);
}

// Operations that change nothing must not repaint; the ones that do must.
TEST_F(QvledTest, RepaintsOnlyOnChange) {
    struct Case {
        const char* what;
        std::function<void(qvled&)> op;
        bool repaints;
    };
    // A new LED is unlit with an arc of 6, which is why setlit(false) and setrad(6) change
    // nothing.
    const Case cases[] = {
        {"setlit to the current state", [](qvled& l) { l.setlit(false); }, false},
        {"setlit to the other state", [](qvled& l) { l.setlit(true); }, true},
        {"setrad to the current arc", [](qvled& l) { l.setrad(6); }, false},
        {"setrad to another arc", [](qvled& l) { l.setrad(2); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        qvled led;
        led.resize(30, 20);
        const int paints = paintsCausedBy(led, [&] { c.op(led); });
        EXPECT_EQ(paints > 0, c.repaints) << paints << " paints";
    }
}

} // namespace
