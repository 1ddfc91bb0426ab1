// The failure report and the menu bar, with the application object as the running QApplication.
#include "app/app.h"
#include "app/menubar1.h"
#include "utils/bytebuffer.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "dialogrecorder.h"
#include "qtwait.h"

#include <gtest/gtest.h>

namespace {

// Each override appends its own name to calls, so a test can clear calls, trigger one action and
// compare against a one-element list, which proves the action reached exactly that command and no
// other.
struct CommandRecorder : MenuCommands {
    QStringList calls;
    void FileQuit() override { calls << "FileQuit"; }
    void FileSaveSetup() override { calls << "FileSaveSetup"; }
    void FileLoadSetup() override { calls << "FileLoadSetup"; }
    void FileCompareSetup() override { calls << "FileCompareSetup"; }
    void FileRemoteControl() override { calls << "FileRemoteControl"; }
    void HelpManuals() override { calls << "HelpManuals"; }
    void HelpGuide() override { calls << "HelpGuide"; }
    void RefreshRevision() override { calls << "RefreshRevision"; }
    void ViewMidi() override { calls << "ViewMidi"; }
    void RefreshUpdateConfig() override { calls << "RefreshUpdateConfig"; }
    void ViewConfiguration() override { calls << "ViewConfiguration"; }
    void ViewFirmwareupdate() override { calls << "ViewFirmwareupdate"; }
    void TestGPOout() override { calls << "TestGPOout"; }
    void ViewFlash() override { calls << "ViewFlash"; }
    void ViewGPO() override { calls << "ViewGPO"; }
    void ViewTimecodeLog() override { calls << "ViewTimecodeLog"; }
    void ViewBigTimecode() override { calls << "ViewBigTimecode"; }
};

// The DialogRecorder lives for each test; the first test reads its messages to see which failures
// were reported.
class Shell : public ::testing::Test {
protected:
    DialogRecorder recorder;
};

} // namespace

// The out-of-bounds index leaves the handler before the increment, so reached stays 0. Only the
// OutOfBounds text is expected, so the runtime_error from the second handler adds no message.
TEST_F(Shell, OutOfBoundsInAHandlerIsReportedOnceAndTheProgramGoesOn) {
    int reached = 0;
    QTimer::singleShot(0, [&] {
        ByteBuffer b(3);
        b[5] = 1; // outside: the handler ends here
        ++reached;
    });
    QTimer::singleShot(0, [] { throw std::runtime_error("dropped"); });
    bool later = false;
    // This flag can only be set if the event loop is still running after both failing handlers.
    QTimer::singleShot(5, [&] { later = true; });
    EXPECT_EVENTUALLY(later, 5000);
    EXPECT_EQ(reached, 0);
    EXPECT_EQ(recorder.messages, QStringList{"An OutOfBounds Exception error has occurred!"});
}

TEST_F(Shell, MenusHoldTheirItemsInOrderWithReadableCaptions) {
    CommandRecorder commands;
    MenuBar1 menus(commands);
    QWidget window;
    QMenuBar* bar = menus.createBar(&window);
    QStringList titles;
    for (QAction* a : bar->actions())
        titles << a->text();
    // The captions are compared as set, mnemonic ampersands included, so "&File" and "View" differ
    // on purpose.
    EXPECT_EQ(titles, (QStringList{"&File", "View", "Refresh", "Test", "Help", "Edit"}));
    QStringList view;
    for (QAction* a : menus.ViewMenu->actions())
        view << a->text();
    // This loop keeps every action, unlike the File loop, so the one View action with no text,
    // between GPIO and Timecode Log, is part of the expected order.
    EXPECT_EQ(view, (QStringList{"Configuration", "Midi Ports", "Test", "RTC Set", "GPIO", "",
                                 "Timecode Log", "Big Time Code"}));
    QStringList file;
    // Separators are dropped here, so only the order of the File items is checked, not where the
    // separators fall.
    for (QAction* a : menus.FileMenu->actions())
        if (!a->isSeparator()) file << a->text();
    EXPECT_EQ(file, (QStringList{"Save Unit Setup…", "Load Unit Setup…", "Compare With Unit…",
                                 "Remote Control…", "&Quit"}));
    QStringList help;
    for (QAction* a : menus.HelpMenu->actions())
        help << a->text();
    EXPECT_EQ(help, (QStringList{"Manuals", "Panel Guide"}));
    EXPECT_EQ(menus.TestGPOout->shortcut(), QKeySequence("Ctrl+F2"));
    EXPECT_EQ(menus.FileQuit->shortcut(), QKeySequence("Ctrl+Q"));
    EXPECT_EQ(menus.EditSelectAll->shortcut(), QKeySequence("Ctrl+A"));
}

