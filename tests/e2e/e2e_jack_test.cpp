// The whole panel on its RtMidi transport against rx9sim, both on the private JACK server: the
// panel opens the simulator's ports from its saved preferences, and everything checked here is
// what the simulated unit sent back over the wire.
#include "e2echecks.h"
#include "jackserver.h"
#include "simprocess.h"

#include "configedit/configw.h"
#include "controls/qvkey.h"
#include "controls/qvled.h"
#include "controls/qvmenu.h"
#include "controls/qvpoz.h"
#include "gpo/gpow.h"
#include "midi/midilink.h"
#include "midi/rtmidiservice.h"
#include "midiwindow/midiio.h"
#include "midiwindow/monitorlist.h"
#include "panel/mainwindow.h"
#include "setup/setupcommands.h"
#include "unit/unitmodel.h"
#include "unitinfo/softwarew.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

[[maybe_unused]] const auto* jackEnvironment =
    ::testing::AddGlobalTestEnvironment(new jacktest::Server);

bool matches(const QString& text, const char* pattern) {
    return QRegularExpression(QString::fromLatin1(pattern)).match(text).hasMatch();
}

class JackPanel : public ::testing::Test {
protected:
    void SetUp() override {
        sim = std::make_unique<SimProcess>();
        ASSERT_TRUE(sim->problem().isEmpty()) << sim->problem().toStdString();
        session = std::make_unique<PanelSession>(
            std::make_unique<RtMidiService>(std::vector<RtMidi::Api>{RtMidi::UNIX_JACK}),
            SimProcess::sourceDisplayName(), SimProcess::destinationDisplayName());
        session->run();
        // The first front-panel reply of the display poll: both directions are live.
        ASSERT_EVENTUALLY_EQ(session->disp(), QStringLiteral("4: Generator"));
    }
    void TearDown() override {
        if (HasFailure()) report();
        session.reset();
        sim.reset();
    }

    // What a failure needs explained: the simulator's words, the panel's ports and what it
    // logged, and the server's connections.
    void report() {
        if (sim) std::cerr << "rx9sim said:\n" << sim->output().toStdString();
        if (session) {
            midiio& midi = session->ctx().midi();
            std::cerr << "panel input \"" << midi.ui().midiin->currentText().toStdString()
                      << "\" open " << midi.link().inputOpen() << ", output \""
                      << midi.ui().MidiOut->currentText().toStdString() << "\" open "
                      << midi.link().outputOpen() << "\n";
            const MonitorList& out = *midi.ui().eListout;
            for (std::size_t i = 0; i < out.rowCount() && i < 20; ++i)
                std::cerr << "  sent: " << out.rows().text(i) << "\n";
        }
        QProcess lsp;
        lsp.start(QStringLiteral("jack_lsp"), {QStringLiteral("-c"), QStringLiteral("-s"),
                                               QString::fromStdString(jacktest::serverName())});
        lsp.waitForFinished(5000);
        std::cerr << "JACK ports and connections:\n" << lsp.readAll().toStdString();
    }

    Main& main() { return session->main(); }
    void requestDisplay() { session->requestDisplay(); }

    std::unique_ptr<SimProcess> sim;
    std::unique_ptr<PanelSession> session;
};

TEST_F(JackPanel, ThePollFillsTheMainWindow) {
    EXPECT_TRUE(main().isVisible());
    EXPECT_EQ(main().showmidi()->caption(), "Midi Enabled");

    // The display text is the generator position, and the next polls show it moving on.
    const QString first = session->mpoz();
    EXPECT_TRUE(matches(first, "^01:00:\\d\\d:\\d\\d$")) << first.toStdString();
    ASSERT_EVENTUALLY(session->mpoz() != first);

    // The SELECTED display lamp and the 25 standard lamp.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(main().displed(i)->lit(), i == 3) << "display lamp " << i;
        EXPECT_EQ(main().stdled(i)->lit(), i == 2) << "standard lamp " << i;
    }

    // The status group from the poll's configuration replies and the front-panel RTC bit.
    // Items 0-7 and 8-15 come in replies to separate polls.
    ASSERT_EVENTUALLY_EQ(main().reference()->text(), QStringLiteral("Crystal"));
    EXPECT_EQ(main().sourcelable()->text(), "Virt Mcn");
    ASSERT_EVENTUALLY_EQ(main().Selected()->text(), QStringLiteral("Generator"));
    EXPECT_EQ(main().rtcfit()->text(), "Fitted");
    EXPECT_EQ(main().userconfig()->currentIndex(), 0);

    // The running generator's time code.
    ASSERT_EVENTUALLY(matches(session->mtcdisp(), "^01:00:\\d\\d:\\d\\d$"));
    EXPECT_TRUE(session->dialogsSeen.messages.isEmpty())
        << session->dialogsSeen.messages.join('|').toStdString();
}

