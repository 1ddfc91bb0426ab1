// The GPO editor window: layout, event list editing, output names and the GPO event files.
#include "fakes.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QStyle>

namespace {

// Maps the widget's own origin into the window and keeps its size, so controls nested in group
// boxes are measured against the same window coordinates as top-level ones.
QRect inWindow(QWidget* widget, QWidget* window) {
    return {widget->mapTo(window, QPoint(0, 0)), widget->size()};
}

} // namespace

// The window opens at 840 by 441, cannot shrink below 840 by 420 and has no close button.
TEST_F(GpoWindowTest, ControlsSitWhereDesignedAndFollowTheirAnchors) {
    EXPECT_EQ(w.windowTitle(), "GPIO");
    EXPECT_EQ(w.size(), QSize(840, 441));
    EXPECT_EQ(w.minimumSize(), QSize(840, 420));
    EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint);

    // Each control has its rectangle at the design size and after a resize to 1000 by 500, which
    // is 160 wider and 59 taller. lb2 grows from 683 to 843 wide and kread moves from x 712 to
    // 872, so they follow the right edge. kclear moves from y 195 to 254 with the bottom edge, lb1
    // grows in both directions, and inputGroup stays put.
    const struct {
        const char* name;
        const char* caption;
        const char* tooltip;
        QRect design;
        QRect at1000x500;
    } controls[] = {
        {"lb2", "", "Configure GPO Outputs", {17, 15, 683, 86}, {17, 15, 843, 86}},
        {"kread", "Load RX-9 File", "Load GPO Event file from disc", {712, 15, 115, 22}, {872, 15, 115, 22}},
        {"kwrite", "Save RX-9 File", "Save GPO Event file to disc", {712, 49, 115, 22}, {872, 49, 115, 22}},
        {"putrx9", "Write to RX-9", "Write GPO Event list to RX-9", {712, 124, 114, 22}, {872, 124, 114, 22}},
        {"inputGroup", "", "", {17, 111, 456, 70}, {17, 111, 456, 70}},
        {"locateGroup", "", "", {481, 111, 118, 70}, {481, 111, 118, 70}},
        {"gototc", "00:00:00:00", "", {491, 140, 98, 22}, {491, 140, 98, 22}},
        {"kcleargpo", "Clear GPO", "Reset all GPO Outputs", {608, 124, 86, 55}, {608, 124, 86, 55}},
        {"kclear", "Clear All", "Clear All Event List", {712, 195, 114, 22}, {872, 254, 114, 22}},
        {"outputGroup", "", "", {17, 187, 677, 44}, {17, 187, 837, 44}},
        {"lb3edit", "Edit GPIO Names", "Edit GPO output Namrs", {52, 208, 137, 20}, {212, 208, 137, 20}},
        {"lb3", "", "Control and Display GPO Output Names", {197, 205, 488, 23}, {357, 205, 488, 23}},
        {"BevelButton1", "Delete Event", "Delete selected Event", {712, 254, 115, 22}, {872, 313, 115, 22}},
        {"lb1", "", "GPO Event List", {17, 254, 668, 175}, {17, 254, 828, 234}},
        {"BevelButton2", "Mark Event", "Capture current timecode from RX-9 and add to event list.",
         {712, 301, 114, 22}, {872, 360, 114, 22}},
        {"kadd", "Add Event", "Add a Event to the Table", {712, 352, 114, 22}, {872, 411, 114, 22}},
        {"kclose", "Close", "Close GPIO Window", {712, 407, 114, 22}, {872, 466, 114, 22}},
    };
    for (const auto& c : controls) {
        auto* widget = w.findChild<QWidget*>(c.name);
        ASSERT_NE(widget, nullptr) << c.name;
        EXPECT_EQ(inWindow(widget, &w), c.design) << c.name;
        EXPECT_EQ(widget->toolTip(), c.tooltip) << c.name;
        // Only buttons have a caption to compare. Tooltips, even empty ones, are checked for every
        // control.
        if (auto* b = qobject_cast<QAbstractButton*>(widget)) {
            EXPECT_EQ(b->text(), c.caption) << c.name;
        }
    }
    // Events are processed after the resize so the layout has moved the controls before their
    // positions are read.
    w.resize(1000, 500);
    QApplication::processEvents();
    for (const auto& c : controls)
        EXPECT_EQ(inWindow(w.findChild<QWidget*>(c.name), &w), c.at1000x500) << c.name;
}

