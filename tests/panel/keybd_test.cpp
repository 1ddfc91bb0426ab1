// The timecode keypad: layout, in-place editing under the cursor, frame steps, OK and Abort.
#include "controls/qvkey.h"
#include "controls/qvpoz.h"
#include "dialogrecorder.h"
#include "panel/keybd.h"
#include "settings/config.h"
#include "panelfakes.h"
#include "settings/config.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class Keypad : public ::testing::Test {
protected:
    Keypad() { k.activate(); }
    void type(std::initializer_list<int> keys) {
        for (int key : keys)
            QTest::keyClick(k.poz(), static_cast<Qt::Key>(key));
    }
    void setText(const QString& s) { k.poz()->setcaption(s); }
    keybd k;
};

TEST_F(Keypad, OpensWithTheLayoutAndColoursOfTheWindow) {
    EXPECT_EQ(k.windowTitle(), "Keyboard");
    EXPECT_EQ(k.size(), QSize(182, 257));
    EXPECT_EQ(k.minimumSize(), k.maximumSize());
    // Minimum size equal to maximum size means the window cannot be resized, and with no close
    // button it is closed through its keys.
    EXPECT_FALSE(k.windowFlags() & Qt::WindowCloseButtonHint);

    struct Place {
        QWidget* w;
        QRect rect;
        QString caption;
    };
    // Positions are in the keypad's own coordinates; the digit rows are not on one exact grid (8
    // at x 67 but 5 at x 68), so each rectangle is listed as it stands.
    const Place places[] = {
        {k.BevelButton6(), {10, 10, 25, 28}, "<"},
        {k.poz(), {40, 10, 103, 28}, {}},
        {k.BevelButton7(), {148, 10, 25, 28}, ">"},
        {k.decpoz(), {10, 50, 35, 30}, "-"},
        {k.BevelButton4(), {54, 50, 75, 30}, "Reset"},
        {k.incpoz(), {138, 50, 35, 30}, "+"},
        {k.numk(7), {10, 92, 45, 30}, "7"},
        {k.numk(8), {67, 92, 45, 30}, "8"},
        {k.numk(9), {125, 92, 45, 30}, "9"},
        {k.numk(4), {10, 134, 45, 30}, "4"},
        {k.numk(5), {68, 134, 45, 30}, "5"},
        {k.numk(6), {125, 134, 45, 30}, "6"},
        {k.numk(1), {10, 176, 45, 30}, "1"},
        {k.numk(2), {67, 176, 45, 30}, "2"},
        {k.numk(3), {125, 176, 45, 30}, "3"},
        {k.kabort(), {10, 217, 45, 30}, {}},
        {k.numk(0), {67, 217, 45, 30}, "0"},
        {k.kok(), {125, 217, 45, 30}, {}},
    };
    for (const auto& p : places) {
        EXPECT_EQ(p.w->geometry(), p.rect) << p.caption.toStdString();
        // Only widgets that are QPushButtons get their text compared; the entries with no caption
        // are checked through their own accessors below.
        if (auto* b = qobject_cast<QPushButton*>(p.w)) {
            EXPECT_EQ(b->text(), p.caption);
        }
    }

    EXPECT_EQ(k.text(), "00:00:00:00");
    EXPECT_TRUE(k.poz()->highlight());
    EXPECT_FALSE(k.poz()->lit());
    EXPECT_EQ(k.poz()->offcolor(), QColor(255, 255, 255));
    EXPECT_EQ(k.poz()->litcolor(), QColor(128, 255, 128));
    EXPECT_EQ(k.kabort()->caption(), "Abort");
    EXPECT_TRUE(k.kabort()->lit());
    EXPECT_EQ(k.kabort()->litcolor(), QColor(255, 0, 0));
    EXPECT_EQ(k.kabort()->TextLitcolor(), QColor(255, 255, 255));
    EXPECT_EQ(k.kok()->caption(), "OK");
    EXPECT_TRUE(k.kok()->lit());
    EXPECT_EQ(k.kok()->litcolor(), QColor(128, 255, 128));

    // The keys' own open handling derives 17 from their height; the keypad's 12 must stay,
    // also once the window is shown and the keys are polished.
    k.show();
    EXPECT_EQ(k.kabort()->textsize(), 12);
    EXPECT_EQ(k.kok()->textsize(), 12);
    k.hide();
}