TEST_F(JackPanel, KeysLocateGeneratorResetUserConfigurationAndClockReachTheUnit) {
    const auto show = [this] { requestDisplay(); };

    // Up and down step the display mode.
    session->pressKey(PanelSession::Up);
    ASSERT_EVENTUALLY_EQ(session->disp(), QStringLiteral("5: LTC User"), show);
    ASSERT_EVENTUALLY_EQ(session->mpoz(), QStringLiteral("00000000"), show);
    session->pressKey(PanelSession::Down);
    ASSERT_EVENTUALLY_EQ(session->disp(), QStringLiteral("4: Generator"), show);

    // In the generator mode right stops the generator and left resets it.
    session->pressKey(PanelSession::Right);
    session->pressKey(PanelSession::Left);
    ASSERT_EVENTUALLY_EQ(session->mpoz(), QStringLiteral("01:00:00:00"), show);
    QTest::qWait(400); // a running generator would be ten frames on by now
    main().mpoz()->setcaption(QString());
    ASSERT_EVENTUALLY(!session->mpoz().isEmpty(), show);
    EXPECT_EQ(session->mpoz(), "01:00:00:00") << "the generator did not stop";

    // A new generator reset time: the reset goes there, and the unit reports it back.
    session->setGeneratorReset(QStringLiteral("02:03:04:05"));
    EXPECT_EQ(main().kgenrst()->text(), "02:03:04:05");
    session->pressKey(PanelSession::Left);
    ASSERT_EVENTUALLY_EQ(session->mpoz(), QStringLiteral("02:03:04:05"), show);
    main().kgenrst()->setText(QString());
    session->requestGenReset();
    ASSERT_EVENTUALLY_EQ(main().kgenrst()->text(), QStringLiteral("02:03:04:05"));

    // Locate: the unit jumps there and sends a full frame; an MMC read reports the position,
    // its hour carrying the 25-frame rate bits.
    session->locateTo(QStringLiteral("03:00:00:00"));
    EXPECT_EQ(main().lastlocate(), "03:00:00:00");
    ASSERT_EVENTUALLY_EQ(session->mtcdisp(), QStringLiteral("03:00:00:00"));
    ASSERT_EVENTUALLY_EQ(session->mpoz(), QStringLiteral("03:00:00:00"), show);
    session->ctx().midi().setvisible(true);
    session->readPosition();
    ASSERT_EVENTUALLY(session->monitorIn().join('\n').contains(
        QStringLiteral("F0 7F 7F 07 01 23 00 00 00 00 F7  Midi Tally")));
    session->ctx().midi().setvisible(false);

    // Right starts the generator again: time code flows from the locate point.
    session->pressKey(PanelSession::Right);
    ASSERT_EVENTUALLY(matches(session->mtcdisp(), "^03:00:0\\d:\\d\\d$") &&
                      session->mtcdisp() != QStringLiteral("03:00:00:00"));

    // The third user configuration, shown by the unit's Config mode four modes up.
    session->selectUserConfig(2);
    for (int i = 0; i < 4; ++i)
        session->pressKey(PanelSession::Up);
    ASSERT_EVENTUALLY_EQ(session->disp(), QStringLiteral("8: Config"), show);
    ASSERT_EVENTUALLY_EQ(session->mpoz(), QStringLiteral("Config 3"), show);
    EXPECT_EQ(main().userconfig()->currentIndex(), 2);

    // The clock: a set date and time shows in the RTC mode; "Set RTC" in the unit information
    // window sets it back to the computer's.
    session->pressKey(PanelSession::Down);
    session->pressKey(PanelSession::Down);
    ASSERT_EVENTUALLY_EQ(session->disp(), QStringLiteral("6: RTC"), show);
    session->ctx().unit().setClock(QDateTime(QDate(2031, 7, 14), QTime(12, 34, 56)));
    ASSERT_EVENTUALLY(matches(session->mpoz(), "^12-3[45]-\\d\\d$"), show);
    session->pressKey(PanelSession::Right); // the date page
    ASSERT_EVENTUALLY_EQ(session->mpoz(), QStringLiteral("14-07-31"), show);
    const auto today = [] { return QDate::currentDate().toString(QStringLiteral("dd-MM-yy")); };
    const QString dayBefore = today(); // the date may turn meanwhile
    session->ctx().info().ksetrtc->click();
    ASSERT_EVENTUALLY(session->mpoz() == dayBefore || session->mpoz() == today(), show);
    EXPECT_TRUE(session->dialogsSeen.messages.isEmpty())
        << session->dialogsSeen.messages.join('|').toStdString();
}

