// The whole panel as the program builds it: start-up order, menu commands, the failure report
// for a reply that reaches outside the unit configuration, and a live run on the simulated unit.
#include "app/app.h"
#include "app/appcontext.h"
#include "app/menubar1.h"
#include "app/simulatedservice.h"
#include "controls/qvkey.h"
#include "controls/qvpoz.h"
#include "gpo/gpow.h"
#include "midi/inprocessmidiservice.h"
#include "midi/midiio.h"
#include "panel/mainwindow.h"
#include "unitinfo/flash.h"
#include "unitinfo/softwarew.h"

#include "dialogrecorder.h"
#include "qtwait.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class Panel : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(prefs.isValid()); }
    void TearDown() override { context.reset(); }

    // A unit on the in-memory service: one source and one destination.
    InProcessMidiService& startWithInProcessUnit() {
        auto service = std::make_unique<InProcessMidiService>();
        InProcessMidiService* raw = service.get();
        raw->addSource({"RX-9", "USB MIDI", ""});
        raw->addDestination({"RX-9", "USB MIDI", ""});
        context = std::make_unique<AppContext>(std::move(service), prefs.path(),
                                               QStringLiteral(RX9_DEFINITION_FILE));
        context->start();
        return *raw;
    }

    QTemporaryDir prefs;
    DialogRecorder dlg;
    std::unique_ptr<AppContext> context;
};

} // namespace

TEST_F(Panel, StartsWithTheLauncherAloneAndTheOtherWindowsCreatedHidden) {
    InProcessMidiService& service = startWithInProcessUnit();
    EXPECT_TRUE(context->launcher().isVisible());
    EXPECT_FALSE(context->main().isVisible());
    EXPECT_FALSE(context->midi().isVisible());
    EXPECT_FALSE(context->info().isVisible());
    EXPECT_FALSE(context->gpo().isVisible());
    EXPECT_FALSE(context->hasConfigw());
    // Opening the main window opened the ports and prepared the protocol module.
    EXPECT_TRUE(context->midi().inputOpen());
    EXPECT_TRUE(context->midi().outputOpen());
    EXPECT_EQ(service.connectedSource, std::optional<std::size_t>(0));
    EXPECT_TRUE(context->main().windowTitle().startsWith("RX-9 "));

    QTest::mouseClick(context->launcher().krun, Qt::LeftButton);
    EXPECT_TRUE(context->main().isVisible());
    EXPECT_FALSE(context->launcher().isVisible());
    EXPECT_FALSE(context->midi().isVisible());
    EXPECT_FALSE(context->gpo().isVisible());
    EXPECT_TRUE(dlg.messages.isEmpty());
}

TEST_F(Panel, ViewTestTogglesTheUnitInformationWindowAndThePoll) {
    InProcessMidiService& service = startWithInProcessUnit();
    const std::size_t before = service.destination(0).received.size();
    context->menus().ViewFirmwareupdate->trigger();
    EXPECT_TRUE(context->info().isVisible());
    EXPECT_TRUE(context->link().fupdate);
    const auto& sent = service.destination(0).received;
    ASSERT_EQ(sent.size(), before + 1);
    EXPECT_EQ(sent.back(), (std::vector<std::uint8_t>{0xF0, 0x7E, 0x7F, 0x11, 0x00, 0xF7}));
    context->menus().ViewFirmwareupdate->trigger();
    EXPECT_FALSE(context->info().isVisible());
    EXPECT_FALSE(context->link().fupdate);
}

TEST_F(Panel, TheGpoOutputTestShortcutWorksFromTheMainWindow) {
    InProcessMidiService& service = startWithInProcessUnit();
    QTest::mouseClick(context->launcher().krun, Qt::LeftButton);
    context->main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&context->main()));
    const std::size_t before = service.destination(0).received.size();
    QTest::keyClick(&context->main(), Qt::Key_F2, Qt::ControlModifier);
    const auto& sent = service.destination(0).received;
    ASSERT_EQ(sent.size(), before + 1);
    EXPECT_EQ(sent.back(),
              (std::vector<std::uint8_t>{0xF0, 0x7E, 0x7F, 0x0A, 0x01, 0x01, 0x00, 0xF7}));
}

TEST_F(Panel, AReplyReachingPastTheConfigurationIsReportedOnceAndThePanelGoesOn) {
    InProcessMidiService& service = startWithInProcessUnit();
    // Unit configuration from index 0xFC with eight values: indices 257 and up do not exist.
    service.feed(0, {0xF0, 0x7E, 0x7F, 0x25, 0x09, 0x7C, 1, 2, 3, 4, 5, 6, 0x40, 7, 8, 0x00, 0xF7});
    EXPECT_EQ_EVENTUALLY(dlg.messages, QStringList{"An OutOfBounds Exception error has occurred!"},
                         5000);
    EXPECT_EQ(context->protocol().Uconfig[256], 5);
    // The panel still decodes what comes next.
    service.feed(0, {0xF0, 0x7E, 0x7F, 0x40, 0x04, 0x01, 0x00, 0x59, 0x24, 0x00, 0xF7});
    EXPECT_EQ_EVENTUALLY(context->main().kgenrst()->text(), QString("01:00:59:24"), 5000);
    EXPECT_EQ(dlg.messages.size(), 1);
}

TEST_F(Panel, SetToPcTimeWithoutAnOutputSaysSoAndTheProgramGoesOn) {
    auto service = std::make_unique<InProcessMidiService>();
    service->addSource({"RX-9", "USB MIDI", ""}); // no destination at all
    context = std::make_unique<AppContext>(std::move(service), prefs.path(),
                                           QStringLiteral(RX9_DEFINITION_FILE));
    context->start();
    ASSERT_FALSE(context->midi().outputOpen());
    QTest::mouseClick(context->launcher().BevelButton1, Qt::LeftButton);
    EXPECT_EQ(dlg.messages, QStringList{"No Midi Output"});
    EXPECT_TRUE(context->launcher().isVisible());
    EXPECT_EQ(context->main().showmidi()->caption(), "Midi Not Enabled");
}

TEST_F(Panel, WithTheSimulatedUnitTheMainWindowMirrorsIt) {
    auto service = std::make_unique<SimulatedMidiService>();
    SimulatedMidiService* sim = service.get();
    context = std::make_unique<AppContext>(std::move(service), prefs.path(),
                                           QStringLiteral(RX9_DEFINITION_FILE));
    context->start();
    QTest::mouseClick(context->launcher().krun, Qt::LeftButton);
    Main& main = context->main();
    EXPECT_EQ(main.showmidi()->caption(), "Midi Enabled");
    // The display poll asks once a second; the unit starts in its generator display mode.
    EXPECT_EQ_EVENTUALLY(main.disp()->text(), QString("4: Generator"), 5000);
    EXPECT_EVENTUALLY(main.mpoz()->caption().startsWith("01:00:"), 5000);
    EXPECT_EQ_EVENTUALLY(main.Selected()->text(), QString("Generator"), 5000);
    // Its running generator sends time code, which the MTC display follows.
    EXPECT_EVENTUALLY(main.mtcdisp()->caption() != "00:00:00:00", 5000);
    // A key press reaches the unit: "up" steps its display mode, and the panel follows.
    const int mode = sim->unit().displayMode();
    QTest::mouseClick(main.key1(2), Qt::LeftButton);
    EXPECT_EQ(sim->unit().displayMode(), (mode + 1) % 22);
    EXPECT_EQ_EVENTUALLY(main.disp()->text(), QString("5: LTC User"), 5000);
}

int main(int argc, char** argv) {
    App app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
