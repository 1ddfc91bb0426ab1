// The main window: layout, the front-panel mirror, the status group and the bytes its controls
// send to the unit.
#include "controls/qvkey.h"
#include "controls/qvled.h"
#include "controls/qvpoz.h"
#include "panel/keybd.h"
#include "panel/mainwindow.h"
#include "panelfakes.h"
#include "unitrig.h"
#include "wheel.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A front-panel reply as the decoder hands it on.
FrontPanel frontPanel(std::uint8_t lamps, const char* chars, std::uint8_t cfg, std::uint8_t mode) {
    // Byte 0 holds the lamps, bytes 1 to 8 the eight display characters, 9 the configuration byte
    // and 10 the mode; the initialiser zeroes every other byte, and chars must hold at least eight
    // characters since no terminator is read.
    std::uint8_t d[FrontPanel::dataCount] = {lamps};
    for (int i = 0; i < 8; ++i)
        d[1 + i] = static_cast<std::uint8_t>(chars[i]);
    d[9] = cfg;
    d[10] = mode;
    return FrontPanel::fromData(d);
}

class MainWindow : public ::testing::Test {
protected:
    // Members are built in declaration order, so rig, keypad, runner and host exist before w takes
    // references to them, and they outlive it on destruction.
    MainWindow() : w(*rig.unit, keypad, host) {
        keypad.setRunner(&runner);
        w.open();
        // Clearing after open() leaves each test only the messages and host calls it causes
        // itself.
        rig.clearSent();
        host.calls.clear();
    }

    // Types digits on the keypad from its first position and closes it with OK.
    static std::function<void(keybd&)> typeAndAccept(const QString& digits) {
        return [digits](keybd& k) {
            // Reset first zeroes the text and moves the cursor to position 0, so the digits fill
            // the timecode from the tens of hours: "10203012" becomes 10:20:30:12.
            QTest::mouseClick(k.BevelButton4(), Qt::LeftButton);
            for (QChar c : digits)
                k.kdown(QString(c));
            QTest::mousePress(k.kok(), Qt::LeftButton);
        };
    }
    // Rejects the keypad; used as a script where a test only needs to see what the keypad opened
    // with.
    static void abort(keybd& k) { QTest::mousePress(k.kabort(), Qt::LeftButton); }

    // Maps a control's top-left corner into the panel's coordinates, so controls inside the Status
    // group compare in the same frame as the rest.
    QPoint inPanel(QWidget* c) const { return c->mapTo(w.panel(), QPoint(0, 0)); }

    UnitRig rig;
    keybd keypad;
    ScriptedKeypad runner;
    FakeHost host;
    Main w;
};

TEST_F(MainWindow, ControlsSitWhereTheLayoutPutsThem) {
    w.show();
    EXPECT_EQ(w.panel()->size(), QSize(899, 164));
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    struct Place {
        const char* name;
        QWidget* c;
        QRect rect;
    };
    // key1 indices 0 to 3 are the right, left, top and bottom keys; later tests rely on this
    // order.
    const Place places[] = {
        {"mtcdisp", w.mtcdisp(), {157, 7, 119, 30}},
        {"mtcstd", w.mtcstd(), {317, 14, 126, 18}},
        {"displed0", w.displed(0), {84, 44, 20, 12}},
        {"displed3", w.displed(3), {84, 93, 20, 12}},
        {"mpoz", w.mpoz(), {116, 44, 321, 61}},
        {"stdled0", w.stdled(0), {449, 44, 20, 12}},
        {"stdled3", w.stdled(3), {449, 92, 20, 12}},
        {"key1 right", w.key1(0), {655, 44, 20, 56}},
        {"key1 left", w.key1(1), {538, 43, 20, 56}},
        {"key1 top", w.key1(2), {577, 43, 57, 16}},
        {"key1 bottom", w.key1(3), {577, 81, 57, 18}},
        {"disp", w.disp(), {187, 110, 178, 20}},
        {"showmidi", w.showmidi(), {187, 133, 178, 25}},
        {"kgpio", w.kgpio(), {403, 133, 106, 22}},
        {"userconfig", w.userconfig(), {726, 20, 134, 20}},
        {"sourcelable", w.sourcelable(), {795, 56, 65, 18}},
        {"reference", w.reference(), {795, 76, 65, 18}},
        {"Selected", w.Selected(), {794, 96, 65, 18}},
        {"rtcfit", w.rtcfit(), {794, 116, 65, 18}},
        {"kgenrst", w.kgenrst(), {794, 136, 65, 18}},
    };
    for (const auto& p : places)
        EXPECT_EQ(QRect(inPanel(p.c), p.c->size()), p.rect) << p.name;
    // The Status group box is the popup's parent, and its own geometry is in the panel's
    // coordinates.
    auto* group = qobject_cast<QGroupBox*>(w.userconfig()->parentWidget());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->title(), "Status");
    EXPECT_EQ(group->geometry(), QRect(711, 0, 167, 158));

    EXPECT_EQ(w.key1(0)->toolTip(), "Right Click to Locate");
    EXPECT_EQ(w.key1(1)->toolTip(), "Right Click to Access Menu");
    EXPECT_EQ(w.userconfig()->toolTip(), "Select Config 1-4");
    EXPECT_EQ(w.showmidi()->toolTip(), "Click to select USB Midi I/O");
    EXPECT_EQ(w.mpoz()->textsize(), 34);
    EXPECT_EQ(w.mtcdisp()->textsize(), 17);
    w.hide();
}