// Frames since midnight at 25 frames per second.
int frames25(const QString& tc) {
    const QStringList f = tc.split(u':');
    return ((f[0].toInt() * 60 + f[1].toInt()) * 60 + f[2].toInt()) * 25 + f[3].toInt();
}

TEST_F(JackPanel, TenSecondsOfTimeCodeArriveWithoutErrors) {
    midiio& midi = session->ctx().midi();
    const UnitModel& unit = session->ctx().unit();
    // Errors of the very first position (a cycle joined half-way) are allowed.
    ASSERT_EVENTUALLY(matches(session->mtcdisp(), "^01:00:\\d\\d:\\d\\d$"));

    // Quarter frames can only be lost on the way in a cycle the server overran (an xrun, which
    // a loaded machine produces now and then). A window with errors and xruns says nothing
    // about the panel and is run again, up to three times; errors without an xrun fail at once.
    for (int window = 1; window <= 3; ++window) {
        jacktest::XrunWatch watch;
        ASSERT_TRUE(watch.watching());
        const auto pointErrors = unit.sequenceErrors(), frameErrors = unit.frameErrors(),
                   secondErrors = unit.secondErrors();
        // Each complete position leaves a row while "MTC Disp" is checked.
        midi.ui().eListin->clear();
        midi.ui().mtccapture->setChecked(true);
        QTest::qWait(10000);
        midi.ui().mtccapture->setChecked(false);
        QStringList positions; // oldest first
        for (const QString& row : session->monitorIn())
            if (row.startsWith(QStringLiteral("MTCpoz: "))) positions.prepend(row.mid(8));
        qsizetype steps = 0; // positions two frames after the one before
        for (qsizetype i = 1; i < positions.size(); ++i)
            if (frames25(positions[i]) - frames25(positions[i - 1]) == 2) ++steps;
        const bool clean = unit.sequenceErrors() == pointErrors &&
                           unit.frameErrors() == frameErrors &&
                           unit.secondErrors() == secondErrors && steps == positions.size() - 1;
        std::cout << "window " << window << ": " << positions.size() << " positions ("
                  << positions.size() * 8 << " quarter frames), " << watch.xruns()
                  << " server xruns, " << (clean ? "no errors" : "errors") << "\n";
        if (!clean && watch.xruns() > 0 && window < 3) continue;

        EXPECT_EQ(unit.sequenceErrors(), pointErrors);
        EXPECT_EQ(unit.frameErrors(), frameErrors);
        EXPECT_EQ(unit.secondErrors(), secondErrors);
        // Positions two frames apart, in order; ten seconds at 25 frames per second are 125.
        for (qsizetype i = 1; i < positions.size(); ++i)
            ASSERT_EQ(frames25(positions[i]) - frames25(positions[i - 1]), 2)
                << positions[i - 1].toStdString() << " then " << positions[i].toStdString();
        EXPECT_GE(positions.size(), 100);
        return;
    }
}

TEST_F(JackPanel, TheUnitInformationWindowShowsTheRevisions) {
    softwarew& info = session->ctx().info();
    session->ctx().menus().ViewFirmwareupdate->trigger(); // View -> Test
    EXPECT_TRUE(info.isVisible());
    EXPECT_TRUE(session->ctx().link().fupdate) << "the display poll goes on";
    ASSERT_EVENTUALLY_EQ(info.corerev->text(), QStringLiteral("Core 02.10 Build 00.2A HW 01.00"));
    EXPECT_EQ(info.mainrev->text(), "Main 01.05 Build 00.13");

    session->ctx().menus().ViewFirmwareupdate->trigger();
    EXPECT_FALSE(info.isVisible());
    EXPECT_FALSE(session->ctx().link().fupdate);
}

