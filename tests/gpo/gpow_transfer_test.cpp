// What the GPO editor sends to the unit: "Write to RX-9", the delayed configuration message, the
// output toggles and "Clear GPO", the refusals, and the output row's colours.
#include "fakes.h"

#include <QCheckBox>
#include <QImage>

namespace {

bool wellFormed(const UnitRig::Bytes& mb) {
    if (mb.size() < 2 || mb[0] != 0xF0 || mb[mb.size() - 1] != 0xF7) return false;
    for (std::size_t i = 1; i + 1 < mb.size(); ++i)
        if (mb[i] >= 0x80) return false;
    return true;
}

} // namespace

TEST_F(GpoWindowTest, WriteSendsTheConfigurationThenEveryEvent) {
    w.configList()->setChecked(0, 2, true); // Pulse/Latch GPO1
    w.configList()->setChecked(0, 4, true); // Pulse/Latch GPO3
    w.configList()->setChecked(2, 8, true); // GPI Mask GPO7
    addEvents({"01:00:05:12", "Cue"});
    w.eventList()->setChecked(0, 2, true);
    w.eventList()->setChecked(0, 4, true);
    w.eventList()->setChecked(1, 3, true);
    w.setGototcCaption("00:01:02:03");
    press("putrx9");
    ASSERT_EQ(rig.sent().size(), 3u);
    EXPECT_EQ(rig.sent()[0], bytes({0xF0, 0x7D, 0x7F, 0x01, 0x05, 0x00, 0x40, 0x02, 0x30, 0x30,
                                    0x30, 0x31, 0x30, 0x32, 0x30, 0x33, 0xF7}));
    EXPECT_EQ(rig.sent()[1], bytes({0xF0, 0x7D, 0x7F, 0x02, 0x00, 0x30, 0x31, 0x30, 0x30, 0x30,
                                    0x35, 0x31, 0x32, 0x05, 0xF7}));
    // A timecode cell that does not begin with a digit sends its index and mask only.
    EXPECT_EQ(rig.sent()[2], bytes({0xF0, 0x7D, 0x7F, 0x02, 0x01, 0x02, 0xF7}));
    EXPECT_TRUE(dlg.messages.isEmpty());
}

TEST_F(GpoWindowTest, EmptyListSendsOnlyTheConfigurationWithCountZero) {
    press("putrx9");
    ASSERT_EQ(rig.sent().size(), 1u);
    EXPECT_EQ(rig.sent()[0], bytes({0xF0, 0x7D, 0x7F, 0x01, 0x00, 0x00, 0x00, 0x00, 0x30, 0x30,
                                    0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0xF7}));
}

TEST_F(GpoWindowTest, WriteRefusesWhatCannotFormValidMessages) {
    for (int i = 0; i < 127; ++i)
        w.eventList()->addrow("01:00:00:00");
    press("putrx9");
    EXPECT_EQ(rig.sent().size(), 128u); // 127 events are the most that fit
    EXPECT_TRUE(dlg.messages.isEmpty());

    rig.clearSent();
    w.eventList()->addrow("01:00:00:01");
    press("putrx9");
    EXPECT_TRUE(rig.sent().empty());
    ASSERT_EQ(dlg.messages.size(), 1);
    EXPECT_TRUE(dlg.messages[0].contains("128")) << dlg.messages[0].toStdString();

    dlg.messages.clear();
    w.eventList()->setRowCount(3);
    w.eventList()->item(1, 0)->setText(QString::fromUtf8("01:00:0\u00e9:00"));
    press("putrx9");
    EXPECT_TRUE(rig.sent().empty());
    ASSERT_EQ(dlg.messages.size(), 1);
    EXPECT_TRUE(dlg.messages[0].contains("row 2")) << dlg.messages[0].toStdString();

    dlg.messages.clear();
    w.eventList()->setRowCount(0);
    w.setGototcCaption("00:00:\xc3\xa9:00");
    press("putrx9");
    EXPECT_TRUE(rig.sent().empty());
    EXPECT_EQ(dlg.messages.size(), 1);

    // Hours above 23, from a file or the time code display, are refused before anything goes.
    dlg.messages.clear();
    w.setGototcCaption("00:00:00:00");
    w.eventList()->addrow("01:00:00:00");
    w.eventList()->addrow("96:00:00:00");
    press("putrx9");
    EXPECT_TRUE(rig.sent().empty());
    EXPECT_EQ(dlg.messages, QStringList{"The timecode \"96:00:00:00\" of event row 2 has hours "
                                        "above 23. Nothing was sent."});
    dlg.messages.clear();
    w.eventList()->setRowCount(0);
    w.setGototcCaption("24:00:00:00");
    press("putrx9");
    EXPECT_TRUE(rig.sent().empty());
    EXPECT_EQ(dlg.messages, QStringList{"The locate point \"24:00:00:00\" has hours above 23. "
                                        "Nothing was sent."});
}