// Positions index the text HH:MM:SS:FF from 0 to 10, with colons at 2, 5 and 8; six digits land on
// 3, 4, 6, 7, 9 and 10, the cursor stays on the last frame digit, and a seventh digit overwrites
// it, so 56 becomes 57.
TEST_F(Keypad, DigitsFillTheTimecodeFromTheTensOfMinutes) {
    EXPECT_EQ(k.cursor(), 3);
    EXPECT_EQ(k.poz()->kursor(), 3);
    type({Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_5, Qt::Key_6});
    EXPECT_EQ(k.text(), "00:12:34:56");
    EXPECT_EQ(k.cursor(), 10);
    type({Qt::Key_7});
    EXPECT_EQ(k.text(), "00:12:34:57");
    EXPECT_EQ(k.cursor(), 10);
}

TEST_F(Keypad, DigitKeysOfTheWindowTypeLikeTheKeyboard) {
    // Clicking 9 then 0 on screen writes positions 3 and 4 and leaves the cursor on 6, the colon
    // at 5 being skipped.
    QTest::mouseClick(k.numk(9), Qt::LeftButton);
    QTest::mouseClick(k.numk(0), Qt::LeftButton);
    EXPECT_EQ(k.text(), "00:90:00:00");
    EXPECT_EQ(k.cursor(), 6);
    // A key typed while a digit key has the focus reaches the keypad too.
    QTest::keyClick(k.numk(5), Qt::Key_4);
    // The typed 4 lands on position 6, the tens of seconds, and not the 5 shown by the focused
    // key.
    EXPECT_EQ(k.text(), "00:90:40:00");
}

TEST_F(Keypad, CursorSkipsTheColonsAndStopsAtBothEnds) {
    struct Case {
        int start;
        int key;
        int expected;
    };
    // Each case is start, key and expected position: moves between 1 and 3, 4 and 6, and 7 and 9
    // jump a colon, while 0 and 10 are the ends where the arrow has no effect.
    const Case cases[] = {
        {10, Qt::Key_Right, 10}, {0, Qt::Key_Left, 0},  {3, Qt::Key_Left, 1}, {1, Qt::Key_Right, 3},
        {4, Qt::Key_Right, 6},   {7, Qt::Key_Right, 9}, {9, Qt::Key_Left, 7}, {6, Qt::Key_Left, 4},
    };
    for (const auto& c : cases) {
        // Walk to the start position from the left end.
        for (int i = 0; i < 11; ++i)
            k.deckursor();
        while (k.cursor() < c.start)
            k.inckursor();
        ASSERT_EQ(k.cursor(), c.start);
        type({c.key});
        EXPECT_EQ(k.cursor(), c.expected) << "from " << c.start;
        EXPECT_EQ(k.poz()->kursor(), c.expected);
    }
    // The window's own arrows do the same.
    QTest::mouseClick(k.BevelButton7(), Qt::LeftButton);
    EXPECT_EQ(k.cursor(), 6);
    QTest::mouseClick(k.BevelButton6(), Qt::LeftButton);
    EXPECT_EQ(k.cursor(), 4);
}

TEST_F(Keypad, ResetClearsAndMovesTheCursorToTheTensOfHours) {
    // Reset zeroes all digits and, unlike opening, puts the cursor on position 0, so the next
    // digit 2 becomes the tens of hours.
    setText("12:34:56:07");
    QTest::mouseClick(k.BevelButton4(), Qt::LeftButton);
    EXPECT_EQ(k.text(), "00:00:00:00");
    EXPECT_EQ(k.cursor(), 0);
    EXPECT_EQ(k.poz()->kursor(), 0);
    type({Qt::Key_2});
    EXPECT_EQ(k.text(), "20:00:00:00");
}