TEST_F(JackPanel, AValuePickedInTheEditorChangesTheUnitAndComesBack) {
    session->ctx().menus().ViewConfiguration->trigger();
    Configw& editor = session->ctx().configw();
    EXPECT_TRUE(editor.isVisible());
    ASSERT_NE(session->configMenu(QStringLiteral("Frame Rate")), nullptr);
    // The unit's 25 frames per second, from its configuration reply.
    ASSERT_EVENTUALLY_EQ(session->configMenu(QStringLiteral("Frame Rate"))->itemindex(), 1);

    const auto acks = session->ctx().unit().acknowledgements();
    ASSERT_TRUE(session->pickConfig(QStringLiteral("Frame Rate"), 0)); // "Film 24"
    // The unit acknowledges the item and its store, and runs at 24 frames per second: its
    // time code and its standard lamps say so.
    ASSERT_EVENTUALLY(session->ctx().unit().acknowledgements() >= acks + 2);
    ASSERT_EVENTUALLY_EQ(main().mtcstd()->text(), QStringLiteral("Film 24"));
    ASSERT_EVENTUALLY(main().stdled(3)->lit() && !main().stdled(2)->lit());

    // Forget the value here: a reply that says 3, looped back inside the panel, stands in for
    // it; the unit's next configuration reply brings its own value back.
    QCheckBox* loopback = session->ctx().midi().ui().miditest;
    loopback->setChecked(true);
    session->ctx().unit().sendMessage(
        ByteBuffer{0xF0, 0x7E, 0x7F, 0x25, 0x02, 0x02, 0x03, 0x00, 0xF7});
    loopback->setChecked(false);
    ASSERT_EQ(session->ctx().unit().configItem(2), 3);
    ASSERT_EQ(session->configMenu(QStringLiteral("Frame Rate"))->itemindex(), 3);
    ASSERT_EVENTUALLY_EQ(session->ctx().unit().configItem(2), std::uint8_t{0});
    ASSERT_EVENTUALLY_EQ(session->configMenu(QStringLiteral("Frame Rate"))->itemindex(), 0);
    EXPECT_TRUE(session->dialogsSeen.messages.isEmpty())
        << session->dialogsSeen.messages.join('|').toStdString();
}