// A loaded file can hold any text as an event's time: one that begins with a digit goes out
// only as a whole time the unit takes.
TEST_F(GpoWindowTest, WriteRefusesEventTimesTheUnitDoesNotTake) {
    const struct {
        const char* time;
        const char* message;
    } cases[] = {
        {"01:99:99:99", "The timecode \"01:99:99:99\" of event row 2 has minutes above 59."},
        {"01:00:0X:00", "The timecode \"01:00:0X:00\" of event row 2 is not in the form "
                        "HH:MM:SS:FF."},
        {"1", "The timecode \"1\" of event row 2 is not in the form HH:MM:SS:FF."},
        {"01:00:05:12:99", "The timecode \"01:00:05:12:99\" of event row 2 is not in the form "
                           "HH:MM:SS:FF."},
        {"01:00:05:30", "The timecode \"01:00:05:30\" of event row 2 has frames above 29."},
    };
    for (const auto& c : cases) {
        w.eventList()->setRowCount(0);
        w.eventList()->putrow("01:00:00:00\tfine\tX");
        w.eventList()->putrow(QString::fromUtf8(c.time) + "\tbad\tX");
        rig.clearSent();
        dlg.messages.clear();
        press("putrx9");
        EXPECT_TRUE(rig.sent().empty()) << c.time;
        EXPECT_EQ(dlg.messages, QStringList{QString::fromUtf8(c.message) + " Nothing was sent."});
    }
    // Blanks around a loaded locate point do not travel as digits.
    w.eventList()->setRowCount(0);
    w.setGototcCaption(" 00:01:02:03 ");
    rig.clearSent();
    press("putrx9");
    ASSERT_EQ(rig.sent().size(), 1u);
    EXPECT_EQ(rig.sent()[0], bytes({0xF0, 0x7D, 0x7F, 0x01, 0x00, 0x00, 0x00, 0x00, 0x30, 0x30, 0x30,
                                   0x31, 0x30, 0x32, 0x30, 0x33, 0xF7}));
}

TEST_F(GpoWindowTest, CheckBoxChangesAreCollectedIntoOneDelayedMessage) {
    w.configList()->setChecked(0, 2, true);
    QTest::qWait(200);
    w.configList()->setChecked(1, 3, true);
    EXPECT_TRUE(rig.sent().empty());
    EXPECT_TRUE(w.configPending());
    QTest::qWait(1300);
    ASSERT_EQ(rig.sent().size(), 1u);
    EXPECT_EQ(rig.sent()[0][4], 0x01);
    EXPECT_EQ(rig.sent()[0][5], 0x02);
    EXPECT_FALSE(w.configPending());
    EXPECT_FALSE(w.configTimerActive());
}

TEST_F(GpoWindowTest, DelayedConfigurationIsRefusedOverThe127EventLimit) {
    for (int i = 0; i < 128; ++i)
        w.eventList()->addrow("01:00:00:00");
    w.configList()->setChecked(0, 2, true);
    QTest::qWait(1300);
    EXPECT_TRUE(rig.sent().empty());
    EXPECT_EQ(dlg.messages.size(), 1);
    EXPECT_FALSE(w.configTimerActive());
}