TEST_F(MainWindow, OpenHandlerPreparesTheDisplayTheMidiKeyAndTheTitle) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(w.displed(i)->litcolor(), QColor(255, 255, 0));
        EXPECT_EQ(w.stdled(i)->litcolor(), QColor(255, 255, 0));
        EXPECT_FALSE(w.displed(i)->lit());
    }
    for (auto* p : {w.mpoz(), w.mtcdisp()}) {
        EXPECT_EQ(p->caption(), "00:00:00:00");
        EXPECT_TRUE(p->lit());
    }
    EXPECT_EQ(w.showmidi()->caption(), "Midi Not Enabled");
    EXPECT_TRUE(w.showmidi()->lit());
    EXPECT_EQ(w.showmidi()->litcolor(), QColor(255, 0, 0));
    EXPECT_EQ(w.showmidi()->TextLitcolor(), QColor(255, 255, 255));
    EXPECT_EQ(rig.unit->protocol().sysxmb.size(), 128u); // the assembly buffer is ready
    EXPECT_EQ(w.windowTitle(),
              Main::versionTitle(RX9_VERSION_MAJOR, RX9_VERSION_MINOR, RX9_BUILD_NUMBER));
    EXPECT_EQ(Main::versionTitle(1, 2, 7), "RX-9 1v2 Build:7");

    // A fresh window whose ports are open: the link opens the ports first, no window shows.
    FakeHost openHost;
    openHost.portsOpen = true;
    Main w2(*rig.unit, keypad, openHost);
    w2.show();
    // Showing w2 runs the open handling without a call to open(): the host is started, asked about
    // a lost port, then whether the ports are open, in that order.
    EXPECT_EQ(openHost.calls, QStringList({"midiStart", "midiPortLost", "midiPortsOpen"}));
    EXPECT_EQ(w2.showmidi()->caption(), "Midi Enabled");
    EXPECT_FALSE(w2.showmidi()->lit());
    w2.hide();
    // None of this opening sends anything to the unit.
    EXPECT_TRUE(rig.sent().empty());

    // A remembered port that is gone: the key says so from the start.
    FakeHost lostHost;
    lostHost.portLost = true;
    Main w3(*rig.unit, keypad, lostHost);
    w3.open();
    EXPECT_EQ(w3.showmidi()->caption(), "Midi Disconnected");
    EXPECT_TRUE(w3.showmidi()->lit());
}

