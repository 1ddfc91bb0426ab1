// Saving and loading GPO event files from the editor window.
#include "fakes.h"
#include "fulldisk.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The header is what a save writes before any event row: three configuration rows of a type name,
// a hint and seven fields where a space marks an unchecked box, then the locate point and the
// seven output names. Several tests compare whole files against it.
const QByteArray header = "Pulse/Latch\tCheck for Latch\t \t \t \t \t \t \t \n"
                          "Clear On Stop\tCheck to disable\t \t \t \t \t \t \t \n"
                          "GPI Mask\tCheck to disable\t \t \t \t \t \t \t \n"
                          "00:00:00:00\n"
                          "GPO1\tGPO2\tGPO3\tGPO4\tGPO5\tGPO6\tGPO7\n";

} // namespace

// With nothing added or changed, the saved text is exactly the header. The dialog is also checked
// for its title, its suggested name and a filter that names the .qvt extension.
TEST_F(GpoWindowTest, SaveWithoutEventsWritesExactlyFiveLines) {
    EXPECT_EQ(save("empty.qvt"), header);
    EXPECT_EQ(dlg.lastTitle, "Select a rx-9 file");
    EXPECT_EQ(dlg.lastSuggested, "rx-9.qvt");
    EXPECT_TRUE(dlg.lastFilter.contains("*.qvt"));
}

// The cells are edited by row index before the save sorts the list. Row 2 of the added order is
// 01:00:00:00, and the expected text shows Cue and both marks still on that row, so sorting moves
// whole rows.
TEST_F(GpoWindowTest, SaveSortsTheEventsByTimecodeAndWritesEachRow) {
    addEvents({"01:00:10:00", "00:59:59:24", "01:00:00:00"});
    w.eventList()->item(2, 1)->setText("Cue");
    w.eventList()->setChecked(2, 2, true);
    w.eventList()->setChecked(2, 4, true);
    w.configList()->setChecked(0, 2, true);
    w.setGototcCaption("00:01:02:03");
    // A bare name is given the .qvt extension, as the next line checks.
    const QByteArray text = save("show");
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("show.qvt")));
    // In the configuration row, field 2 is GPO1, so the check at column 2 shows as X there. An
    // event with no description keeps an empty field rather than a space.
    EXPECT_EQ(text, "Pulse/Latch\tCheck for Latch\tX\t \t \t \t \t \t \n"
                    "Clear On Stop\tCheck to disable\t \t \t \t \t \t \t \n"
                    "GPI Mask\tCheck to disable\t \t \t \t \t \t \t \n"
                    "00:01:02:03\n"
                    "GPO1\tGPO2\tGPO3\tGPO4\tGPO5\tGPO6\tGPO7\n"
                    "00:59:59:24\t\t \t \t \t \t \t \t \n"
                    "01:00:00:00\tCue\tX\t \tX\t \t \t \t \n"
                    "01:00:10:00\t\t \t \t \t \t \t \t \n");
    // The window's own list is left in the sorted order, not just the file.
    EXPECT_EQ(column0(), QStringList({"00:59:59:24", "01:00:00:00", "01:00:10:00"}));
}

// The name show.QVT.bak is written as given, with no second extension. A bare name inside a folder
// whose name holds .qvt still gets .qvt added.
TEST_F(GpoWindowTest, SaveNamesAndFailures) {
    save("show.QVT.bak");
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("show.QVT.bak")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("show.QVT.bak.qvt")));
    // Only the file's own name counts, not the folders above it.
    ASSERT_TRUE(QDir(dir.path()).mkpath("take.qvt.d"));
    save("take.qvt.d/show");
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("take.qvt.d/show.qvt")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("take.qvt.d/show")));

    // Cancelled: nothing written, but the list has been sorted.
    addEvents({"02:00:00:00", "01:00:00:00"});
    dlg.saveAnswers.clear();
    press("kwrite");
    // Sorting comes before the dialog, so even a cancelled save leaves the rows ordered.
    EXPECT_EQ(column0(), QStringList({"01:00:00:00", "02:00:00:00"}));
    EXPECT_TRUE(dlg.messages.isEmpty());

    // A file that cannot be written is reported, not passed over in silence.
    dlg.saveAnswers = {dir.filePath("no/such/folder/x.qvt")};
    // The path lies in a folder that does not exist, so opening it fails and exactly one message
    // reports it.
    press("kwrite");
    ASSERT_EQ(dlg.messages.size(), 1);
    EXPECT_TRUE(dlg.messages[0].contains("could not be written"));
}