TEST_F(GpoWindowTest, ConfigurationColumnsShowTheirWholeTexts) {
    // Worked example: if the focus-frame margin metric is 2, the margin is 2 * (2 + 1) + 1 = 7
    // pixels added to each text's width.
    qvlistbox* lb2 = w.configList();
    // A cell elides its text when the text's exact width and the style's margins exceed the
    // cell, which is one pixel narrower than its column for the grid line.
    const int margin =
        2 * (lb2->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, lb2) + 1) + 1;
    const QFontMetricsF fm(lb2->font());
    for (int column : {0, 1}) {
        for (int r = 0; r < 3; ++r) {
            const QString text = lb2->cellText(r, column);
            SCOPED_TRACE(text.toStdString());
            // Each of the three rows' type name and hint must fit its column without eliding.
            EXPECT_LE(fm.horizontalAdvance(text) + margin, lb2->columnWidth(column));
        }
    }
    // Header texts get their own check, with twice the style's header margin added.
    const QFontMetrics header(lb2->horizontalHeader()->font());
    const int headerMargin =
        2 * lb2->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, lb2->horizontalHeader());
    for (int column = 0; column < 9; ++column)
        EXPECT_LE(header.horizontalAdvance(lb2->heading(column)) + headerMargin,
                  lb2->columnWidth(column))
            << column;
    // All nine columns stay within the table, with no sideways scrolling.
    int total = 0;
    for (int column = 0; column < 9; ++column)
        total += lb2->columnWidth(column);
    // If the nine widths summed past the viewport, a sideways scroll bar would appear.
    EXPECT_LE(total, lb2->viewport()->width());
}

// At creation the lists have their headings, fixed widths, three unchecked configuration rows, the
// default names and no events.
TEST_F(GpoWindowTest, ListsAreSetUpAtCreation) {
    const QStringList eventHeadings{"T/C", "Description", "GPO1", "GPO2", "GPO3", "GPO4",
                                    "GPO5", "GPO6", "GPO7"};
    for (int c = 0; c < 9; ++c) EXPECT_EQ(w.eventList()->heading(c), eventHeadings[c]);
    EXPECT_EQ(w.configList()->heading(0), "GPO Type");
    EXPECT_EQ(w.eventList()->columnWidth(0), 100);
    EXPECT_EQ(w.namesList()->columnWidth(6), 70);
    EXPECT_EQ(w.configList()->rowCount(), 3);
    EXPECT_EQ(w.configList()->getrow(1), "Clear On Stop\tCheck to disable\t \t \t \t \t \t \t ");
    EXPECT_EQ(w.namesList()->getrow(0), "GPO1\tGPO2\tGPO3\tGPO4\tGPO5\tGPO6\tGPO7");
    EXPECT_EQ(w.eventList()->rowCount(), 0);
}

// The keypad answers once with a time and then returns nothing, which stands as a cancel, so only
// one row is added.
TEST_F(GpoWindowTest, AddEventStartsFromTheKeypadHoursAndCancelAddsNothing) {
    host.keypadAnswers = {QString("07:00:00:00"), std::nullopt};
    press("kadd");
    press("kadd");
    ASSERT_EQ(host.keypadCalls.size(), 2u);
    // The add path asks the keypad with clr2hours set.
    EXPECT_TRUE(host.keypadCalls[0].clr2hours);
    ASSERT_EQ(w.eventList()->rowCount(), 1);
    // A new row holds the typed time, an empty description and seven unchecked boxes.
    EXPECT_EQ(w.eventList()->getrow(0), "07:00:00:00\t\t \t \t \t \t \t \t ");
}

// The first press comes before the display is set and adds 00:00:00:00. The second takes the
// display's value, and both rows are kept.
TEST_F(GpoWindowTest, MarkEventTakesTheTimeCodeDisplay) {
    press("BevelButton2");
    host.mtcdisp = "01:02:03:04";
    press("BevelButton2");
    EXPECT_EQ(column0(), QStringList({"00:00:00:00", "01:02:03:04"}));
}

// With no row selected, delete does nothing. Once row 1 is selected, only the middle row goes.
TEST_F(GpoWindowTest, DeleteRemovesTheSelectedRowOnly) {
    addEvents({"01:00:00:00", "02:00:00:00", "03:00:00:00"});
    press("BevelButton1");
    EXPECT_EQ(w.eventList()->rowCount(), 3);
    w.eventList()->selectRow(1);
    press("BevelButton1");
    EXPECT_EQ(column0(), QStringList({"01:00:00:00", "03:00:00:00"}));
}

