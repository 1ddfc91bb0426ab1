// The whole panel as the program builds it: start-up order, menu commands, the failure report
// for a reply that reaches outside the unit configuration, and a live run on the simulated unit.
#include "app/app.h"
#include "app/appcontext.h"
#include "app/guidewindow.h"
#include "app/menubar1.h"
#include "configedit/configw.h"
#include "controls/qvkey.h"
#include "controls/qvled.h"
#include "controls/qvpoz.h"
#include "gpo/gpow.h"
#include "midi/inprocessmidiservice.h"
#include "midi/midilink.h"
#include "midi/midiservicechain.h"
#include "midi/simulatedservice.h"
#include "midiwindow/midiio.h"
#include "midiwindow/midiioui.h"
#include "midiwindow/monitorlist.h"
#include "panel/mainwindow.h"
#include "unit/unitmodel.h"
#include "unitinfo/flash.h"
#include "unitinfo/softwarew.h"
#include "utils/qvsr.h"

#include "dialogrecorder.h"
#include "qtwait.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

class Panel : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(prefs.isValid()); }
    void TearDown() override { context.reset(); }

    // A unit on the in-memory service: one source and one destination.
    InProcessMidiService& startWithInProcessUnit(bool settle = true) {
        auto service = std::make_unique<InProcessMidiService>();
        InProcessMidiService* raw = service.get();
        raw->addSource({"RX-9", "USB MIDI", ""});
        raw->addDestination({"RX-9", "USB MIDI", ""});
        context = std::make_unique<AppContext>(std::move(service), prefs.path(),
                                               QStringLiteral(RX9_DEFINITION_FILE));
        context->start();
        if (settle) waitForLauncher();
        return *raw;
    }
    // The launcher opens the main window (and the ports) once it has been painted.
    void waitForLauncher() { EXPECT_EVENTUALLY(!context->launcher().showHandlingPending(), 2000); }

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
    EXPECT_TRUE(context->link().inputOpen());
    EXPECT_TRUE(context->link().outputOpen());
    EXPECT_EQ(service.connectedSource, std::optional<std::size_t>(0));
    EXPECT_TRUE(context->main().windowTitle().startsWith("RX-9 "));

    QTest::mouseClick(context->launcher().krun, Qt::LeftButton);
    EXPECT_TRUE(context->main().isVisible());
    EXPECT_FALSE(context->launcher().isVisible());
    EXPECT_FALSE(context->midi().isVisible());
    EXPECT_FALSE(context->gpo().isVisible());
    EXPECT_TRUE(dlg.messages.isEmpty());
}

// The launcher is on screen before the ports open; what goes out on the wire afterwards is
// what went out when they opened inside its show: the display poll's request and the first
// configuration request, in that order.
TEST_F(Panel, StartUpOpensThePortsAfterTheLauncherIsShownAndSendsTheSameMessages) {
    InProcessMidiService& service = startWithInProcessUnit(false);
    EXPECT_TRUE(context->launcher().isVisible());
    EXPECT_FALSE(service.connectedSource.has_value());
    EXPECT_FALSE(service.openDestinationIndex.has_value());
    EXPECT_EVENTUALLY(!context->launcher().showHandlingPending(), 2000);
    EXPECT_EQ(service.connectedSource, std::optional<std::size_t>(0));
    EXPECT_EQ(service.openDestinationIndex, std::optional<std::size_t>(0));
    auto sent = [&] {
        std::vector<std::string> out;
        for (const auto& m : service.destination(0).received)
            out.push_back(qvsr::mb2hex(ByteBuffer(m), m.size()));
        return out;
    };
    EXPECT_TRUE(sent().empty());
    EXPECT_EVENTUALLY(sent().size() >= 2, 5000);
    const std::vector<std::string> first = sent();
    ASSERT_GE(first.size(), 2u);
    EXPECT_EQ(first[0], "F0 7E 7F 0E 02 00 01 00 F7 ");
    EXPECT_EQ(first[1], "F0 7E 7F 15 01 00 00 F7 ");
}