// Replacing a GPO event file on a full disk: the user hears of it and the old file stays whole.
TEST_F(GpoWindowTest, SaveOnAFullDiskSaysSoAndKeepsTheOldFile) {
    SmallTmpfs fs;
    // The test needs a small file system it can fill, and is skipped with the reason when one
    // cannot be had.
    if (!fs.ok()) GTEST_SKIP() << fs.reason();
    const QString path = fs.filePath("show.qvt");
    dlg.saveAnswers = {path};
    press("kwrite");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    ASSERT_EQ(old.readAll(), header);
    old.close();
    // The file system is filled only after the first save, so the second save is the one that runs
    // out of space.
    ASSERT_TRUE(fs.fill());

    addEvents({"01:00:00:00"});
    dlg.saveAnswers = {path};
    press("kwrite");
    ASSERT_EQ(dlg.messages.size(), 1);
    EXPECT_TRUE(dlg.messages[0].contains("could not be written"));
    EXPECT_TRUE(dlg.messages[0].contains(path));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), header);
    // Only the filler and the original file remain, so the failed save leaves no other file
    // behind.
    EXPECT_EQ(fs.files(), (QStringList{".filler", "show.qvt"}));
}

TEST_F(GpoWindowTest, LoadedNamesHeadTheColumnsOfBothLists) {
    // The text keeps the header up to its names line, then gives new names and one event row.
    load(header.left(header.lastIndexOf("GPO1")) + "Kick\tSnare\tLight\tFog\tOut5\tOut6\tOut7\n" +
         "01:00:05:12\tCue\tX\t \tX\t \t \t \t \n");
    const QStringList names{"Kick", "Snare", "Light", "Fog", "Out5", "Out6", "Out7"};
    for (int k = 0; k < 7; ++k) {
        // Columns 0 and 1 hold time and description, or type and hint, so name k heads column k +
        // 2 in both lists.
        EXPECT_EQ(w.eventList()->heading(k + 2), names[k]);
        EXPECT_EQ(w.configList()->heading(k + 2), names[k]);
    }
    ASSERT_EQ(w.eventList()->rowCount(), 1);
    // X under Kick and Light is GPO1 and GPO3: bits 0 and 2, 0x01 | 0x04 = 0x05.
    EXPECT_EQ(w.eventList()->maskbyte(0), 0x05);
}

TEST_F(GpoWindowTest, ShortFileStillLeavesThreeConfigurationRowsAndNames) {
    addEvents({"01:00:00:00"});
    w.setGototcCaption("00:00:10:00");
    // The lines end in CR LF, there are only two configuration rows, and there is no locate or
    // names line. Fields missing at a row's end are filled with spaces.
    load("Pulse/Latch\tMine\tX\tX\r\nClear On Stop\tCheck to disable\t \t \t \t \t \t \tX\r\n");
    EXPECT_EQ(w.configList()->rowCount(), 3);
    EXPECT_EQ(w.configList()->getrow(0), "Pulse/Latch\tMine\tX\tX\t \t \t \t \t ");
    // The X in the last field is GPO7, bit 6, so the mask is 0x40.
    EXPECT_EQ(w.configList()->maskbyte(1), 0x40);
    EXPECT_EQ(w.configList()->getrow(2), "GPI Mask\tCheck to disable\t \t \t \t \t \t \t ");
    EXPECT_EQ(w.namesList()->rowCount(), 1);
    EXPECT_EQ(w.namesList()->getrow(0), "GPO1\tGPO2\tGPO3\tGPO4\tGPO5\tGPO6\tGPO7");
    EXPECT_EQ(w.eventList()->heading(2), "GPO1");
    // Loading empties the event list even though the file holds no events.
    EXPECT_EQ(w.eventList()->rowCount(), 0);
    // A file with no locate line leaves the caption as it was.
    EXPECT_EQ(w.gototcCaption(), "00:00:10:00");

    // An empty file still leaves the three default configuration rows and the default names.
    load("");
    EXPECT_EQ(w.configList()->rowCount(), 3);
    EXPECT_EQ(w.configList()->cellText(0, 0), "Pulse/Latch");
    EXPECT_EQ(w.namesList()->rowCount(), 1);
}

