// The three unit setup commands as the user meets them, against the simulated unit: the saved
// file, a hand-edited file loaded back, the difference list, a bad file and a unit that stops
// answering; and the table dialog the real seam shows.
#include "setup/setupcommands.h"
#include "setuprig.h"
#include "utils/tabledialog.h"

#include "dialogrecorder.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class Commands : public ::testing::Test {
protected:
    // A fixed clock makes the saved date line predictable; the unit starts with even items at 0
    // and odd at 1, except item 12 at 4.
    void SetUp() override {
        commands.setClock([] { return QStringLiteral("2026-12-13T12:00:00"); });
        for (int i = 0; i < 72; ++i)
            rig.unit.setItem(i, static_cast<std::uint8_t>(i % 2));
        rig.unit.setItem(12, 4);
    }
    // Runs one command to its end.
    void run(void (SetupCommands::*command)()) {
        // The spy exists before the command starts, so an end signalled before the wait begins is
        // still counted; waitFor then spins the event loop for up to ten seconds.
        QSignalSpy ended(&commands, &SetupCommands::commandEnded);
        (commands.*command)();
        ASSERT_TRUE(SetupRig::waitFor([&] { return ended.count() > 0; }));
    }
    QString readText(const QString& path) {
        QFile f(path);
        // An unreadable file yields an empty string, so the contains checks that follow fail
        // instead of the test stopping here.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    void writeText(const QString& path, const QString& text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
    // A snapshot of all SimUnit::itemCount items, used to check that a load changed only what it
    // should.
    std::vector<std::uint8_t> unitItems() {
        std::vector<std::uint8_t> out;
        for (int i = 0; i < SimUnit::itemCount; ++i)
            out.push_back(rig.unit.item(i));
        return out;
    }

    QTemporaryDir dir;
    DialogRecorder dialogs;
    SetupRig rig;
    // Declared after rig because it is built from rig.transfer; the definition file supplies the
    // captions in the saved file and the lists.
    SetupCommands commands{rig.transfer, QStringLiteral(RX9_DEFINITION_FILE)};
};

} // namespace

TEST_F(Commands, SavedFileEditedInOneValueAndLoadedChangesExactlyThatItem) {
    const QString path = dir.filePath("show");
    dialogs.saveAnswers << path;
    run(&SetupCommands::saveUnitSetup);
    // The answer had no extension; the saved file gets .rx9setup added, and the message names it
    // without the folder.
    const QString saved = path + ".rx9setup";
    ASSERT_EQ(dialogs.messages,
              QStringList{"Saved 72 items of the unit's setup to show.rx9setup."});
    EXPECT_EQ(dialogs.lastFilter, QStringLiteral("RX-9 unit setup (*.rx9setup)"));
    QString text = readText(saved);
    EXPECT_TRUE(
        text.contains("revision: Core 02.10 Build 00.2A HW 01.00 / Main 01.05 Build 00.13\n"));
    EXPECT_TRUE(text.contains("definition: RX-9 setup menus 1.0\n"));
    EXPECT_TRUE(text.contains("date: 2026-12-13T12:00:00\n"));
    EXPECT_TRUE(text.contains(" 12 = 4    # Display Brightness: 5\n")) << text.toStdString();
    EXPECT_TRUE(text.contains(" 13 = 1\n"));

    // By hand: Frame Rate (item 2) from Film 24 to SMPE Drop.
    ASSERT_TRUE(text.contains("  2 = 0    # Frame Rate: Film 24\n"));
    // Only the value changes; the stale comment still says Film 24, yet the list below shows the
    // value's name from the definition, so comments are ignored on load.
    text.replace("  2 = 0    # Frame Rate: Film 24\n", "  2 = 2    # Frame Rate: Film 24\n");
    writeText(saved, text);
    auto before = unitItems();

    dialogs.messages.clear();
    dialogs.openAnswers << saved;
    dialogs.tableAnswers << true;
    run(&SetupCommands::loadUnitSetup);
    ASSERT_EQ(dialogs.tables.size(), 1);
    const auto& list = dialogs.tables[0];
    EXPECT_EQ(list.title, "Load Unit Setup");
    // 1 of 72: only item 2 differs, because the file was just saved from this unit.
    EXPECT_EQ(list.text, "Items of show.rx9setup that differ from the unit: 1 of 72.");
    EXPECT_EQ(list.headers, (QStringList{"Item", "Setting", "Unit now", "File"}));
    EXPECT_EQ(list.rows, (QList<QStringList>{{"2", "Frame Rate", "Film 24", "SMPTE Drop"}}));
    EXPECT_EQ(list.acceptText, "Send to Unit");
    EXPECT_EQ(dialogs.messages,
              QStringList{"Sent 1 changed item; the unit now holds every item of show.rx9setup."});
    before[2] = 2;
    // The whole unit is compared, so any other item written by the load fails here.
    EXPECT_EQ(unitItems(), before);
    // Exactly one message with code 0x05 went out, for the one changed item.
    EXPECT_EQ(rig.sentWithCode(0x05).size(), 1u);

    dialogs.messages.clear();
    dialogs.openAnswers << saved;
    run(&SetupCommands::compareWithUnit);
    // Still one table: when nothing differs, compare gives a message instead of an empty list.
    EXPECT_EQ(dialogs.tables.size(), 1);
    EXPECT_EQ(dialogs.messages, QStringList{"The unit matches show.rx9setup: no item differs."});
}