TEST_F(Shell, EachItemReachesItsCommandAndTheTestShortcutWorksFromAnyWindow) {
    CommandRecorder commands;
    MenuBar1 menus(commands);
    const std::pair<QAction*, QString> items[] = {
        {menus.FileQuit, "FileQuit"},
        {menus.FileSaveSetup, "FileSaveSetup"},
        {menus.FileLoadSetup, "FileLoadSetup"},
        {menus.FileCompareSetup, "FileCompareSetup"},
        {menus.FileRemoteControl, "FileRemoteControl"},
        {menus.HelpManuals, "HelpManuals"},
        {menus.HelpGuide, "HelpGuide"},
        {menus.RefreshRevision, "RefreshRevision"},
        {menus.ViewMidi, "ViewMidi"},
        {menus.RefreshUpdateConfig, "RefreshUpdateConfig"},
        {menus.ViewConfiguration, "ViewConfiguration"},
        {menus.ViewFirmwareupdate, "ViewFirmwareupdate"},
        {menus.TestGPOout, "TestGPOout"},
        {menus.ViewFlash, "ViewFlash"},
        {menus.ViewGPO, "ViewGPO"},
        {menus.ViewTimecodeLog, "ViewTimecodeLog"},
        {menus.ViewBigTimecode, "ViewBigTimecode"},
    };
    // Clearing before each trigger keeps the previous item's call out of the comparison; exactly
    // one call must follow each trigger.
    for (const auto& [action, name] : items) {
        commands.calls.clear();
        action->trigger();
        EXPECT_EQ(commands.calls, QStringList{name});
    }

    QWidget other;
    // The window has no menu bar, so the Ctrl+F2 that reaches TestGPOout below comes only through
    // the shortcuts added here.
    menus.addShortcutsTo(&other);
    other.show();
    other.activateWindow();

    (void)QTest::qWaitForWindowActive(&other);
    commands.calls.clear();
    QTest::keyClick(&other, Qt::Key_F2, Qt::ControlModifier);
    EXPECT_EQ(commands.calls, QStringList{"TestGPOout"});
}

TEST_F(Shell, EditDeleteRemovesTheSelectionOfTheFocusedFieldWithoutTheClipboard) {
    CommandRecorder commands;
    MenuBar1 menus(commands);
    QWidget window;
    auto* field = new QLineEdit(QStringLiteral("f0 7e 7f f7"), &window);
    window.show();
    window.activateWindow();
    // The key and focus steps below need the window active, so the test stops here if it never
    // becomes so.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    // A cut would replace "kept", so its survival shows that EditClear deletes without touching
    // the clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));

    // Characters 3 to 5 of "f0 7e 7f f7" are "7e " with its trailing space, so removing them
    // leaves "f0 7f f7".
    field->setSelection(3, 3);
    menus.EditClear->trigger();
    EXPECT_EQ(field->text(), "f0 7f f7");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");

    // Without a selection there is nothing to delete, as there is nothing to cut.
    field->setCursorPosition(2);
    menus.EditClear->trigger();
    EXPECT_EQ(field->text(), "f0 7f f7");
    // One undo brings back the text removed by the first EditClear, which shows the deletion went
    // through the field's own undo history.
    menus.EditUndo->trigger();
    EXPECT_EQ(field->text(), "f0 7e 7f f7");
}

int main(int argc, char** argv) {
    // The App is built before gtest parses its flags, so it exists for every test and sees the
    // full argument list.
    App app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