// Time code that arrives faster than the window is drawn is shown once per drawing: two
// whole positions in one delivery paint the MTC display once, with the later position.
TEST_F(Panel, TheMtcDisplayIsPaintedOncePerDrawingNotOncePerPosition) {
    InProcessMidiService& service = startWithInProcessUnit();
    QTest::mouseClick(context->launcher().krun, Qt::LeftButton);
    qvpoz& display = *context->main().mtcdisp();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&context->main()));
    struct PaintCount : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            paints += e->type() == QEvent::Paint;
            return false;
        }
    } count;
    display.installEventFilter(&count);
    QTest::qWait(50);
    count.paints = 0;
    // 01:00:00:02, then 01:00:00:04, at 30 frames per second.
    for (int frame : {2, 4}) {
        const int pieces[8] = {frame & 15, frame >> 4, 0, 0, 0, 0, 1, 3 << 1};
        for (int p = 0; p < 8; ++p)
            ASSERT_TRUE(service.feed(0, {0xF1, static_cast<std::uint8_t>((p << 4) | pieces[p])}));
    }
    EXPECT_EQ_EVENTUALLY(display.caption(), QString("01:00:00:04"), 2000);
    QTest::qWait(50);
    EXPECT_EQ(count.paints, 1);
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

#ifndef Q_OS_MACOS
TEST_F(Panel, EveryWindowHasTheSameMenuBarAboveItsDesignedArea) {
    startWithInProcessUnit();
    // The launcher is mapped before its picture and buttons are made; they show all the same.
    for (QWidget* w : std::initializer_list<QWidget*>{context->launcher().ImageWell1,
                                                      context->launcher().BevelButton1,
                                                      context->launcher().krun})
        EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(context->launcher().ImageWell1->pixmap().isNull());
    MenuBar1& menus = context->menus();
    const QList<QMenu*> expected = {menus.FileMenu, menus.ViewMenu, menus.RefreshMenu,
                                    menus.TestMenu, menus.HelpMenu, menus.Menu};
    struct Window {
        const char* name;
        QWidget* window;
        QWidget* control; // a control placed by the window's layout table
        QPoint designed;  // its place below the menu bar
    };
    const Window windows[] = {
        {"launcher", &context->launcher(), context->launcher().krun, {405, 279}},
        {"main", &context->main(), context->main().userconfig()->parentWidget(), {711, 0}},
        {"midi", &context->midi(), context->midi().ui().GroupBox1, {5, 0}},
        {"gpo", &context->gpo(), context->gpo().configList(), {17, 15}},
        {"info", &context->info(), context->info().revbox, {16, 10}},
        {"configuration", &context->configw(), context->configw().findChild<QPushButton*>(), {}},
        {"guide", &context->guide(), context->guide().browser(), {}},
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(w.name);
        const auto bars = w.window->findChildren<QMenuBar*>(Qt::FindDirectChildrenOnly);
        ASSERT_EQ(bars.size(), 1);
        QList<QMenu*> shown;
        for (QAction* a : bars[0]->actions())
            shown << a->menu();
        EXPECT_EQ(shown, expected);
        w.window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.window));
        // The controls sit where the layout puts them, in the area below the bar.
        const QWidget* area = w.control;
        while (area->parentWidget() && area->parentWidget() != w.window)
            area = area->parentWidget();
        EXPECT_EQ(area->geometry().top(), bars[0]->geometry().bottom() + 1);
        if (!w.designed.isNull()) {
            EXPECT_EQ(w.control->mapTo(area, QPoint()), w.designed);
        }
        w.window->hide();
    }
    // The anchoring follows the area below the bar: a wider and taller GPO window moves its
    // right-hand buttons along and stretches its lists.
    gpow& gpo = context->gpo();
    gpo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&gpo));
    gpo.resize(gpo.width() + 160, gpo.height() + 59);
    QCoreApplication::processEvents();
    EXPECT_EQ(gpo.findChild<QWidget*>("kread")->geometry(), QRect(872, 15, 115, 22));
    EXPECT_EQ(gpo.findChild<QWidget*>("lb1")->geometry(), QRect(17, 254, 828, 234));
    gpo.hide();

    // Help -> Manuals is reached from the MIDI window too.
    EXPECT_TRUE(
        context->midi().findChild<QMenuBar*>()->actions().contains(menus.HelpMenu->menuAction()));
}
#endif