TEST_F(Commands, CompareShowsTheListAndSendsNothingDeclinedLoadSendsNothing) {
    const QString path = dir.filePath("known-good.rx9setup");
    // Item 12 matches the unit's 4, so only items 0 and 15 are listed; items the file leaves out
    // are not listed.
    writeText(path, "format: rx9setup 1\n0 = 2\n15 = 3\n12 = 4\n");
    dialogs.openAnswers << path;
    run(&SetupCommands::compareWithUnit);
    ASSERT_EQ(dialogs.tables.size(), 1);
    EXPECT_EQ(dialogs.tables[0].title, "Compare With Unit");
    // Compare has no accept button text, so it only shows the list.
    EXPECT_TRUE(dialogs.tables[0].acceptText.isEmpty());
    EXPECT_EQ(dialogs.tables[0].rows,
              (QList<QStringList>{{"0", "Reference", "Video", "From Source"},
                                  {"15", "Display Source", "Midi", "LTC"}}));

    dialogs.openAnswers << path;
    // The table is declined: nothing with code 0x05 is sent and item 0 keeps its old value.
    dialogs.tableAnswers << false;
    run(&SetupCommands::loadUnitSetup);
    EXPECT_EQ(dialogs.tables.size(), 2);
    EXPECT_TRUE(rig.sentWithCode(0x05).empty());
    EXPECT_EQ(rig.unit.item(0), 0);
}

TEST_F(Commands, BadFileNamesTheLineAndSendsNothing) {
    const QString path = dir.filePath("bad.rx9setup");
    writeText(path, "format: rx9setup 1\n0 = 2\n1 = 1\n1 0\n");
    dialogs.openAnswers << path;
    dialogs.tableAnswers << true;
    run(&SetupCommands::loadUnitSetup);
    EXPECT_EQ(dialogs.messages,
              QStringList{"Load Unit Setup: bad.rx9setup cannot be used: line 4: expected \"item = "
                          "value\", found \"1 0\". Nothing was sent."});
    EXPECT_TRUE(rig.sent.empty());
    EXPECT_TRUE(dialogs.tables.isEmpty());
}

TEST_F(Commands, UnitThatStopsAnsweringHalfwayThroughARestoreIsReportedAndNothingClaimsSuccess) {
    const QString path = dir.filePath("other.rx9setup");
    QString text = "format: rx9setup 1\n";
    // Every value is the opposite of the unit's, except item 13, which matches its 1; that leaves
    // 71 differing rows.
    for (int i = 0; i < 72; ++i)
        text += QStringLiteral("%1 = %2\n").arg(i).arg(i == 13 ? 1 : 1 - i % 2);
    writeText(path, text);
    dialogs.openAnswers << path;
    dialogs.tableAnswers << true;
    // The first read (nine requests) is heard, then ten items' messages, then nothing.
    rig.stopAnsweringAfter(9 + 20);
    run(&SetupCommands::loadUnitSetup);
    ASSERT_EQ(dialogs.tables.size(), 1);
    EXPECT_EQ(dialogs.tables[0].rows.size(), 71);
    ASSERT_EQ(dialogs.messages.size(), 1);
    const QString& m = dialogs.messages[0];
    EXPECT_TRUE(m.startsWith("The setup from other.rx9setup was not fully restored."))
        << m.toStdString();
    EXPECT_TRUE(m.contains("The unit stopped answering: items 0, 1, 2")) << m.toStdString();
    // The success sentence must not appear once the unit stopped answering.
    EXPECT_FALSE(m.contains("now holds"));
}

TEST_F(Commands, SilentUnitLeavesNoFileAndNamesTheMissingItems) {
    // The unit hears nothing, so every item 0 to 71 and the revision go unanswered; the message
    // lists them all and no file is created.
    rig.stopAnsweringAfter(0);
    dialogs.saveAnswers << dir.filePath("never.rx9setup");
    run(&SetupCommands::saveUnitSetup);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].startsWith("The unit did not answer for items 0, 1, 2, 3"));
    EXPECT_TRUE(dialogs.messages[0].endsWith(", 71 and the revision data. Nothing was saved."));
    EXPECT_FALSE(QFile::exists(dir.filePath("never.rx9setup")));
}

TEST_F(Commands, WithoutAnOutputNothingIsAskedOrSent) {
    // With the output check failing, both commands stop before any dialog: the save answer is
    // still queued and nothing is sent.
    commands.setOutputCheck([] { return false; });
    dialogs.saveAnswers << dir.filePath("never.rx9setup");
    run(&SetupCommands::saveUnitSetup);
    run(&SetupCommands::compareWithUnit);
    EXPECT_EQ(dialogs.messages, QStringList(2, "Please select an output device."));
    EXPECT_EQ(dialogs.saveAnswers.size(), 1);
    EXPECT_TRUE(rig.sent.empty());
}

TEST(TableDialogTest, ShowsEveryCellAndItsButtons) {
    TableDialog asking(
        "Load Unit Setup", "2 differ", {"Item", "Setting", "Unit now", "File"},
        {{"0", "Reference", "Video", "From Source"}, {"15", "Display Source", "Midi", "LTC"}},
        "Send to Unit");
    ASSERT_EQ(asking.table()->rowCount(), 2);
    EXPECT_EQ(asking.table()->item(1, 3)->text(), "LTC");
    QStringList buttons;
    // Mnemonic ampersands removed and the list sorted, so only the button texts matter, not their
    // order or shortcuts.
    for (auto* b : asking.findChildren<QPushButton*>())
        buttons << b->text().remove(QLatin1Char('&'));
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{"Cancel", "Send to Unit"}));

    // Without accept text the dialog only shows, with a single Close button.
    TableDialog showing("Compare With Unit", "", {"Item"}, {{"1"}}, {});
    ASSERT_EQ(showing.findChildren<QPushButton*>().size(), 1);
    EXPECT_EQ(showing.findChildren<QPushButton*>()[0]->text().remove(QLatin1Char('&')), "Close");
}

int main(int argc, char** argv) {
    // QApplication must exist before any widget the tests create.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
