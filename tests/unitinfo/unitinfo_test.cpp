// The unit information window and the launcher on the unit model, with a host whose clock and
// output state the tests set.
#include "controls/led8h.h"
#include "controls/qvpoz.h"
#include "unitinfo/flash.h"
#include "unitinfo/softwarew.h"
#include "unitinfo/unitinfohost.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "dialogrecorder.h"
#include "qtwait.h"
#include "unitrig.h"

#include <gtest/gtest.h>

namespace {

// Turns a brace list into a Bytes vector, so EXPECT_EQ compares vectors of one type.
UnitRig::Bytes bytes(std::initializer_list<std::uint8_t> v) {
    return v;
}

// Stands in for the application: it records each window call in order and gives a fixed output
// state and clock.
struct FakeHost : LauncherHost {
    bool output = true;
    bool fupdate = false;
    // The time every clock message from the windows carries. That day is a Friday, so its weekday
    // byte is 0x06 with Sunday as 1.
    QDateTime clock{QDate(2013, 6, 21), QTime(14, 5, 9)};
    QStringList calls;
    bool outputOpen() const override { return output; }
    void setFupdate(bool on) override { fupdate = on; }
    QDateTime now() const override { return clock; }
    void showAndHideMain() override { calls << "showAndHideMain"; }
    void hideOtherWindows() override { calls << "hideOtherWindows"; }
    void showAndHideUnitInfo() override { calls << "showAndHideUnitInfo"; }
    void showMain() override { calls << "showMain"; }
    void Midiclose() override { calls << "Midiclose"; }
    void quit() override { calls << "quit"; }
};

class UnitInfo : public ::testing::Test {
protected:
    UnitRig rig;
    FakeHost host;
    DialogRecorder dlg;
};

} // namespace

// The clock message's seven BCD fields: hour, minute, second, year, month, day, day of week
// with Sunday as 1.
TEST_F(UnitInfo, ClockMessageHasBcdFieldsWithSundayAsDayOne) {
    // setClock sends at once. Each field is two BCD digits (hour 14 → 0x14), and the year is sent
    // as its last two digits. The second day is a Saturday, hence 0x07.
    rig.unit->setClock({QDate(2013, 6, 21), QTime(14, 5, 9)});
    rig.unit->setClock({QDate(2000, 1, 1), QTime(9, 30, 0)});
    rig.unit->setClock({QDate(2026, 12, 13), QTime(23, 59, 59)}); // a Sunday
    EXPECT_EQ(rig.sent(),
              (std::vector<UnitRig::Bytes>{
                  {0xF0, 0x7E, 0x7F, 0x0F, 0x07, 0x14, 0x05, 0x09, 0x13, 0x06, 0x21, 0x06, 0x00,
                   0xF7},
                  {0xF0, 0x7E, 0x7F, 0x0F, 0x07, 0x09, 0x30, 0x00, 0x00, 0x01, 0x01, 0x07, 0x00,
                   0xF7},
                  {0xF0, 0x7E, 0x7F, 0x0F, 0x07, 0x23, 0x59, 0x59, 0x26, 0x12, 0x13, 0x01, 0x00,
                   0xF7}}));
}

TEST_F(UnitInfo, OpensWithPlaceholdersCaptionsAndVersionAndSendsNothing) {
    softwarew w(*rig.unit, host);
    EXPECT_EQ(w.corerev->text(), "corerev");
    EXPECT_EQ(w.mainrev->text(), "mainrev");
    // There is no space after "Version", and minor and build are joined as shown.
    EXPECT_EQ(softwarew::versionText(2, 1, 5), "Version2.1 build 5");
    EXPECT_EQ(softwarew::versionText(10, 0, 123), "Version10.0 build 123");
    EXPECT_EQ(w.vlabel1->text(), "Version" RX9_EXPECTED_VERSION);
    // Both strips start at 0, and the input strip takes no clicks.
    EXPECT_EQ(w.gpout->gb()->title(), "GPIO Output = $0");
    EXPECT_EQ(w.gpin->gb()->title(), "GPIO Input = $0");
    EXPECT_FALSE(w.gpin->mousenab());
    EXPECT_TRUE(rig.sent().empty());
}