TEST_F(Panel, ViewMidiPortsBringsACoveredMidiWindowForward) {
    startWithInProcessUnit();
    QTest::mouseClick(context->launcher().krun, Qt::LeftButton);
    context->menus().ViewMidi->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&context->midi()));
    context->main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&context->main()));

    context->menus().ViewMidi->trigger();
    EXPECT_TRUE(context->midi().isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(&context->midi()));
}

TEST_F(Panel, ViewTestPlacesTheUnitInformationOverTheMainWindowAndKeepsItOnTop) {
    startWithInProcessUnit();
    QTest::mouseClick(context->launcher().krun, Qt::LeftButton);
    Main& main = context->main();
    main.move(120, 90);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    softwarew& info = context->info();
    context->menus().ViewFirmwareupdate->trigger();
    ASSERT_TRUE(info.isVisible());
    EXPECT_TRUE(info.isWindow());
    // A window kept above the main window by the window system, as a sheet is.
    ASSERT_NE(info.windowHandle(), nullptr);
    EXPECT_EQ(info.windowHandle()->transientParent(), main.windowHandle());
    // Centred over it, just below its title.
    const QRect frame = main.frameGeometry();
    EXPECT_LE(std::abs(info.frameGeometry().center().x() - frame.center().x()), 1);
    EXPECT_EQ(info.frameGeometry().top(), main.geometry().top());
    EXPECT_TRUE(frame.contains(info.frameGeometry().topLeft()));
    context->menus().ViewFirmwareupdate->trigger();
    EXPECT_FALSE(info.isVisible());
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
    EXPECT_EQ(context->unit().configItem(256), 5);
    // The panel still decodes what comes next.
    service.feed(0, {0xF0, 0x7E, 0x7F, 0x40, 0x04, 0x01, 0x00, 0x59, 0x24, 0x00, 0xF7});
    EXPECT_EQ_EVENTUALLY(context->main().kgenrst()->text(), QString("01:00:59:24"), 5000);
    EXPECT_EQ(dlg.messages.size(), 1);
}

// A unit that repeats a bad message must not bury the user under boxes: the first stays, the
// repeats that arrive while it is up are counted, and the monitor keeps a row for each.
TEST_F(Panel, RepeatsOfAMessageWhileItsBoxIsUpAreCountedNotPiledUp) {
    InProcessMidiService& service = startWithInProcessUnit();
    context->midi().setvisible(true);
    const std::vector<std::uint8_t> bad{0xF0, 0x7D, 0x7F, 0x09, 0xF7};
    auto rowsOfBad = [&] {
        const MonitorRows& rows = context->midi().ui().eListin->rows();
        int n = 0;
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows.text(i).find("F0 7D 7F 09 F7") != std::string::npos) ++n;
        return n;
    };
    bool repeated = false;
    dlg.whileShown = [&](const QString&) {
        if (repeated) return;
        repeated = true;
        for (int i = 0; i < 3000; ++i)
            service.feed(0, bad);
        // A reply past the configuration's end raises the failure report meanwhile.
        service.feed(
            0, {0xF0, 0x7E, 0x7F, 0x25, 0x09, 0x7C, 1, 2, 3, 4, 5, 6, 0x40, 7, 8, 0x00, 0xF7});
        (void)QTest::qWaitFor([&] { return rowsOfBad() == 3001; }, 10000);
    };
    service.feed(0, bad);
    EXPECT_EQ_EVENTUALLY(dlg.messages.size(), 3, 10000);
    EXPECT_EQ(dlg.messages,
              (QStringList{"Unrecognised midi data - 9",
                           "Unrecognised midi data - 9\n\n(This message came 3000 more times "
                           "while a message box was open.)",
                           "An OutOfBounds Exception error has occurred!"}));
    EXPECT_EQ(rowsOfBad(), 3001);

    // Once every box is closed, the next message gets its own box again.
    dlg.messages.clear();
    service.feed(0, bad);
    EXPECT_EQ_EVENTUALLY(dlg.messages, QStringList{"Unrecognised midi data - 9"}, 5000);
}

