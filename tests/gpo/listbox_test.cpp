// Row lines and records of the two list classes, column widths and check-box reporting.
#include "gpo/qvlistbox.h"
#include "gpo/qvlistbox1.h"
#include "utils/bytebuffer.h"

#include <QApplication>
#include <QHeaderView>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// An event list as the editor sets it up: T/C, description, seven check boxes.
void setupEventList(qvlistbox& lb) {
    // Nine columns: column 0 keeps its default kind, column 1 is editable text and columns 2 to 8
    // are check boxes.
    lb.setColumnCount(9);
    lb.setColumnKind(1, qvlistbox::CellKind::EditableText);
    for (int c = 2; c < 9; ++c)
        lb.setColumnKind(c, qvlistbox::CellKind::CheckBox);
}

} // namespace

// A line put in and read back comes out normalised: check fields read back as X or a space, and
// missing fields are padded.
TEST(Qvlistbox, PutrowThenGetrow) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"01:00:05:12\tCue\tX\t \tX\t \t \t \t ", "01:00:05:12\tCue\tX\t \tX\t \t \t \t "},
        // letter case ignored; middle fields trimmed; the last field is taken unchanged
        {" 01:00:00:00 \t Intro \tx\tX \t\t\t\t\tX ", "01:00:00:00\tIntro\tX\tX\t \t \t \t \t "},
        {"01:00:00:00", "01:00:00:00\t\t \t \t \t \t \t \t "},
        {"", "\t\t \t \t \t \t \t \t "},
        // fields beyond the last column are ignored
        {"02:00:00:00\tLong\tX\tX\tX\tX\tX\tX\tX\tX\textra",
         "02:00:00:00\tLong\tX\tX\tX\tX\tX\tX\tX"},
    };
    // A fresh list for each case keeps every row at index 0.
    for (const auto& c : cases) {
        qvlistbox lb;
        setupEventList(lb);
        lb.putrow(c.in);
        ASSERT_EQ(lb.rowCount(), 1);
        EXPECT_EQ(lb.getrow(0), c.out) << c.in;
    }
}

TEST(Qvlistbox, MaskAndRecordOfRows) {
    qvlistbox lb;
    setupEventList(lb);
    lb.putrow("01:00:05:12\tCue\tX\t \tX\t \t \t \tX");
    lb.putrow("GPI Mask\tCheck to disable\t \tX");
    // X at GPO1, GPO3 and GPO7 sets bits 0, 2 and 6: 0x01 | 0x04 | 0x40 = 0x45.
    EXPECT_EQ(lb.maskbyte(0), 0x45);
    // The record is the eight timecode digits without colons, then the mask.
    EXPECT_EQ(lb.gethexrow(0), gpomsg::Bytes({'0', '1', '0', '0', '0', '5', '1', '2', 0x45}));
    // The row begins with no digit, so only its mask goes. Its X in column 3 is GPO2, bit 1, which
    // gives 0x02.
    EXPECT_EQ(lb.gethexrow(1), gpomsg::Bytes({0x02}));
    // A row past the end or a negative row throws OutOfBounds rather than reading nothing.
    EXPECT_THROW(lb.getrow(2), OutOfBounds);
    EXPECT_THROW(lb.maskbyte(-1), OutOfBounds);
}

// Rows added by putrow or addrow, and text edits, emit nothing. A later check change emits once,
// with its row and column.
TEST(Qvlistbox, CheckChangesAreReportedButLoadingIsNot) {
    qvlistbox lb;
    setupEventList(lb);
    QSignalSpy spy(&lb, &qvlistbox::checkChanged);
    lb.putrow("01:00:00:00\tCue\tX\tX");
    lb.addrow("02:00:00:00");
    EXPECT_EQ(spy.count(), 0);
    lb.setChecked(1, 4, true);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].toInt(), 1);
    EXPECT_EQ(spy[0][1].toInt(), 4);
    lb.item(1, 1)->setText("description");
    EXPECT_EQ(spy.count(), 1);
}

// The star column takes whatever viewport width the fixed columns leave, 100 + 7 * 70 = 590 here,
// and is recomputed when the list is resized.
TEST(Qvlistbox, StarWidthTakesTheRemainingWidth) {
    qvlistbox lb;
    setupEventList(lb);
    lb.setColumnWidths("100,*,70,70,70,70,70,70,70");
    lb.resize(668, 175);
    lb.show();
    const int fixed = 100 + 7 * 70;
    EXPECT_EQ(lb.columnWidth(0), 100);
    EXPECT_EQ(lb.columnWidth(8), 70);
    EXPECT_EQ(lb.columnWidth(1), lb.viewport()->width() - fixed);
    lb.resize(868, 175);
    QApplication::processEvents();
    EXPECT_EQ(lb.columnWidth(1), lb.viewport()->width() - fixed);
    EXPECT_TRUE(lb.showGrid());
}

// The names list joins its cells with tabs and keeps their spaces untrimmed. An eighth field is
// dropped, and missing fields come back empty.
TEST(Qvlistbox1, RowsAreTabJoinedTextCells) {
    qvlistbox1 lb;
    lb.setColumnCount(7);
    lb.putrow("Kick\tSnare\tLight\tFog\tOut5\tOut6\tOut7\tOut8");
    lb.putrow("A\t B ");
    EXPECT_EQ(lb.getrow(0), "Kick\tSnare\tLight\tFog\tOut5\tOut6\tOut7");
    EXPECT_EQ(lb.getrow(1), "A\t B \t\t\t\t\t");
    EXPECT_THROW(lb.getrow(2), OutOfBounds);
}

// Editability follows the switch, including for rows added while it is on.
TEST(Qvlistbox1, CellsAreEditableOnlyWhileSwitchedOn) {
    qvlistbox1 lb;
    lb.setColumnCount(7);
    lb.putrow("GPO1\tGPO2");
    EXPECT_FALSE(lb.item(0, 0)->flags() & Qt::ItemIsEditable);
    lb.setCellsEditable(true);
    EXPECT_TRUE(lb.item(0, 0)->flags() & Qt::ItemIsEditable);
    lb.putrow("x");
    EXPECT_TRUE(lb.item(1, 3)->flags() & Qt::ItemIsEditable);
    lb.setCellsEditable(false);
    EXPECT_FALSE(lb.item(1, 3)->flags() & Qt::ItemIsEditable);
}