TEST_F(Keypad, StepsOneFrameWithCarriesAndWrapsAtMidnight) {
    struct Case {
        const char* from;
        bool forward;
        const char* to;
    };
    // Frames run 00 to 24 and hours 00 to 23: a step past frame 24 carries into seconds, minutes
    // and hours, 23:59:59:24 wraps to 00:00:00:00, and a step down from zero wraps to the last
    // frame of the day.
    const Case cases[] = {
        {"00:00:00:24", true, "00:00:01:00"},  {"00:00:01:00", false, "00:00:00:24"},
        {"00:59:59:24", true, "01:00:00:00"},  {"23:59:59:24", true, "00:00:00:00"},
        {"00:00:00:00", false, "23:59:59:24"},
    };
    for (const auto& c : cases) {
        // Each case runs twice from the same start, once with the arrow key and once with the
        // on-screen + or - key, so both paths must give the same result.
        setText(c.from);
        type({c.forward ? Qt::Key_Up : Qt::Key_Down});
        EXPECT_EQ(k.text(), c.to) << c.from << (c.forward ? " up" : " down");
        setText(c.from);
        QTest::mouseClick(c.forward ? k.incpoz() : k.decpoz(), Qt::LeftButton);
        EXPECT_EQ(k.text(), c.to) << c.from << (c.forward ? " +" : " -");
    }
    // Frame steps do not move the editing cursor, which is still on 3 after all ten steps.
    EXPECT_EQ(k.cursor(), 3);
}