TEST_F(GpoWindowTest, OutputClicksInvertOneOutputOfTheLastReport) {
    // The unit reports outputs 1 and 3 on.
    rig.feed({0xF0, 0x7E, 0x7F, 0x2F, 0x02, 0x00, 0x05, 0x00, 0xF7});
    clickCell(w.namesList(), 0, 2);
    clickCell(w.namesList(), 0, 1);
    ASSERT_EQ(rig.sent().size(), 2u);
    EXPECT_EQ(rig.sent()[0], bytes({0xF0, 0x7E, 0x7F, 0x0A, 0x01, 0x01, 0x00, 0xF7}));
    EXPECT_EQ(rig.sent()[1], bytes({0xF0, 0x7E, 0x7F, 0x0A, 0x01, 0x07, 0x00, 0xF7}));

    // A report with bit 7 set still gives a valid message.
    rig.feed({0xF0, 0x7E, 0x7F, 0x2F, 0x02, 0x00, 0x05, 0x01, 0xF7}); // outputs 0x85
    clickCell(w.namesList(), 0, 0);
    ASSERT_EQ(rig.sent().size(), 3u);
    EXPECT_TRUE(wellFormed(rig.sent()[2]));

    rig.clearSent();
    host.outputOpen = false;
    clickCell(w.namesList(), 0, 2);
    host.outputOpen = true;
    w.findChild<QCheckBox*>("lb3edit")->setChecked(true);
    clickCell(w.namesList(), 0, 2);
    EXPECT_TRUE(rig.sent().empty());
}

TEST_F(GpoWindowTest, ClearGpoSwitchesEveryOutputOff) {
    rig.feed({0xF0, 0x7E, 0x7F, 0x2F, 0x02, 0x00, 0x7F, 0x00, 0xF7});
    host.outputOpen = false; // handed to the transport whether or not the output is open
    press("kcleargpo");
    ASSERT_EQ(rig.sent().size(), 1u);
    EXPECT_EQ(rig.sent()[0], bytes({0xF0, 0x7E, 0x7F, 0x0A, 0x01, 0x00, 0x00, 0xF7}));
}

// The unit's report reaches the output row while the editor shows.
TEST_F(GpoWindowTest, OutputsReportedOnAreFilledGreen) {
    rig.feed({0xF0, 0x7E, 0x7F, 0x2F, 0x02, 0x00, 0x41, 0x00, 0xF7});
    const QImage image = w.namesList()->viewport()->grab().toImage();
    for (int k = 0; k < 7; ++k) {
        const QRect cell = w.namesList()->visualItemRect(w.namesList()->item(0, k));
        const QColor c = image.pixelColor(cell.topLeft() + QPoint(3, 3));
        EXPECT_EQ(c == QColor(0, 255, 0), k == 0 || k == 6) << "GPO" << k + 1;
    }
}

// The unit's configuration report reaches the go-to button, and only while the editor is shown;
// a report too short for the time leaves it alone.
TEST_F(GpoWindowTest, TheUnitsConfigurationReportSetsTheGoToCaptionWhileShown) {
    rig.feed({0xF0, 0x7D, 0x7F, 0x03, 0, 0, 0, 0, '1', '2', '3', '4', '5', '6', '0', '7', 0xF7});
    EXPECT_EQ(w.gototcCaption(), "12:34:56:07");
    rig.feed({0xF0, 0x7D, 0x7F, 0x03, 0, 0, 0, 0, '1', '2', '3', '4', '5', '6', '0', 0xF7});
    EXPECT_EQ(w.gototcCaption(), "12:34:56:07");

    w.hide();
    rig.feed({0xF0, 0x7D, 0x7F, 0x03, 0, 0, 0, 0, '0', '0', '0', '0', '0', '0', '0', '0', 0xF7});
    EXPECT_EQ(w.gototcCaption(), "12:34:56:07");
}