TEST_F(UnitInfo, OutputLampsSendTheirPatternOnlyWithTheOutputOpen) {
    softwarew w(*rig.unit, host);
    // Each bit_action toggles one lamp and sends the whole pattern: bit 0 gives 0x01, then bit 2
    // makes 0x05.
    w.gpout->bit_action(0);
    w.gpout->bit_action(2);
    ASSERT_EQ(rig.sent().size(), 2u);
    EXPECT_EQ(rig.sent()[0], bytes({0xF0, 0x7E, 0x7F, 0x0A, 0x01, 0x01, 0x00, 0xF7}));
    EXPECT_EQ(rig.sent()[1], bytes({0xF0, 0x7E, 0x7F, 0x0A, 0x01, 0x05, 0x00, 0xF7}));

    host.output = false;
    // With the output closed, the lamp still toggles (0x05 | 0x02 = 0x07) but nothing is sent.
    w.gpout->bit_action(1);
    EXPECT_EQ(rig.sent().size(), 2u);
    EXPECT_EQ(w.gpout->databyte(), 0x07); // the lamps still change
}

TEST_F(UnitInfo, RepliesFillRevisionsAndInputs) {
    softwarew w(*rig.unit, host);
    // A reply that carries only the core revision leaves the main line empty, not at its
    // placeholder.
    rig.feed({0xF0, 0x7E, 0x7F, 0x21, 0x06, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x00, 0xF7});
    EXPECT_EQ(w.corerev->text(), "Core 03.04 Build 05.06 HW 01.02");
    EXPECT_EQ(w.mainrev->text(), "");
    // Inputs 0x81 travel with their high bit in the group byte.
    rig.feed({0xF0, 0x7E, 0x7F, 0x2F, 0x02, 0x01, 0x00, 0x02, 0xF7});
    // Bits 0 and 7 of 0x81 light, and the rest stay dark.
    EXPECT_TRUE(w.gpin->bit(0)->lit());
    EXPECT_TRUE(w.gpin->bit(7)->lit());
    EXPECT_FALSE(w.gpin->bit(1)->lit());
    EXPECT_EQ(w.gpin->gb()->title(), "GPIO Input = $81");
}

TEST_F(UnitInfo, RevisionLinesShowTheirWholeTextForEveryHexDigit) {
    softwarew w(*rig.unit, host);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QString digits = "0123456789ABCDEF";
    for (const QChar d : digits) {
        // Repeating each digit in every field gives the widest text that digit can make.
        const QString f = QString(2, d) + "." + QString(2, d);
        const QString core = "Core " + f + " Build " + f + " HW " + f;
        const QString main = "Main " + f + " Build " + f;
        SCOPED_TRACE(core.toStdString());
        w.setCorerevCaption(core.toStdString());
        w.setMainrevCaption(main.toStdString());
        for (QLabel* l : {w.corerev, w.mainrev}) {
            // The text must fit the label and the label must lie inside the box, so no digit is
            // clipped.
            EXPECT_LE(QFontMetricsF(l->font()).horizontalAdvance(l->text()),
                      l->contentsRect().width());
            EXPECT_TRUE(w.revbox->contentsRect().contains(l->geometry()));
        }
        // A reply that changes only the last hardware digit changes what the label shows.
        const QImage before = w.corerev->grab().toImage();
        QString other = core;
        // Swaps the last character for another digit, so the two texts always differ.
        other.back() = d == '0' ? '1' : '0';
        w.setCorerevCaption(other.toStdString());
        // The label must repaint even for a one-character change.
        EXPECT_TRUE(w.corerev->grab().toImage() != before);
    }
}