TEST_F(MainWindow, SetmidiokShowsTheStateOfThePorts) {
    w.setmidiok(true);
    EXPECT_EQ(w.showmidi()->caption(), "Midi Enabled");
    EXPECT_FALSE(w.showmidi()->lit());
    // Hiding the key first shows that setmidiok(false) makes it visible again.
    w.showmidi()->setVisible(false);
    w.setmidiok(false);
    EXPECT_EQ(w.showmidi()->caption(), "Midi Not Enabled");
    EXPECT_TRUE(w.showmidi()->lit());
    EXPECT_FALSE(w.showmidi()->isHidden());
    // setmidilost replaces the caption, and a later setmidiok(true) restores Enabled.
    w.setmidilost();
    EXPECT_EQ(w.showmidi()->caption(), "Midi Disconnected");
    w.setmidiok(true);
    EXPECT_EQ(w.showmidi()->caption(), "Midi Enabled");
}

namespace {
// Counts the paint events a widget receives.
struct PaintCounter : QObject {
    int paints = 0;
    // Returns false so each paint still reaches the widget; the filter only counts.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};
} // namespace

// Every message sent reports the port state again: with nothing changed the window is not
// redrawn, and a change still redraws the key.
TEST_F(MainWindow, SetmidiokRedrawsOnlyWhatChanged) {
    // Setting the state before showing makes the three calls below repeats of what is shown; the
    // wait lets the first paints pass before counting starts.
    w.setmidiok(true);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::qWait(50); // the first paints
    PaintCounter panel, key;
    w.panel()->installEventFilter(&panel);
    w.showmidi()->installEventFilter(&key);
    for (int i = 0; i < 3; ++i)
        w.setmidiok(true);
    // processEvents delivers any pending update, so a repaint caused by the repeats would be
    // counted here.
    QCoreApplication::processEvents();
    EXPECT_EQ(panel.paints, 0);
    EXPECT_EQ(key.paints, 0);
    w.setmidilost();
    QCoreApplication::processEvents();
    EXPECT_GT(key.paints, 0);
    EXPECT_EQ(w.showmidi()->caption(), "Midi Disconnected");
    w.hide();
}

// The silence notice is the panel's own: outside the unit's display and in another style.
TEST_F(MainWindow, NoReplyNoticeShowsApartFromTheUnitsDisplay) {
    EXPECT_TRUE(w.noreply()->isHidden());
    w.setunitsilent(true);
    EXPECT_FALSE(w.noreply()->isHidden());
    EXPECT_EQ(w.noreply()->text(), "No reply from the unit");
    EXPECT_FALSE(w.noreply()->geometry().intersects(w.mpoz()->geometry()));
    EXPECT_FALSE(w.noreply()->geometry().intersects(w.showmidi()->geometry()));
    // Setting the unit silent leaves the position display as it was.
    EXPECT_EQ(w.mpoz()->caption(), "00:00:00:00");
    w.setunitsilent(false);
    EXPECT_TRUE(w.noreply()->isHidden());

    // The simulated unit's notice: beside the MIDI key, clear of every other control and of
    // the no-reply notice, and at the end of the title.
    EXPECT_TRUE(w.simulatedNotice()->isHidden());
    w.setSimulated(true);
    EXPECT_FALSE(w.simulatedNotice()->isHidden());
    EXPECT_EQ(w.simulatedNotice()->text(), "Simulated unit");
    EXPECT_TRUE(w.windowTitle().endsWith(" \u2014 Simulated unit"))
        << w.windowTitle().toStdString();
    const QRect notice = w.simulatedNotice()->geometry();
    // The Status group box is itself a direct child, so its whole area counts as one rectangle.
    for (QWidget* c : w.panel()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (c != w.simulatedNotice())
            EXPECT_FALSE(notice.intersects(c->geometry())) << c->metaObject()->className();
    w.setSimulated(false);
    EXPECT_TRUE(w.simulatedNotice()->isHidden());
    EXPECT_FALSE(w.windowTitle().contains("Simulated"));
}

// One row of the Setled table: the bytes given to frontPanel and the display text, popup index,
// clock label and mode label expected from them.
struct SetledCase {
    const char* name;
    const char* chars;
    std::uint8_t cfg, mode;
    const char* mpoz;
    int config;
    const char* rtcfit;
    const char* disp;
};

TEST_F(MainWindow, SetledShowsTextConfigurationClockAndMode) {
    // In these rows the high nibble of cfg matches the popup index for 0 to 3 (0x38 gives 3) and
    // 0x59 falls back to 0; the low nibble places the point (0x03 after three characters, 0x38
    // after eight), 0 gives colons and 0x0C or 0x59 no point; bit 7 of mode gives Fitted, the rest
    // the label number, as 0x96 gives 22.
    const SetledCase cases[] = {
        {"timecode", "01020304", 0x20, 0x83, "01:02:03:04", 2, "Fitted", "3: LTC Position"},
        {"point after 3", "12345678", 0x03, 0x00, "123.45678", 0, " Not Fitted",
         "0: Virtual Machine"},
        {"point after 1", "12345678", 0x11, 0x15, "1.2345678", 1, " Not Fitted",
         "21: Test/USB Midi-Din Midi"},
        {"point at end", "12345678", 0x38, 0x96, "12345678.", 3, "Fitted", "22: "},
        {"no point", "12345678", 0x0C, 0x16, "12345678", 0, " Not Fitted", "22: "},
        {"config above 3", "ABCDEFGH", 0x59, 0x7F, "ABCDEFGH", 0, " Not Fitted", "127: "},
    };
    for (const auto& c : cases) {
        w.Setled(frontPanel(0, c.chars, c.cfg, c.mode));
        EXPECT_EQ(w.mpoz()->caption(), c.mpoz) << c.name;
        EXPECT_EQ(w.userconfig()->currentIndex(), c.config) << c.name;
        EXPECT_EQ(w.rtcfit()->text(), c.rtcfit) << c.name;
        EXPECT_EQ(w.disp()->text(), c.disp) << c.name;
    }
    // Selections made by the unit's data are not user changes: nothing is sent, no hold.
    EXPECT_TRUE(rig.sent().empty());
    // A configtout of 0 shows no hold was started.
    EXPECT_EQ(w.configtout(), 0);
}

TEST_F(MainWindow, SetledRewritesTheClockLabelButNotAnUnchangedMode) {
    const auto mb = frontPanel(0, "00000000", 0, 0x83);
    // The first call stores mode 3 in dispnumb; the second, with the same mode, leaves the mode
    // label alone but still rewrites the clock label, so "stale" becomes Fitted while "untouched"
    // stays.
    w.Setled(mb);
    EXPECT_EQ(w.dispnumb(), 3);
    w.disp()->setText("untouched");
    w.rtcfit()->setText("stale");
    w.Setled(mb);
    EXPECT_EQ(w.disp()->text(), "untouched");
    EXPECT_EQ(w.rtcfit()->text(), "Fitted");
}

TEST_F(MainWindow, SetledLightsTheLedsFromTheLampBits) {
    // All lamps are lit first, so the second call must also switch lamps off; 0xA5 is binary
    // 10100101, bits 0 to 3 (1, 0, 1, 0) match displed 0 to 3 and bits 4 to 7 (0, 1, 0, 1) match
    // stdled 0 to 3.
    w.Setled(frontPanel(0xFF, "00000000", 0, 0));
    w.Setled(frontPanel(0xA5, "00000000", 0, 0));
    // 0xA5: LTC, MIDI, DROP and 24 lit.
    const bool disp[] = {true, false, true, false};
    const bool stdl[] = {false, true, false, true};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(w.displed(i)->lit(), disp[i]) << "displed " << i;
        EXPECT_EQ(w.stdled(i)->lit(), stdl[i]) << "stdled " << i;
    }
}

TEST_F(MainWindow, UserConfigurationSelectSendsAndHoldsThePopupForTwoMessages) {
    // Choosing index 1 by hand sends one message and sets a hold of 2 on configtout.
    w.userconfig()->setCurrentIndex(1);
    EXPECT_EQ(rig.sent(),
              (std::vector<Bytes>{{0xF0, 0x7E, 0x7F, 0x0E, 0x02, 0x05, 0x01, 0x00, 0xF7}}));
    EXPECT_EQ(w.configtout(), 2);

    const auto unitSaysConfig1 = frontPanel(0, "00000000", 0x00, 0);
    // While the hold lasts, the unit's report of configuration 0 does not move the popup: two
    // reports count configtout from 2 down to 0, and only the third sets the popup to 0, without
    // sending anything.
    w.Setled(unitSaysConfig1);
    w.Setled(unitSaysConfig1);
    EXPECT_EQ(w.userconfig()->currentIndex(), 1);
    EXPECT_EQ(w.configtout(), 0);
    w.Setled(unitSaysConfig1);
    EXPECT_EQ(w.userconfig()->currentIndex(), 0);
    EXPECT_EQ(rig.sent().size(), 1u);

    // A disabled popup still holds, but sends nothing.
    w.userconfig()->setEnabled(false);
    w.userconfig()->setCurrentIndex(3);
    EXPECT_EQ(w.configtout(), 2);
    EXPECT_EQ(rig.sent().size(), 1u);
}

TEST_F(MainWindow, WheelOverTheConfigPopupChangesNothingUnlessItHasTheFocus) {
    // Focus can only be given in an active window, so the test stops if activation fails.
    ASSERT_TRUE(activate(&w));
    w.kgenrst()->setFocus();
    // Two wheel steps over the popup while another control has the focus change neither the index
    // nor the focus.
    turnWheel(w.userconfig(), -1);
    turnWheel(w.userconfig(), -1);
    EXPECT_EQ(w.userconfig()->currentIndex(), 0);
    EXPECT_FALSE(w.userconfig()->hasFocus());
    EXPECT_TRUE(rig.sent().empty());

    // With the keyboard focus the wheel picks the next configuration as the keys do.
    w.userconfig()->setFocus();
    // With the focus, a step of -1 moves from index 0 to 1 and sends the same message as choosing
    // index 1 by hand.
    turnWheel(w.userconfig(), -1);
    EXPECT_EQ(w.userconfig()->currentIndex(), 1);
    EXPECT_EQ(rig.sent(),
              (std::vector<Bytes>{{0xF0, 0x7E, 0x7F, 0x0E, 0x02, 0x05, 0x01, 0x00, 0xF7}}));
}

TEST_F(MainWindow, DispstdShowsTheStandardOnlyWhenItChanges) {
    // This first call with 1 leaves "PAL-25", while a later change back to 1 writes "PAL 25", so
    // an unchanged standard does not rewrite the label.
    w.Dispstd(1);
    EXPECT_EQ(w.mtcstd()->text(), "PAL-25");
    // Values outside 0 to 3 show Error but are still stored in tcstd, including -1 right after 7.
    const std::pair<int, const char*> steps[] = {
        {2, "SMPTE Drop"},     {1, "PAL 25"}, {0, "Film 24"},
        {3, "SMPTE Non Drop"}, {7, "Error"},  {-1, "Error"},
    };
    for (const auto& [standard, text] : steps) {
        w.Dispstd(standard);
        EXPECT_EQ(w.mtcstd()->text(), text) << standard;
        EXPECT_EQ(w.tcstd(), standard);
    }
}

TEST_F(MainWindow, UpdconfigNamesReferenceSourceAndSelection) {
    struct Case {
        std::uint8_t u0, u1, u11;
        bool fitted;
        const char *reference, *source, *selected;
    };
    // Item 0 names the reference, item 1 the source and item 11 the selection; values with no
    // name, as 255, show Unknown.
    const Case cases[] = {
        {2, 0, 0, false, "Crystal", "Virt Mcn", "Virt Mcn"},
        {2, 1, 1, false, "Midi", "Midi", "Generator"},
        {2, 2, 2, false, "USB", "USB", "LTC User"},
        {2, 3, 4, false, "LTC", "LTC", "Biphase"},
        {2, 4, 3, false, "Unknown", "Time", "Time"},
        {2, 4, 3, true, "Unknown", "RTC", "RTC"},
        {0, 5, 5, false, "Video", "Biphase", "Test"},
        {1, 6, 6, false, "Word Clock", "Unknown", "Unknown"},
        {3, 255, 255, false, "Unknown", "Unknown", "Unknown"},
    };
    for (const auto& c : cases) {
        // Mode 0x80 marks the clock fitted, so source 4 and selection 3, which read Time in the
        // row before, now read RTC.
        if (c.fitted) w.Setled(frontPanel(0, "00000000", 0, 0x80));
        rig.unit->setConfigItem(0, c.u0);
        rig.unit->setConfigItem(1, c.u1);
        rig.unit->setConfigItem(11, c.u11);
        w.Updconfig(rig.unit->configuration());
        const auto at = testing::Message() << int(c.u0) << "/" << int(c.u1) << "/" << int(c.u11);
        EXPECT_EQ(w.reference()->text(), c.reference) << at;
        EXPECT_EQ(w.sourcelable()->text(), c.source) << at;
        EXPECT_EQ(w.Selected()->text(), c.selected) << at;
    }
}

TEST_F(MainWindow, UpdGenrstShowsTheBcdFieldsAndSeedsTheKeypad) {
    // Each byte is read as two BCD digits, so 0x59 shows as 59 and 0x24 as 24, not as their
    // decimal values 89 and 36.
    w.UpdGenrst({{0x01, 0x00, 0x59, 0x24}});
    EXPECT_EQ(w.genrst(), "01:00:59:24");
    EXPECT_EQ(w.kgenrst()->text(), "01:00:59:24");
    // Aborting at once shows that clicking the key opens the keypad with the value just shown.
    runner.script = abort;
    QTest::mouseClick(w.kgenrst(), Qt::LeftButton);
    EXPECT_EQ(runner.shownText, "01:00:59:24");
}

TEST_F(MainWindow, FrontPanelKeysSendTheirFunction) {
    w.show();
    // Expected function byte for key1 0 to 3, the right, left, top and bottom keys.
    const std::uint8_t functions[] = {2, 3, 1, 4};
    for (int k = 0; k < 4; ++k) {
        rig.clearSent();
        QTest::mouseClick(w.key1(k), Qt::LeftButton);
        EXPECT_EQ(rig.sent(), (std::vector<Bytes>{
                                  {0xF0, 0x7E, 0x7F, 0x0E, 0x02, functions[k], 0x01, 0x00, 0xF7}}))
            << "key " << k;
    }
    // A quick second press arrives as a double click and is a key press all the same.
    rig.clearSent();
    // The event is sent alone, with no press or release around it, so the one message comes from
    // the double click.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5),
                    w.key1(2)->mapToGlobal(QPointF(5, 5)), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(w.key1(2), &dbl);
    EXPECT_EQ(rig.sent().size(), 1u);

    // Contextual clicks on the top and bottom keys send and open nothing.
    rig.clearSent();
    // runs staying 0 proves no keypad opened, and the empty call list proves no host window
    // opened.
    for (int k : {2, 3}) {
        QTest::mouseClick(w.key1(k), Qt::RightButton);
        QTest::mouseClick(w.key1(k), Qt::LeftButton, Qt::ControlModifier);
    }
    EXPECT_TRUE(rig.sent().empty());
    EXPECT_EQ(runner.runs, 0);
    EXPECT_TRUE(host.calls.isEmpty());
    w.hide();
}

TEST_F(MainWindow, LocateOnTheRightKeySendsTheTypedTimecode) {
    runner.script = typeAndAccept("10203012");
    QTest::mouseClick(w.key1(0), Qt::RightButton);
    // The keypad opens on the stored locate, 00:00:00:00 before any has been accepted.
    EXPECT_EQ(runner.shownText, "00:00:00:00");
    EXPECT_EQ(w.lastlocate(), "10:20:30:12");
    // Minutes 20, seconds 30 and frames 12 appear as 0x14, 0x1E and 0x0C; the hours 10 appear as
    // 0x2A, that is 10 plus 0x20.
    EXPECT_EQ(rig.sent(), (std::vector<Bytes>{{0xF0, 0x7F, 0x7F, 0x06, 0x44, 0x06, 0x01, 0x2A, 0x14,
                                               0x1E, 0x0C, 0x00, 0xF7}}));

    // Next time the keypad starts from it; Abort sends nothing and keeps it.
    rig.clearSent();
    runner.script = [](keybd& k) {
        k.kdown("9");
        abort(k);
    };
    // A Ctrl left press also opens the keypad, already on the press, so the release that follows
    // finds the key up and sends no key message.
    QTest::mousePress(w.key1(0), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_FALSE(w.key1(0)->isDown()); // the press that opened the keypad is not replayed
    QTest::mouseRelease(w.key1(0), Qt::LeftButton, Qt::ControlModifier);
    // Two runs in all: the right click above and this Ctrl press.
    EXPECT_EQ(runner.runs, 2);
    EXPECT_EQ(runner.shownText, "10:20:30:12");
    EXPECT_EQ(w.lastlocate(), "10:20:30:12");
    EXPECT_TRUE(rig.sent().empty());
}

TEST_F(MainWindow, MenuOnTheLeftKeyOpensTheConfigurationEditor) {
    QTest::mouseClick(w.key1(1), Qt::RightButton);
    // The editor is prepared in this order: configRqconfig, mode 0, configUpdlit, then the sheet
    // shown over w.
    EXPECT_EQ(host.calls, QStringList({"configRqconfig", "configSetSumode 0", "configUpdlit",
                                       "configShowSheet"}));
    EXPECT_EQ(host.sheetOver, &w);
    EXPECT_TRUE(rig.sent().empty());
}

TEST_F(MainWindow, GeneratorResetEditedOnTheKeypadIsSentAndShown) {
    // Both buttons open the keypad; with no generator reset known yet it starts from 01:00:00:00,
    // and Abort leaves the key reading Unknown and sends nothing.
    for (auto button : {Qt::LeftButton, Qt::RightButton}) {
        runner.script = abort;
        QTest::mouseClick(w.kgenrst(), button);
        EXPECT_EQ(runner.shownText, "01:00:00:00");
        EXPECT_TRUE(rig.sent().empty());
        EXPECT_EQ(w.kgenrst()->text(), "Unknown");
    }
    runner.script = typeAndAccept("01020304");
    QTest::mouseClick(w.kgenrst(), Qt::RightButton);
    EXPECT_EQ(w.genrst(), "01:02:03:04");
    EXPECT_EQ(w.kgenrst()->text(), "01:02:03:04");
    // The four fields of 01:02:03:04 go out as the plain bytes 0x01 to 0x04 after the header.
    EXPECT_EQ(rig.sent(), (std::vector<Bytes>{
                              {0xF0, 0x7E, 0x7F, 0x20, 0x04, 0x01, 0x02, 0x03, 0x04, 0x00, 0xF7}}));
}

TEST_F(MainWindow, ConfigurationRefreshAsksInItsFixedOrder) {
    w.rqallconfig();
    // Eight requests: two with 0x15, three with 0x16 and two with 0x1C, the byte after 0x01
    // stepping 0x00, 0x08, 0x10 in order, and a shorter 0x11 request last.
    const std::vector<Bytes> expected = {
        {0xF0, 0x7E, 0x7F, 0x15, 0x01, 0x00, 0x00, 0xF7},
        {0xF0, 0x7E, 0x7F, 0x15, 0x01, 0x08, 0x00, 0xF7},
        {0xF0, 0x7E, 0x7F, 0x16, 0x01, 0x00, 0x00, 0xF7},
        {0xF0, 0x7E, 0x7F, 0x16, 0x01, 0x08, 0x00, 0xF7},
        {0xF0, 0x7E, 0x7F, 0x16, 0x01, 0x10, 0x00, 0xF7},
        {0xF0, 0x7E, 0x7F, 0x1C, 0x01, 0x00, 0x00, 0xF7},
        {0xF0, 0x7E, 0x7F, 0x1C, 0x01, 0x08, 0x00, 0xF7},
        {0xF0, 0x7E, 0x7F, 0x11, 0x00, 0xF7},
    };
    EXPECT_EQ(rig.sent(), expected);
}

TEST_F(MainWindow, GpioAndMidiKeysReachTheirWindowsWithoutSending) {
    // The GPIO key acts on a click and the MIDI key already on a press; each only calls the host.
    QTest::mouseClick(w.kgpio(), Qt::LeftButton);
    QTest::mousePress(w.showmidi(), Qt::LeftButton);
    EXPECT_EQ(host.calls, QStringList({"showGpo", "midiTogvisible"}));
    EXPECT_TRUE(rig.sent().empty());
}

} // namespace