TEST_F(GpoWindowTest, OverLongLinesIgnoreTheirExtraFields) {
    load("Pulse/Latch\tCheck for Latch\tX\t \t \t \t \t \tX\tX\tjunk\n"
         "Clear On Stop\tCheck to disable\n"
         "GPI Mask\tCheck to disable\n"
         "00:01:00:00\n"
         "A\tB\tC\tD\tE\tF\tG\tH\tI\n"
         "01:00:00:00\tCue\tX\tX\tX\tX\tX\tX\tX\tX\tmore\n");
    // X in field 2 (GPO1, bit 0) and field 8 (GPO7, bit 6) give 0x41. The two X's and the junk
    // past the ninth field are dropped.
    EXPECT_EQ(w.configList()->maskbyte(0), 0x41);
    EXPECT_EQ(w.configList()->columnCount(), 9);
    // Only the first seven names are kept.
    EXPECT_EQ(w.namesList()->getrow(0), "A\tB\tC\tD\tE\tF\tG");
    EXPECT_EQ(w.eventList()->getrow(0), "01:00:00:00\tCue\tX\tX\tX\tX\tX\tX\tX");
    EXPECT_EQ(w.gototcCaption(), "00:01:00:00");
}

// Neither a cancelled open nor a file that does not exist changes the event list or the
// configuration rows.
TEST_F(GpoWindowTest, CancelledOrMissingLoadChangesNothing) {
    addEvents({"01:00:00:00"});
    dlg.openAnswers.clear();
    press("kread");
    dlg.openAnswers = {dir.filePath("missing.qvt")};
    press("kread");
    EXPECT_EQ(column0(), QStringList({"01:00:00:00"}));
    EXPECT_EQ(w.configList()->rowCount(), 3);
}

// A round trip with a non-ASCII description, an edited name and a set locate must reproduce the
// first file byte for byte.
TEST_F(GpoWindowTest, SaveLoadSaveGivesTheSameFile) {
    addEvents({"01:00:00:00", "00:30:00:00"});
    w.eventList()->item(0, 1)->setText("Doors \u00e9 open");
    w.eventList()->setChecked(0, 8, true);
    w.configList()->setChecked(2, 5, true);
    w.namesList()->item(0, 6)->setText("Locate");
    w.copyheading();
    w.setGototcCaption("00:00:30:00");
    const QByteArray first = save("a.qvt");

    press("kclear");
    dlg.openAnswers = {dir.filePath("a.qvt")};
    press("kread");
    // The name edited in names column 6 heads event column 8.
    EXPECT_EQ(w.eventList()->heading(8), "Locate");
    EXPECT_EQ(save("b.qvt"), first);
}

// The example file shipped with the program must load and then save back unchanged.
TEST_F(GpoWindowTest, ShippedExampleLoadsAndSavesUnchanged) {
    const QString path = QString(RX9_EXAMPLES_DIR) + "/example.qvt";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray original = f.readAll();
    dlg.openAnswers = {path};
    press("kread");
    EXPECT_EQ(w.eventList()->heading(4), "Smoke");
    EXPECT_EQ(w.eventList()->rowCount(), 7);
    EXPECT_EQ(save("copy.qvt"), original);
}
