// The eight-lamp strip: layout for a width, display, caption, clicks, test stepping, hiding.
#include "controls/led8h.h"
#include "controls/qvpoz.h"
#include "controltest.h"
#include "utils/bytebuffer.h"

#include <QGroupBox>
#include <QSignalSpy>

namespace {

class Led8hTest : public ControlTest {
protected:
    // Reads the byte carried by each recorded action signal, in order, so a test can compare the
    // whole sequence the strip emitted.
    static std::vector<int> actions(const QSignalSpy& spy) {
        std::vector<int> v;
        for (const auto& args : spy)
            v.push_back(args.at(0).value<std::uint8_t>());
        return v;
    }
    // Lamp i shows bit i, so 0xA5 lights lamps 0, 2, 5 and 7.
    static std::vector<bool> lamps(const led8h& s) {
        std::vector<bool> v;
        for (int i = 0; i < 8; ++i)
            v.push_back(s.bit(i)->lit());
        return v;
    }
};

TEST_F(Led8hTest, LayoutFollowsTheWidthTheHolderGives) {
    struct Case {
        int width, c, step;
        QSize size;
    };
    // For width 284 the lamps are 32 wide at x = 5 + 34i, so lamp 7 spans 243 to 275 and the strip
    // is 279 wide and 22 + 32 + 5 = 59 high. For 191 the last lamp ends at 159 + 20 = 179, giving
    // 183 by 47.
    for (const Case k : {Case{284, 32, 34, QSize(279, 59)}, Case{191, 20, 22, QSize(183, 47)}}) {
        SCOPED_TRACE(k.width);
        const auto l = led8h::layoutFor(k.width);
        EXPECT_EQ(l.c, k.c);
        EXPECT_EQ(l.size, k.size);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(l.lamps[i], QRect(5 + i * k.step, 22, k.c, k.c)) << "lamp " << i;

        QWidget holder;
        holder.resize(400, 100);
        auto* strip = new led8h(&holder);
        // The requested height is 59 for both widths; the checks expect the strip to end at the
        // layout's size regardless, 47 high for width 191.
        strip->setGeometry(10, 10, k.width, 59);
        showAndSettle(holder);
        EXPECT_EQ(strip->size(), k.size);
        EXPECT_EQ(strip->gb()->geometry(), QRect(QPoint(0, 0), k.size));
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(strip->bit(i)->geometry(), l.lamps[i]);
            EXPECT_EQ(strip->bit(i)->caption(), QString::number(i + 1));
            // Set once from the lamps' own layout height, not from the strip's layout.
            EXPECT_EQ(strip->bit(i)->textsize(), 12);
        }
    }
}

TEST_F(Led8hTest, DisplayLightsTheBitsAndTitlesTheByteInHex) {
    struct Case {
        int v;
        const char* hexTail;
        std::vector<bool> lit;
    };
    // 31 shows as "1F" and 0 as a single "0", so the title's hex has no leading zeros.
    const Case cases[] = {
        {0xA5, "A5", {true, false, true, false, false, true, false, true}},
        {31, "1F", {true, true, true, true, true, false, false, false}},
        {0, "0", std::vector<bool>(8, false)},
    };
    led8h strip;
    strip.setcaption("GPIO Input");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hexTail);
        // A new spy per case records only the action raised by this display call.
        QSignalSpy spy(&strip, &led8h::action);
        strip.display(static_cast<std::uint8_t>(c.v));
        EXPECT_EQ(strip.gb()->title(), QString("GPIO Input = $") + c.hexTail);
        EXPECT_EQ(lamps(strip), c.lit);
        EXPECT_EQ(strip.databyte(), c.v);
        EXPECT_EQ(actions(spy), std::vector<int>{c.v});
    }
}

TEST_F(Led8hTest, SetcaptionTitlesAndClearsTheStrip) {
    led8h strip;
    strip.display(0xFF);
    QSignalSpy spy(&strip, &led8h::action);
    // After 0xFF was shown, setcaption must clear every lamp and emit 0, and the stored caption
    // carries the " = $" ending the hex is appended to.
    strip.setcaption("GPIO Output");
    EXPECT_EQ(strip.caption(), "GPIO Output = $");
    EXPECT_EQ(strip.gb()->title(), "GPIO Output = $0");
    EXPECT_EQ(lamps(strip), std::vector<bool>(8, false));
    EXPECT_EQ(actions(spy), std::vector<int>{0});
}

TEST_F(Led8hTest, ClickingALampFlipsItsBitUnlessDisplayOnly) {
    QWidget holder;
    holder.resize(300, 80);
    auto* strip = new led8h(&holder);
    strip->setGeometry(0, 0, 284, 59);
    showAndSettle(holder);
    QSignalSpy spy(strip, &led8h::action);
    // The first click on lamp 2 sets bit 2 and emits 4; the second clears it and emits 0.
    QTest::mouseClick(strip->bit(2), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(strip->bit(2), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(actions(spy), (std::vector<int>{4, 0}));

    // With mouse input off, a click changes neither the lamp nor the byte and emits nothing, so
    // the count stays at 2.
    strip->setMousenab(false);
    QTest::mouseClick(strip->bit(0), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(spy.count(), 2);
    EXPECT_FALSE(strip->bit(0)->lit());
    EXPECT_EQ(strip->databyte(), 0);
}

TEST_F(Led8hTest, HiddenLampKeepsItsStateAndStillCounts) {
    led8h strip;
    strip.display(0x04);
    strip.Hidebit(2);
    EXPECT_TRUE(strip.bit(2)->isHidden());
    EXPECT_TRUE(strip.bit(2)->lit());
    QSignalSpy spy(&strip, &led8h::action);
    strip.bit_action(0);
    // Bit 0 added to the hidden, still-lit bit 2 gives 1 + 4 = 5.
    EXPECT_EQ(actions(spy), std::vector<int>{5});
}

TEST_F(Led8hTest, TestoutStepsOneBitThroughTheFirstSevenOutputs) {
    led8h strip;
    std::vector<int> values;
    std::vector<bool> done;
    // From 0 each call moves the single bit up one place. The eighth call returns true and leaves
    // 0, so bit 7 is never stepped to.
    for (int i = 0; i < 8; ++i) {
        done.push_back(strip.testout());
        values.push_back(strip.databyte());
    }
    EXPECT_EQ(values, (std::vector<int>{1, 2, 4, 8, 16, 32, 64, 0}));
    EXPECT_EQ(done, (std::vector<bool>{false, false, false, false, false, false, false, true}));
    // From a byte with several bits set it doubles within seven bits.
    strip.display(0x61);
    strip.testout();
    // 0x61 doubled is 0xC2, and keeping seven bits leaves 0x42.
    EXPECT_EQ(strip.databyte(), 0x42);
}

TEST_F(Led8hTest, LampIndexOutsideTheStripThrows) {
    led8h strip;
    // Lamp indexes run 0 to 7; each call outside that range throws OutOfBounds.
    EXPECT_THROW(strip.bit(8), OutOfBounds);
    EXPECT_THROW(strip.Hidebit(-1), OutOfBounds);
    EXPECT_THROW(strip.bit_action(8), OutOfBounds);
}

} // namespace