TEST_F(Keypad, OtherKeysChangeNothing) {
    setText("01:02:03:04");
    // Letters, punctuation, editing and function keys, and Ctrl+M below, leave both the text and
    // the cursor as they were.
    type({Qt::Key_A, Qt::Key_Colon, Qt::Key_Minus, Qt::Key_Space, Qt::Key_Tab, Qt::Key_Backspace,
          Qt::Key_Home, Qt::Key_F1});
    QTest::keyClick(k.poz(), Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(k.text(), "01:02:03:04");
    EXPECT_EQ(k.cursor(), 3);
}

TEST_F(Keypad, Clr2hoursKeepsTheHours) {
    setText("07:15:20:11");
    // Only the hours survive; minutes, seconds and frames become 00.
    k.Clr2hours();
    EXPECT_EQ(k.text(), "07:00:00:00");
}

TEST(KeypadShow, ReturnAndOkAcceptEscapeAndAbortReject) {
    keybd k;
    ScriptedKeypad runner;
    // The runner takes over the modal loop, so showModal returns once the script has run instead
    // of waiting for a user.
    k.setRunner(&runner);
    struct Case {
        const char* name;
        std::function<void(keybd&)> close;
        bool accepted;
    };
    const Case cases[] = {
        {"Return", [](keybd& kb) { QTest::keyClick(kb.poz(), Qt::Key_Return); }, true},
        {"Enter", [](keybd& kb) { QTest::keyClick(kb.poz(), Qt::Key_Enter); }, true},
        {"Escape", [](keybd& kb) { QTest::keyClick(kb.poz(), Qt::Key_Escape); }, false},
        {"OK", [](keybd& kb) { QTest::mousePress(kb.kok(), Qt::LeftButton); }, true},
        {"Abort", [](keybd& kb) { QTest::mousePress(kb.kabort(), Qt::LeftButton); }, false},
    };
    for (const auto& c : cases) {
        // Each case shows the window first, so isVisible below can prove that closing hid it
        // again.
        runner.script = [&](keybd& kb) {
            kb.show();
            c.close(kb);
        };
        // The return of showModal and kvalid() agree on whether the keypad was accepted.
        EXPECT_EQ(k.showModal(), c.accepted) << c.name;
        EXPECT_EQ(k.kvalid(), c.accepted) << c.name;
        EXPECT_FALSE(k.isVisible()) << c.name;
        // Every show starts rejected, with the cursor on the tens of minutes.
        EXPECT_FALSE(runner.shownKvalid) << c.name;
        EXPECT_EQ(runner.shownCursor, 3) << c.name;
    }
    // The text stays for the next use.
    k.poz()->setcaption("11:22:33:44");
    runner.script = [](keybd& kb) { QTest::keyClick(kb.poz(), Qt::Key_Escape); };
    k.showModal();
    runner.script = nullptr;
    // With no script the keypad opens and returns at once; shownText then shows the text kept from
    // the previous, rejected use.
    k.showModal();
    EXPECT_EQ(runner.shownText, "11:22:33:44");
}

// The unit's hour byte has room for 0-31 only: the keypad accepts no hours above 23.
TEST(KeypadShow, HoursAbove23AreRefusedWithAMessageAndTheKeypadStaysOpen) {
    DialogRecorder dlg;
    keybd k;
    ScriptedKeypad runner;
    k.setRunner(&runner);
    k.poz()->setcaption("96:00:00:00");
    QStringList shownWhileOpen;
    // Return and then OK are both refused with the same message, so the keypad is still visible
    // and not valid at the guard; the script then resets, types 2 and 3 into the hours and OK
    // accepts 23:00:00:00.
    runner.script = [&](keybd& kb) {
        kb.show();
        QTest::keyClick(kb.poz(), Qt::Key_Return);
        QTest::mousePress(kb.kok(), Qt::LeftButton);
        // If either close had been accepted the script stops here, shownWhileOpen stays empty and
        // the check below fails.
        if (!kb.isVisible() || kb.kvalid()) return;
        shownWhileOpen = dlg.messages;
        QTest::mouseClick(kb.BevelButton4(), Qt::LeftButton);
        kb.kdown("2");
        kb.kdown("3");
        QTest::mousePress(kb.kok(), Qt::LeftButton);
    };
    EXPECT_TRUE(k.showModal());
    const QString refused = "The timecode 96:00:00:00 has hours above 23. Please type hours from "
                            "00 to 23.";
    EXPECT_EQ(shownWhileOpen, (QStringList{refused, refused}));
    EXPECT_EQ(k.text(), "23:00:00:00");
    EXPECT_FALSE(k.isVisible());
    // Two messages in all: the accepted 23 hours adds none.
    EXPECT_EQ(dlg.messages.size(), 2);

    // Escape and Abort still close it with the hours as they are.
    k.poz()->setcaption("99:00:00:00");
    runner.script = [](keybd& kb) { QTest::keyClick(kb.poz(), Qt::Key_Escape); };
    EXPECT_FALSE(k.showModal());
    // No message on Escape with 99 hours, so the hours check runs only when accepting.
    EXPECT_EQ(dlg.messages.size(), 2);
}

TEST(KeypadPlace, RestoredWhenOpenedAndSavedWhenHidden) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The settings go to a temporary directory that is removed with dir, so the test leaves no
    // settings behind.
    config prefs(dir.path());
    prefs.initconfig("rx-9");
    prefs.putconfig("kbd_left", 200);
    prefs.putconfig("kbd_top", 12);
    {
        keybd k(&prefs);
        // The stored left of 200 is used as it is, while the stored top of 12 opens at y 30.
        EXPECT_EQ(k.pos(), QPoint(200, 30));
        k.show();
        k.move(250, 300);
        // Return accepts and hides the keypad, and hiding is what saves the moved place 250, 300.
        QTest::keyClick(k.poz(), Qt::Key_Return);
        EXPECT_FALSE(k.isVisible());
    }
    // Checked after the keypad is destroyed; reread then shows the values also reached the file in
    // dir, not only prefs in memory.
    EXPECT_EQ(prefs.getint("kbd_left"), 250);
    EXPECT_EQ(prefs.getint("kbd_top"), 300);
    config reread(dir.path());
    reread.initconfig("rx-9");
    EXPECT_EQ(reread.getint("kbd_left"), 250);
}

} // namespace