TEST_F(JackPanel, UnitSetupSavedEditedByHandLoadedAndComparedOverTheWire) {
    DialogAnswers& answers = session->dialogsSeen;
    QSignalSpy ended(&session->ctx().setupCommands(), &SetupCommands::commandEnded);
    const QString path = QDir(session->folder()).filePath(QStringLiteral("show.rx9setup"));

    answers.saveAnswer = path;
    session->ctx().menus().FileSaveSetup->trigger();
    ASSERT_EVENTUALLY(ended.count() == 1);
    ASSERT_EQ(answers.messages,
              QStringList{"Saved 72 items of the unit's setup to show.rx9setup."});

    // The unit runs at 25 frames per second; the file, edited by hand, says 24.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    EXPECT_TRUE(
        text.contains("revision: Core 02.10 Build 00.2A HW 01.00 / Main 01.05 Build 00.13"));
    const QString rateLine = QStringLiteral("  2 = 1    # Frame Rate: PAL 25\n");
    ASSERT_TRUE(text.contains(rateLine)) << text.toStdString();
    text.replace(rateLine, QStringLiteral("  2 = 0\n"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
    file.close();

    answers.messages.clear();
    answers.openAnswer = path;
    answers.tableAnswer = true;
    session->ctx().menus().FileLoadSetup->trigger();
    ASSERT_EVENTUALLY(ended.count() == 2);
    ASSERT_EQ(answers.tables.size(), 1);
    EXPECT_EQ(answers.tables[0], (QList<QStringList>{{"2", "Frame Rate", "PAL 25", "Film 24"}}));
    EXPECT_EQ(answers.messages,
              QStringList{"Sent 1 changed item; the unit now holds every item of show.rx9setup."});
    ASSERT_EVENTUALLY_EQ(main().mtcstd()->text(), QStringLiteral("Film 24"));

    // The configuration window's own command: nothing differs any more.
    answers.messages.clear();
    session->ctx().configw().compareSetupAction()->trigger();
    ASSERT_EVENTUALLY(ended.count() == 3);
    EXPECT_EQ(answers.tables.size(), 1);
    EXPECT_EQ(answers.messages, QStringList{"The unit matches show.rx9setup: no item differs."});
}

// Outputs 1 and 2 latch; locate point 02:00:00:10; two events: both on at 02:00:01:00, then
// only output 2 at 02:00:03:00.
const char* const gpoFile = "Pulse/Latch\tCheck for Latch\tX\tX\t \t \t \t \t \n"
                            "Clear On Stop\tCheck to disable\t \t \t \t \t \t \t \n"
                            "GPI Mask\tCheck to disable\t \t \t \t \t \t \t \n"
                            "02:00:00:10\n"
                            "Lights\tSmoke\tPyro\tCue\tClick\tSix\tSeven\n"
                            "02:00:01:00\tboth on\tX\tX\t \t \t \t \t \n"
                            "02:00:03:00\tsmoke only\t \tX\t \t \t \t \t \n";

TEST_F(JackPanel, GpoWriteStoresTheSetupAndTheUnitsOutputsFollowItsGenerator) {
    QFile file(QDir(session->folder()).filePath(QStringLiteral("show.qvt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(gpoFile);
    file.close();
    session->dialogsSeen.openAnswer = file.fileName();

    QTest::mouseClick(main().kgpio(), Qt::LeftButton);
    gpow& gpo = session->ctx().gpo();
    ASSERT_TRUE(gpo.isVisible());
    session->ctx().midi().setvisible(true);
    QTest::mouseClick(gpo.findChild<QPushButton*>(QStringLiteral("kread")), Qt::LeftButton);
    ASSERT_EQ(gpo.eventList()->rowCount(), 2);

    QTest::mouseClick(gpo.findChild<QPushButton*>(QStringLiteral("putrx9")), Qt::LeftButton);
    // Only the unit's configuration report can set the caption again.
    gpo.setGototcCaption("");
    ASSERT_EVENTUALLY_EQ(gpo.gototcCaption(), QStringLiteral("02:00:00:10"));
    const auto received = [&] { return session->monitorIn().join('\n'); };
    ASSERT_EVENTUALLY(received().contains(
        QStringLiteral("F0 7D 7F 03 03 00 00 02 30 32 30 30 30 30 31 30 F7  GPO Config")));
    ASSERT_EVENTUALLY(received().contains(QStringLiteral(
                          "F0 7D 7F 04 00 30 32 30 30 30 31 30 30 03 F7  GPO Data")) &&
                      received().contains(QStringLiteral(
                          "F0 7D 7F 04 01 30 32 30 30 30 33 30 30 02 F7  GPO Data")));

    // Locate before the events; the running generator passes them.
    session->keypadTyper.queue << QStringLiteral("02:00:00:00");
    QTest::mouseClick(gpo.findChild<QPushButton*>(QStringLiteral("gototc")), Qt::LeftButton);
    ASSERT_EQ(gpo.gototcCaption(), "02:00:00:00");
    qvlistbox1& outputs = *gpo.namesList();
    ASSERT_EVENTUALLY_EQ(session->ctx().unit().outputs(), std::uint8_t{0x03});
    EXPECT_TRUE(outputs.filled(0, 0) && outputs.filled(0, 1));
    ASSERT_EVENTUALLY_EQ(session->ctx().unit().outputs(), std::uint8_t{0x02});
    EXPECT_FALSE(outputs.filled(0, 0));
    EXPECT_TRUE(outputs.filled(0, 1));

    // A click on an output's cell switches it; "Clear GPO" switches all off.
    const QRect cell = outputs.visualItemRect(outputs.item(0, 4));
    QTest::mouseClick(outputs.viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EVENTUALLY_EQ(session->ctx().unit().outputs(), std::uint8_t{0x12});
    EXPECT_TRUE(outputs.filled(0, 4));
    QTest::mouseClick(gpo.findChild<QPushButton*>(QStringLiteral("kcleargpo")), Qt::LeftButton);
    ASSERT_EVENTUALLY_EQ(session->ctx().unit().outputs(), std::uint8_t{0x00});
    EXPECT_TRUE(session->dialogsSeen.messages.isEmpty())
        << session->dialogsSeen.messages.join('|').toStdString();
}

} // namespace
