// Anchored children follow their window's edges as it resizes.
#include "utils/anchors.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

// A child placed with no edges keeps its rectangle, one anchored Right or Bottom moves by the
// window's growth, and one anchored to both opposite edges stretches: growing 400×300 to 500×350
// moves right from x 300 to 400 and makes tall 250 high instead of 200.
TEST(AnchorsTest, EdgesDecideWhetherAChildStaysMovesOrStretches) {
    QWidget window;
    window.resize(400, 300);
    Anchors anchors(&window);
    QWidget fixed(&window), right(&window), wide(&window), corner(&window), tall(&window);
    anchors.place(&fixed, {10, 10, 50, 20});
    anchors.place(&right, {300, 10, 80, 20}, Anchors::Right | Anchors::Top);
    anchors.place(&wide, {10, 40, 380, 200}, Anchors::Left | Anchors::Right | Anchors::Top);
    anchors.place(&corner, {300, 260, 80, 20}, Anchors::Right | Anchors::Bottom);
    anchors.place(&tall, {10, 40, 100, 200}, Anchors::Left | Anchors::Top | Anchors::Bottom);

    window.show(); // a hidden window gets its resize event only when shown
    window.resize(500, 350);
    EXPECT_EQ(fixed.geometry(), QRect(10, 10, 50, 20));
    EXPECT_EQ(right.geometry(), QRect(400, 10, 80, 20));
    EXPECT_EQ(wide.geometry(), QRect(10, 40, 480, 200));
    EXPECT_EQ(corner.geometry(), QRect(400, 310, 80, 20));
    EXPECT_EQ(tall.geometry(), QRect(10, 40, 100, 250));

    // Shrinking back gives the placed rectangles again, so the moves and stretches undo exactly.
    window.resize(400, 300);
    EXPECT_EQ(right.geometry(), QRect(300, 10, 80, 20));
    EXPECT_EQ(tall.geometry(), QRect(10, 40, 100, 200));
}

// A QApplication has to exist before any QWidget is made.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