// Clear All empties the events and resets the locate caption, but leaves the configuration checks
// and the output names alone.
TEST_F(GpoWindowTest, ClearAllResetsLocateAndKeepsNamesAndConfiguration) {
    addEvents({"01:00:00:00"});
    w.setGototcCaption("00:01:02:03");
    w.configList()->setChecked(0, 2, true);
    w.namesList()->item(0, 0)->setText("Kick");
    press("kclear");
    EXPECT_EQ(w.eventList()->rowCount(), 0);
    EXPECT_EQ(w.gototcCaption(), "00:00:00:00");
    EXPECT_TRUE(w.configList()->checked(0, 2));
    EXPECT_EQ(w.namesList()->cellText(0, 0), "Kick");
}

// The click's keypad call is the second one recorded, after the one made while adding the event.
// It starts from the cell's time and has clr2hours off.
TEST_F(GpoWindowTest, ClickOnATimecodeCellEditsItThroughTheKeypad) {
    addEvents({"01:00:00:00"});
    host.keypadAnswers = {QString("01:30:00:00")};
    clickCell(w.eventList(), 0, 0);
    ASSERT_EQ(host.keypadCalls.size(), 2u);
    EXPECT_EQ(host.keypadCalls[1].start, "01:00:00:00");
    EXPECT_FALSE(host.keypadCalls[1].clr2hours);
    EXPECT_EQ(w.eventList()->cellText(0, 0), "01:30:00:00");

    // No answer is left queued, so this edit is aborted. A click on the description opens no
    // keypad, so the count grows by one only.
    clickCell(w.eventList(), 0, 0); // aborted
    clickCell(w.eventList(), 0, 1); // the description: no keypad
    EXPECT_EQ(host.keypadCalls.size(), 3u);
    EXPECT_EQ(w.eventList()->cellText(0, 0), "01:30:00:00");
}

// An aborted go-to sends nothing and keeps the caption at its start value.
TEST_F(GpoWindowTest, GoToStartsFromLastLocateAndLocatesOnOk) {
    host.locate = "02:00:00:00";
    press("gototc"); // aborted
    EXPECT_TRUE(rig.sent().empty());
    EXPECT_EQ(w.gototcCaption(), "00:00:00:00");

    // On OK the keypad started from the host's last locate, and the new time becomes both the
    // locate and the caption.
    host.keypadAnswers = {QString("03:04:05:06")};
    press("gototc");
    EXPECT_EQ(host.keypadCalls.back().start, "02:00:00:00");
    EXPECT_EQ(host.locate, "03:04:05:06");
    EXPECT_EQ(w.gototcCaption(), "03:04:05:06");
    ASSERT_EQ(rig.sent().size(), 1u);
    // Exactly one message is sent; minutes, seconds and frames 04, 05 and 06 appear as 0x04, 0x05
    // and 0x06.
    EXPECT_EQ(rig.sent()[0], bytes({0xF0, 0x7F, 0x7F, 0x06, 0x44, 0x06, 0x01, 0x23, 0x04, 0x05,
                                    0x06, 0x00, 0xF7}));
}

// Name edits reach the headings of both lists only when the edit switch is turned off again. Until
// then, heading 4 still shows GPO3.
TEST_F(GpoWindowTest, EditedNamesHeadBothListsWhenEditingEnds) {
    auto* edit = w.findChild<QCheckBox*>("lb3edit");
    edit->setChecked(true);
    EXPECT_TRUE(w.namesList()->item(0, 2)->flags() & Qt::ItemIsEditable);
    w.namesList()->item(0, 2)->setText("Light");
    EXPECT_EQ(w.eventList()->heading(4), "GPO3");
    edit->setChecked(false);
    EXPECT_FALSE(w.namesList()->item(0, 2)->flags() & Qt::ItemIsEditable);
    // Names column 2 heads column 4 of each list.
    EXPECT_EQ(w.eventList()->heading(4), "Light");
    EXPECT_EQ(w.configList()->heading(4), "Light");
}

// Close hides the window rather than destroying it, so the fixture's window stays usable.
TEST_F(GpoWindowTest, CloseHidesTheWindow) {
    EXPECT_TRUE(w.isVisible());
    press("kclose");
    EXPECT_FALSE(w.isVisible());
}