// An rx-9.ini edited on Windows still names the ports the panel reopens.
TEST_F(Panel, PreferencesWithWindowsLineEndsReopenTheRememberedPorts) {
    QFile ini(QDir(prefs.path()).filePath("rx-9.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("minport\r\nSecond:in\r\nmoutport\r\nSecond:out\r\n");
    ini.close();
    auto service = std::make_unique<InProcessMidiService>();
    InProcessMidiService* raw = service.get();
    raw->addSource({"First", "in", ""});
    raw->addSource({"Second", "in", ""});
    raw->addDestination({"First", "out", ""});
    raw->addDestination({"Second", "out", ""});
    context = std::make_unique<AppContext>(std::move(service), prefs.path(),
                                           QStringLiteral(RX9_DEFINITION_FILE));
    context->start();
    waitForLauncher();
    EXPECT_EQ(raw->connectedSource, std::optional<std::size_t>(1));
    EXPECT_EQ(raw->openDestinationIndex, std::optional<std::size_t>(1));
    EXPECT_EQ(context->midi().ui().midiin->currentText(), "Second:in");
}

TEST_F(Panel, SetToPcTimeWithoutAnOutputSaysSoAndTheProgramGoesOn) {
    auto service = std::make_unique<InProcessMidiService>();
    service->addSource({"RX-9", "USB MIDI", ""}); // no destination at all
    context = std::make_unique<AppContext>(std::move(service), prefs.path(),
                                           QStringLiteral(RX9_DEFINITION_FILE));
    context->start();
    waitForLauncher();
    ASSERT_FALSE(context->link().outputOpen());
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

// With nothing remembered a real port opens, the simulated unit only when there is none; while
// the simulated unit is open the main window's title and a notice beside the MIDI key say so.
TEST_F(Panel, TheSimulatedUnitIsOpenedOnlyWithoutARealPortAndTheMainWindowSaysSo) {
    const QString suffix = QString::fromUtf8(" \u2014 Simulated unit");
    for (const bool realPort : {true, false}) {
        SCOPED_TRACE(realPort ? "a real port" : "no real port");
        QTemporaryDir fresh;
        auto real = std::make_unique<InProcessMidiService>();
        if (realPort) {
            real->addSource({"RX-9", "USB MIDI", ""});
            real->addDestination({"RX-9", "USB MIDI", ""});
        }
        context = std::make_unique<AppContext>(
            std::make_unique<MidiServiceChain>(std::move(real),
                                               std::make_unique<SimulatedMidiService>()),
            fresh.path(), QStringLiteral(RX9_DEFINITION_FILE));
        context->start();
        waitForLauncher();
        Main& main = context->main();
        MidiLink& link = context->link();
        ASSERT_TRUE(link.inputOpen() && link.outputOpen());
        EXPECT_EQ(link.simulatedOpen(true), !realPort);
        EXPECT_EQ(link.simulatedOpen(false), !realPort);
        EXPECT_EQ(main.simulated(), !realPort);
        EXPECT_TRUE(main.windowTitle().startsWith("RX-9 "));
        EXPECT_EQ(main.windowTitle().endsWith(suffix), !realPort);
        EXPECT_EQ(main.simulatedNotice()->isVisibleTo(&main), !realPort);
        if (!realPort) continue;
        // The user picks the simulated unit for one side only: the window says so at once,
        // and no longer once the real port is back on that side.
        link.chooseRow(false, 2);
        EXPECT_TRUE(main.windowTitle().endsWith(suffix));
        EXPECT_TRUE(main.simulatedNotice()->isVisibleTo(&main));
        link.chooseRow(false, 1);
        EXPECT_FALSE(main.windowTitle().contains("Simulated"));
        EXPECT_FALSE(main.simulatedNotice()->isVisibleTo(&main));
        context.reset();
    }
}

// The main window shows the unit's generator-reset time from its first answer on, without
// "Rq GenRst" being pressed; the unit here holds one of its own.
TEST_F(Panel, TheGeneratorResetTimeIsTheUnitsFromItsFirstAnswer) {
    auto service = std::make_unique<SimulatedMidiService>();
    // F0 7E 7F 20 04 hh mm ss ff 00 F7: the unit's reset time becomes 00:59:30:12.
    service->unit().feed({0xF0, 0x7E, 0x7F, 0x20, 0x04, 0x00, 0x59, 0x30, 0x12, 0x00, 0xF7});
    context = std::make_unique<AppContext>(std::move(service), prefs.path(),
                                           QStringLiteral(RX9_DEFINITION_FILE));
    context->start();
    EXPECT_EQ(context->main().kgenrst()->text(), "Unknown");
    EXPECT_EQ_EVENTUALLY(context->main().kgenrst()->text(), QString("00:59:30:12"), 5000);
    EXPECT_EQ(context->main().genrst(), "00:59:30:12");
}

// Help -> Panel Guide shows docs/guide.md, built into the program, rendered in a window of the
// panel: its headings are headings, not Markdown marks, and it has the parts a user needs.
TEST_F(Panel, PanelGuideShowsTheGuideRenderedInAWindowOfThePanel) {
    startWithInProcessUnit();
    QFile source(QStringLiteral(RX9_GUIDE_FILE));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    EXPECT_EQ(GuideWindow::guideText(), QString::fromUtf8(source.readAll()));

    context->menus().HelpGuide->trigger();
    GuideWindow& guide = context->guide();
    EXPECT_TRUE(guide.isVisible());
    QStringList headings;
    for (QTextBlock b = guide.browser()->document()->begin(); b.isValid(); b = b.next())
        if (b.blockFormat().headingLevel() > 0) headings << b.text();
    for (const char* part : {"Getting started", "Connecting the unit", "The main window",
                             "The keypad", "The configuration editor", "The GPO editor",
                             "The unit information window", "The MIDI window", "The setup files",
                             "rx9ctl: the unit from the command line", "Troubleshooting"})
        EXPECT_TRUE(headings.contains(part)) << part;
    EXPECT_FALSE(guide.browser()->toPlainText().contains("## "));

    // Chosen again, the same window comes forward.
    guide.hide();
    context->menus().HelpGuide->trigger();
    EXPECT_EQ(&context->guide(), &guide);
    EXPECT_TRUE(guide.isVisible());
}

// Every menu command the guide names ("View → Midi Ports") is an item of that menu, so the guide
// cannot keep a caption that the menus no longer have.
TEST_F(Panel, EveryMenuCommandTheGuideNamesIsInTheMenus) {
    startWithInProcessUnit();
    MenuBar1& menus = context->menus();
    const QString text = context->guide().browser()->toPlainText().simplified();
    int named = 0;
    for (QMenu* menu : {menus.FileMenu, menus.ViewMenu, menus.RefreshMenu, menus.TestMenu,
                        menus.HelpMenu, menus.Menu}) {
        const QString head = QString(menu->title()).remove('&') + QString::fromUtf8(" → ");
        for (qsizetype at = text.indexOf(head); at >= 0; at = text.indexOf(head, at + 1)) {
            const QString rest = text.mid(at + head.size());
            bool found = false;
            for (QAction* item : menu->actions()) {
                const QString caption = QString(item->text()).remove('&');
                if (item->isSeparator() || !rest.startsWith(caption)) continue;
                found = rest.size() == caption.size() || !rest.at(caption.size()).isLetter();
                if (found) break;
            }
            EXPECT_TRUE(found) << (head + rest.left(30)).toStdString();
            ++named;
        }
    }
    EXPECT_GE(named, 10);
}

// What the unit reports reaches the windows through the unit model: the main window's front
// panel, generator-reset time and time code (the big display follows the time code only while
// the GPO editor shows), and the main window's position beside each reply in the MIDI window.
TEST_F(Panel, RepliesFromTheWireReachTheWindowsThroughTheUnitModel) {
    InProcessMidiService& service = startWithInProcessUnit();
    Main& main = context->main();
    midiio& midi = context->midi();
    midi.setvisible(true);
    // Front panel: lamps A5 and mode 83 travel with their high bits in the group bytes.
    service.feed(0, {0xF0, 0x7E, 0x7F, 0x2E, 0x0B, 0x25, 0x30, 0x31, 0x30, 0x32, 0x30, 0x33, 0x40,
                     0x30, 0x34, 0x20, 0x03, 0x01, 0xF7});
    EXPECT_EQ_EVENTUALLY(main.mpoz()->caption(), QString("01:02:03:04"), 2000);
    EXPECT_TRUE(main.displed(0)->lit());
    EXPECT_TRUE(main.stdled(3)->lit());
    EXPECT_EQ(main.userconfig()->currentIndex(), 2);
    EXPECT_EQ(main.rtcfit()->text(), "Fitted");
    EXPECT_EQ(main.disp()->text(), "3: LTC Position");

    service.feed(0, {0xF0, 0x7E, 0x7F, 0x40, 0x04, 0x01, 0x02, 0x03, 0x04, 0x00, 0xF7});
    EXPECT_EQ_EVENTUALLY(main.kgenrst()->text(), QString("01:02:03:04"), 2000);
    EXPECT_EQ(midi.ui().eListin->rows().text(0),
              "parsesysx: F0 7E 7F 40 04 01 02 03 04 00 F7 GenRst TC 01:02:03:04");

    // A full frame at 30 drop-frame: the MTC display and the standard follow, the big display
    // keeps the unit's own text while the GPO editor is hidden.
    service.feed(0, {0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x4A, 0x14, 0x1E, 0x0C, 0xF7});
    EXPECT_EQ_EVENTUALLY(main.mtcdisp()->caption(), QString("10:20:30:12"), 2000);
    EXPECT_EQ(main.mtcstd()->text(), "SMPTE Drop");
    EXPECT_EQ(main.mpoz()->caption(), "01:02:03:04");

    // With the GPO editor shown both follow, from quarter frames and from full frames.
    context->showGpo();
    const int pieces[8] = {0x0C, 0x11, 0x24, 0x31, 0x4A, 0x50, 0x61, 0x76}; // 01:10:20:28, 30 fps
    for (int p : pieces)
        service.feed(0, {0xF1, static_cast<std::uint8_t>(p)});
    EXPECT_EQ_EVENTUALLY(main.mtcdisp()->caption(), QString("01:10:20:28"), 2000);
    EXPECT_EQ(main.mpoz()->caption(), "01:10:20:28");
    EXPECT_EQ(main.mtcstd()->text(), "SMPTE Non Drop");
    service.feed(0, {0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x17, 0x3B, 0x3B, 0x17, 0xF7}); // 24 fps
    EXPECT_EQ_EVENTUALLY(main.mpoz()->caption(), QString("23:59:59:23"), 2000);
    EXPECT_EQ(main.mtcdisp()->caption(), "23:59:59:23");
    EXPECT_EQ(main.mtcstd()->text(), "Film 24");
}

// A connection the MIDI service refuses shows as not open, is said, leaves its line in the
// monitor and is not remembered in rx-9.ini; accepted later, it is.
TEST_F(Panel, ARefusedConnectShowsClosedAndIsNotSaved) {
    auto service = std::make_unique<InProcessMidiService>();
    InProcessMidiService* raw = service.get();
    raw->addSource({"RX-9", "USB MIDI", ""});
    raw->addDestination({"RX-9", "USB MIDI", ""});
    raw->openDestinationCode = 1;
    context = std::make_unique<AppContext>(std::move(service), prefs.path(),
                                           QStringLiteral(RX9_DEFINITION_FILE));
    context->start();
    waitForLauncher();
    const QString ini = QDir(prefs.path()).filePath("rx-9.ini");
    const auto saved = [&] {
        QFile f(ini);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    EXPECT_EQ(context->link().state(false), MidiLink::PortState::Closed);
    EXPECT_TRUE(context->link().inputOpen());
    EXPECT_FALSE(context->midi().ui().moutopen->lit());
    EXPECT_EQ(context->main().showmidi()->caption(), "Midi Not Enabled");
    EXPECT_EQ(dlg.messages, QStringList{"1: Output In Use"});
    EXPECT_EQ(context->midi().ui().eListout->rows().text(0), "outport.connectSource 1");
    EXPECT_TRUE(saved().contains("minport"));
    EXPECT_FALSE(saved().contains("moutport"));

    raw->openDestinationCode = 0;
    context->midi().moutopen_action();
    EXPECT_TRUE(context->link().outputOpen());
    EXPECT_EQ(context->main().showmidi()->caption(), "Midi Enabled");
    EXPECT_TRUE(saved().contains("moutport\nRX-9:USB MIDI"));
}

int main(int argc, char** argv) {
    App app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