TEST_F(UnitInfo, StripsTakeTheirOwnSizeInTheWindow) {
    softwarew w(*rig.unit, host);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.resize(500, 180);
    // The layout settles only after the event loop runs.
    QCoreApplication::processEvents();
    // Width 191 gives 20-pixel lamps: the strip is 8 x 20 + 23 wide and 20 + 27 high.
    for (auto [strip, top] : {std::pair{w.gpout, 14}, std::pair{w.gpin, 72}}) {
        SCOPED_TRACE(top);
        EXPECT_EQ(strip->geometry(), QRect(217, top, 183, 47));
        EXPECT_EQ(strip->gb()->geometry(), QRect(0, 0, 183, 47));
        // Lamp origins step by 22 pixels, so bit 6 sits at 5 + 6 × 22 = 137 with 2 pixels between
        // 20-pixel lamps.
        EXPECT_EQ(strip->bit(0)->geometry(), QRect(5, 22, 20, 20));
        EXPECT_EQ(strip->bit(6)->geometry(), QRect(137, 22, 20, 20));
    }
}

TEST_F(UnitInfo, MenuToggleShowsAndHidesAndPausesThePoll) {
    softwarew w(*rig.unit, host);
    // Showing sets fupdate and sends one request; hiding clears fupdate.
    w.toggleFromMenu();
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(host.fupdate);
    ASSERT_EQ(rig.sent().size(), 1u);
    EXPECT_EQ(rig.sent()[0], bytes({0xF0, 0x7E, 0x7F, 0x11, 0x00, 0xF7}));
    w.toggleFromMenu();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(host.fupdate);

    w.toggleFromMenu();
    // The window's own button hides it and clears fupdate, like the menu toggle.
    QTest::mouseClick(w.PushButton1, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(host.fupdate);
}

TEST_F(UnitInfo, RevisionBoxPressAndSetRtcSend) {
    softwarew w(*rig.unit, host);
    w.show();
    // A press inside the revision box sends the same request the menu toggle sends.
    QTest::mousePress(w.revbox, Qt::LeftButton, {}, QPoint(90, 5));
    // Set RTC sends the host's clock, not the computer's, so the bytes match the first message of
    // the clock test.
    QTest::mouseClick(w.ksetrtc, Qt::LeftButton);
    ASSERT_EQ(rig.sent().size(), 2u);
    EXPECT_EQ(rig.sent()[0], bytes({0xF0, 0x7E, 0x7F, 0x11, 0x00, 0xF7}));
    EXPECT_EQ(rig.sent()[1], bytes({0xF0, 0x7E, 0x7F, 0x0F, 0x07, 0x14, 0x05, 0x09, 0x13, 0x06, 0x21,
                                  0x06, 0x00, 0xF7}));
}

TEST_F(UnitInfo, TestOutStepsOneLitOutputAndSendsEachStep) {
    softwarew w(*rig.unit, host);
    for (int i = 0; i < 8; ++i)
        w.testOut();
    ASSERT_EQ(rig.sent().size(), 8u);
    // Seven single bits in turn, then all off on the eighth step. Byte 5 holds the pattern, as in
    // the lamp test.
    const int expected[] = {1, 2, 4, 8, 16, 32, 64, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(rig.sent()[i][5], expected[i]) << i;
}

TEST_F(UnitInfo, LauncherWithoutOutputSaysSoAndSendsNothing) {
    flash f(*rig.unit, host);
    // The output is closed after construction, which shows the check is made at the click.
    host.output = false;
    QTest::mouseClick(f.BevelButton1, Qt::LeftButton);
    // The message dialog is recorded instead of shown.
    EXPECT_EQ(dlg.messages, QStringList{"No Midi Output"});
    EXPECT_TRUE(rig.sent().empty());
    EXPECT_FALSE(host.calls.contains("quit"));
}

TEST_F(UnitInfo, LauncherSetsTheClockClosesThePortsAndQuitsAfterTheWait) {
    flash f(*rig.unit, host);
    QElapsedTimer t;
    t.start();
    QTest::mouseClick(f.BevelButton1, Qt::LeftButton);
    ASSERT_EQ(rig.sent().size(), 1u);
    EXPECT_EQ(rig.sent()[0], bytes({0xF0, 0x7E, 0x7F, 0x0F, 0x07, 0x14, 0x05, 0x09, 0x13, 0x06, 0x21,
                                  0x06, 0x00, 0xF7}));
    // The ports close at once, while the quit waits.
    EXPECT_EQ(host.calls, QStringList{"Midiclose"});
    // The event loop keeps running during the wait; the quit comes at its end.
    EXPECT_EVENTUALLY(host.calls.contains("quit"), 5000);
    // Allows 20 ms of slack for timer precision.
    EXPECT_GE(t.elapsed(), flash::quitDelayMs - 20);
}

TEST_F(UnitInfo, LauncherOpensAloneRunsThePanelAndQuitsOnClose) {
    flash f(*rig.unit, host);
    f.show();
    // The launcher is painted before the main window is opened (and the ports with it).
    EXPECT_TRUE(host.calls.isEmpty());
    EXPECT_TRUE(f.showHandlingPending());
    // After the paint, the main window is shown and hidden, and the other windows are hidden.
    EXPECT_EQ_EVENTUALLY(host.calls, (QStringList{"showAndHideMain", "hideOtherWindows"}), 2000);
    EXPECT_FALSE(f.showHandlingPending());
    EXPECT_EQ(f.ImageWell1->pixmap().size(), QSize(474, 234));
    host.calls.clear();
    QTest::mouseClick(f.krun, Qt::LeftButton);
    // Run hides the unit information window, shows the main window and hides the launcher.
    EXPECT_EQ(host.calls, (QStringList{"showAndHideUnitInfo", "showMain"}));
    EXPECT_FALSE(f.isVisible());
    f.show();
    host.calls.clear();
    f.close();
    // Closing the launcher quits the application.
    EXPECT_TRUE(host.calls.contains("quit"));
}

// A button used before the launcher's first paint runs the show handling first, once.
TEST_F(UnitInfo, LauncherButtonUsedAtOnceOpensTheMainWindowFirst) {
    flash f(*rig.unit, host);
    f.show();
    // The click comes before the first paint, so it runs the show handling first.
    QTest::mouseClick(f.krun, Qt::LeftButton);
    const QStringList expected{"showAndHideMain", "hideOtherWindows", "showAndHideUnitInfo",
                               "showMain"};
    EXPECT_EQ(host.calls, expected);
    // Waiting past the latest moment the show handling could run shows that it does not run a
    // second time.
    QTest::qWait(flash::showHandlingLatestMs + 50);
    EXPECT_EQ(host.calls, expected);
}

TEST(Launcher, PictureIsTheBundled128By109Image) {
    EXPECT_EQ(flash::ur422().size(), QSize(128, 109));
}

// Mapped first and filled after: the picture and the buttons show, where they are made at once.
TEST_F(UnitInfo, ALauncherFilledAfterItIsShownShowsItsPictureAndButtons) {
    flash now(*rig.unit, host);
    // With Contents::later no children are built, so krun stays null until buildContents.
    flash later(*rig.unit, host, nullptr, flash::Contents::later);
    EXPECT_EQ(later.krun, nullptr);
    now.show();
    later.show();
    later.buildContents();
    // A second build must not add another set of buttons, so exactly two are found.
    later.buildContents(); // once only
    EXPECT_EQ(later.findChildren<QPushButton*>().size(), 2);
    const QList<QPair<QWidget*, QWidget*>> pairs{{now.ImageWell1, later.ImageWell1},
                                                 {now.BevelButton1, later.BevelButton1},
                                                 {now.krun, later.krun}};
    for (const auto& [a, b] : pairs) {
        EXPECT_TRUE(b->isVisible());
        // The later build gives the same layout as the launcher built at once.
        EXPECT_EQ(a->geometry(), b->geometry());
    }
    EXPECT_EQ(later.ImageWell1->pixmap().toImage(), now.ImageWell1->pixmap().toImage());
}

int main(int argc, char** argv) {
    // The windows are widgets, so a full QApplication is needed.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
