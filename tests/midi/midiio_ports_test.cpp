// The port layer and the receive path of the MIDI window, on the in-memory service.
#include "midifixture.h"

#include "controls/qvkey.h"
#include "midiwindow/monitorlist.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace {

class MidiPorts : public ::testing::Test {
protected:
    void SetUp() override {
        testApp();
        rig = std::make_unique<LinkedWindow>(prefs, &host);
        svc = rig->svc;
        w = rig->window.get();
        rig->link->setProtocol(&proto);
    }
    const MidiioUi& ui() const { return w->ui(); }
    QStringList items(QComboBox* c) const {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }

    DialogRecorder dlg;
    PrefsRecorder prefs;
    HostRecorder host;
    ProtocolRecorder proto;
    InProcessMidiService* svc = nullptr;
    std::unique_ptr<LinkedWindow> rig;
    midiio* w = nullptr;
};

const ByteBuffer revisionRequest{0xF0, 0x7E, 0x7F, 0x11, 0x00, 0xF7};

TEST_F(MidiPorts, SavedInputOnSecondOfThreeSourcesIsSelectedAndConnected) {
    svc->addSource({"M", "Port 1", ""});
    svc->addSource({"M", "Port 2", "Synth"});
    svc->addSource({"", "Port 3", ""});
    prefs.values["minport"] = "m:port 2:SYNTH"; // letter case does not matter

    w->link().Refreshmidi();

    EXPECT_EQ(items(ui().midiin), (QStringList{"Select", "M:Port 1", "M:Port 2:Synth", ":Port 3"}));
    EXPECT_EQ(ui().midiin->currentIndex(), 2);
    EXPECT_EQ(svc->connectedSource, 1u);
    EXPECT_TRUE(w->link().inputOpen());
    EXPECT_EQ(rowsOf(*ui().eListin), std::vector<std::string>{"inport.connectSource 0"});
    EXPECT_EQ(prefs.values["minport"], "M:Port 2:Synth");
    EXPECT_EQ(svc->clientName, "CoreMIDI");

    // A connect code other than 0 is a connection the service refused: the row shows it, the
    // key stays dark, the user is told, and the remembered port stays the one that opened.
    svc->connectCode = 5;
    w->link().Refreshmidi();
    EXPECT_FALSE(w->link().inputOpen());
    EXPECT_FALSE(ui().minopen->lit());
    EXPECT_EQ(w->link().state(true), MidiLink::PortState::Closed);
    EXPECT_EQ(rowsOf(*ui().eListin).front(), "inport.connectSource 5");
    EXPECT_EQ(dlg.messages, QStringList{"5: Input unknown"});
    EXPECT_EQ(prefs.values["minport"], "M:Port 2:Synth");
    // Pressing the key tries again; accepted now, the port opens and the key lights.
    svc->connectCode = 0;
    w->minopen_action();
    EXPECT_TRUE(w->link().inputOpen());
    EXPECT_TRUE(ui().minopen->lit());
}

// A remembered port that is not there is waited for, not replaced by another one.
TEST_F(MidiPorts, VanishedRememberedOutputIsAwaitedAndKeptInThePreferences) {
    svc->addDestination({"A", "out", ""});
    svc->addDestination({"B", "out", ""});
    prefs.values["moutport"] = "Gone:out";
    w->link().Refreshmidi();
    EXPECT_EQ(ui().MidiOut->currentIndex(), 0);
    EXPECT_FALSE(svc->openDestinationIndex);
    EXPECT_FALSE(w->link().outputOpen());
    EXPECT_EQ(w->link().state(false), MidiLink::PortState::Lost);
    EXPECT_EQ(prefs.values["moutport"], "Gone:out");
    EXPECT_EQ(rowsOf(*ui().eListout).front(), "outport: waiting for Gone:out");
    w->link().reportMidiok();
    EXPECT_EQ(host.lost, 1);
}

// The simulated unit (the service's marked endpoint) is never chosen over a real port.
TEST_F(MidiPorts, WithNothingRememberedTheFirstRealPortIsChosenBeforeTheSimulatedUnit) {
    svc->addDestination({"Sim", "Sim", "", true});
    svc->addDestination({"A", "out", ""});
    svc->addSource({"A", "in", ""});
    w->link().Refreshmidi();
    EXPECT_EQ(ui().MidiOut->currentText(), "A:out");
    EXPECT_EQ(svc->openDestinationIndex, 1u);
    EXPECT_EQ(prefs.values["moutport"], "A:out");
    EXPECT_EQ(ui().midiin->currentText(), "A:in");
    EXPECT_TRUE(w->link().inputOpen());
}

TEST_F(MidiPorts, LaterOfTwoMatchingDestinationsWins) {
    svc->addDestination({"X", "out", ""});
    svc->addDestination({"A", "out", ""});
    svc->addDestination({"X", "out", ""});
    prefs.values["moutport"] = "X:out";
    w->link().Refreshmidi();
    EXPECT_EQ(ui().MidiOut->currentIndex(), 3);
    EXPECT_EQ(svc->openDestinationIndex, 2u);
}

TEST_F(MidiPorts, NoDestinationLeavesSelectAndSendsNothingSilently) {
    svc->addSource({"M", "in", ""});
    w->link().Refreshmidi();
    EXPECT_EQ(items(ui().MidiOut), QStringList{"Select"});
    EXPECT_FALSE(w->link().outputOpen());
    EXPECT_TRUE(w->link().inputOpen());
    EXPECT_FALSE(prefs.values.contains("moutport"));
    w->link().outlong(revisionRequest);
    EXPECT_TRUE(dlg.messages.isEmpty());
    EXPECT_EQ(host.midiok, std::vector<bool>{false});

    // Clicking the dark key with "Select" chosen asks for a device.
    w->moutopen_action();
    EXPECT_EQ(dlg.messages, QStringList{"Please select an output device."});
    EXPECT_FALSE(w->link().outputOpen());
}

TEST_F(MidiPorts, BothKeysOpenReportMidiOkAndSendReachesTheDestination) {
    svc->addSource({"M", "in", ""});
    svc->addDestination({"M", "out", ""});
    w->link().Refreshmidi();
    w->link().outlong(revisionRequest);
    EXPECT_EQ(host.midiok, std::vector<bool>{true});
    ASSERT_EQ(svc->destination(0).received.size(), 1u);
    EXPECT_EQ(svc->destination(0).received[0], revisionRequest.vec());
    // The window is hidden: no output row for the message.
    EXPECT_EQ(rowsOf(*ui().eListout), std::vector<std::string>{"outport.connectSource 0"});
}

TEST_F(MidiPorts, ClosedOutputSendsNothingAndReopensTheSameRow) {
    svc->addDestination({"A", "out", ""});
    svc->addDestination({"B", "out", ""});
    prefs.values["moutport"] = "B:out";
    w->link().Refreshmidi();
    const int writes = prefs.writes;

    w->moutopen_action();
    EXPECT_FALSE(w->link().outputOpen());
    w->link().outlong(revisionRequest);
    EXPECT_TRUE(svc->destination(1).received.empty());
    EXPECT_TRUE(dlg.messages.isEmpty());

    w->moutopen_action();
    EXPECT_TRUE(w->link().outputOpen());
    EXPECT_EQ(svc->openDestinationIndex, 1u);
    EXPECT_EQ(prefs.writes, writes + 1);
    EXPECT_EQ(prefs.values["moutport"], "B:out");
    w->link().outlong(revisionRequest);
    EXPECT_EQ(svc->destination(1).received.size(), 1u);
    EXPECT_EQ(host.midiok.back(), false); // the input is not open
}

// Choosing another row on an open side switches to it at once and remembers it; the key always
// tells whether the row shown is open. Both sides behave alike.
TEST_F(MidiPorts, ChoosingAnotherRowOnAnOpenSideSwitchesToItAtOnce) {
    svc->addSource({"A", "in", ""});
    svc->addSource({"B", "in", ""});
    svc->addDestination({"A", "out", ""});
    svc->addDestination({"B", "out", ""});
    prefs.values["minport"] = "A:in";
    prefs.values["moutport"] = "A:out";
    w->link().Refreshmidi();
    ASSERT_TRUE(w->link().inputOpen() && w->link().outputOpen());

    for (bool input : {true, false}) {
        SCOPED_TRACE(input ? "input" : "output");
        QComboBox* list = input ? ui().midiin : ui().MidiOut;
        qvkey* key = input ? ui().minopen : ui().moutopen;
        const QString prefKey = input ? "minport" : "moutport";
        const QString second = input ? "B:in" : "B:out";
        MonitorList& rows = input ? *ui().eListin : *ui().eListout;
        // Which endpoint the side has open in the service, if any.
        auto inUse = [&]() -> std::optional<std::size_t> {
            return input ? svc->connectedSource : svc->openDestinationIndex;
        };

        list->setCurrentIndex(2);
        EXPECT_EQ(inUse(), 1u);
        EXPECT_TRUE(key->lit());
        EXPECT_EQ(prefs.values[prefKey], second);
        EXPECT_EQ(rowsOf(rows).front(),
                  std::string(input ? "inport" : "outport") + ".connectSource 0");
        EXPECT_EQ(host.midiok.back(), true);

        // "Select" is no port: the side closes, and the remembered name stays.
        list->setCurrentIndex(0);
        EXPECT_FALSE(inUse());
        EXPECT_FALSE(key->lit());
        EXPECT_EQ(w->link().state(input), MidiLink::PortState::Closed);
        EXPECT_EQ(prefs.values[prefKey], second);
        EXPECT_EQ(host.midiok.back(), false);

        // On a closed side a choice only selects; the key opens it.
        const int writes = prefs.writes;
        list->setCurrentIndex(1);
        EXPECT_FALSE(inUse());
        EXPECT_FALSE(key->lit());
        EXPECT_EQ(prefs.writes, writes);
        QTest::mouseClick(key, Qt::LeftButton);
        EXPECT_EQ(inUse(), 0u);
        EXPECT_TRUE(key->lit());
        EXPECT_EQ(prefs.values[prefKey], input ? "A:in" : "A:out");
    }

    // The data and the messages follow the switch: the port let go hears and gets nothing.
    ui().midiin->setCurrentIndex(2);
    ui().MidiOut->setCurrentIndex(2);
    EXPECT_FALSE(svc->feed(0, bytes({0xF8})));
    EXPECT_TRUE(svc->feed(1, bytes({0xF8})));
    w->link().outlong(revisionRequest);
    EXPECT_TRUE(svc->destination(0).received.empty());
    EXPECT_EQ(svc->destination(1).received.size(), 1u);
    EXPECT_TRUE(dlg.messages.isEmpty());
}

TEST_F(MidiPorts, ClosingTheInputStopsItsData) {
    svc->addSource({"M", "in", ""});
    w->link().Refreshmidi();
    QTest::mouseClick(ui().minopen, Qt::LeftButton);
    EXPECT_FALSE(w->link().inputOpen());
    EXPECT_FALSE(svc->feed(0, bytes({0xF8})));
    QTest::mouseClick(ui().minopen, Qt::LeftButton);
    EXPECT_TRUE(w->link().inputOpen());
    EXPECT_TRUE(svc->feed(0, bytes({0xF8})));
}

TEST_F(MidiPorts, LoopbackFeedsTheParserInsteadOfSending) {
    svc->addDestination({"M", "out", ""});
    w->link().Refreshmidi();
    w->setvisible(true);
    const_cast<QCheckBox*>(ui().miditest)->setChecked(true);
    w->link().outlong(revisionRequest);
    EXPECT_TRUE(svc->destination(0).received.empty());
    EXPECT_EQ(proto.calls, std::vector<std::string>{"parsemidi F0 7E 7F 11 00 F7 "});
    EXPECT_EQ(rowsOf(*ui().eListout).front(), "Output: Long Data F0 7E 7F 11 00 F7 ");
}

TEST_F(MidiPorts, RejectedSendShowsTheOutputErrorAndKeepsTheOutputOpen) {
    svc->addDestination({"M", "out", ""});
    w->link().Refreshmidi();
    for (const auto& [code, text] : {std::pair{1, "1: Output In Use"}, {7, "7: Output unknown"}}) {
        svc->sendCode = code;
        dlg.messages.clear();
        w->link().outlong(revisionRequest);
        EXPECT_EQ(dlg.messages, QStringList{text});
        EXPECT_TRUE(w->link().outputOpen());
    }
    dlg.messages.clear();
    w->macmidierror(1, 4);
    w->macmidierror(1, 7);
    EXPECT_EQ(dlg.messages, (QStringList{"4: Input In Use", "7: Input unknown"}));
}

TEST_F(MidiPorts, MalformedMessageNeverReachesTheWire) {
    svc->addDestination({"M", "out", ""});
    w->link().Refreshmidi();
    w->link().outlong(ByteBuffer{0xF0, 0x7E, 0x90, 0xF7});
    w->link().outlong(ByteBuffer{0xF0, 0x7E, 0x7F});
    EXPECT_TRUE(svc->destination(0).received.empty());
    EXPECT_EQ(rowsOf(*ui().eListout).front().rfind("Output: not sent", 0), 0u);
}

// No MIDI service: said once, then waited for like a lost port; the program runs on.
TEST_F(MidiPorts, RefusedClientIsReportedAndWaitedForAndFailedPortCreationStillBuildsLists) {
    prefs.values["moutport"] = "M:out";
    svc->refuseClient = true;
    w->link().Refreshmidi();
    EXPECT_EQ(dlg.messages, QStringList{"Couldn't create a MIDI Client..."});
    EXPECT_FALSE(w->link().hasClient());
    EXPECT_EQ(w->link().state(false), MidiLink::PortState::Lost);
    w->link().watch();
    EXPECT_EQ(dlg.messages.size(), 1); // not repeated while waiting

    svc->refuseClient = false;
    svc->addDestination({"M", "out", ""});
    w->link().watch();
    EXPECT_TRUE(w->link().outputOpen());
    EXPECT_EQ(rowsOf(*ui().eListout).front(), "outport: reopened M:out");

    dlg.messages.clear();
    svc->outputPortCode = 3;
    svc->addSource({"M", "in", ""});
    w->link().Refreshmidi();
    EXPECT_EQ(dlg.messages, QStringList{"MidiClient MBS Init failed: 3"});
    EXPECT_EQ(items(ui().MidiOut), (QStringList{"Select", "M:out"}));
    EXPECT_TRUE(w->link().inputOpen());
}

TEST_F(MidiPorts, ShowingTheWindowOpensNothingAndTheLinkStartsOnce) {
    svc->addSource({"M", "in", ""});
    w->setvisible(true);
    EXPECT_EQ(svc->clientsCreated, 0);
    EXPECT_EQ(items(ui().midiin), QStringList{"None"});
    w->link().start();
    w->link().start();
    w->setvisible(false);
    EXPECT_EQ(svc->clientsCreated, 1);
    EXPECT_EQ(ui().minopen->caption(), "open");
    EXPECT_EQ(ui().moutopen->caption(), "open");
    EXPECT_TRUE(w->link().inputOpen());
    EXPECT_TRUE(ui().minopen->lit());
}

// The window follows the link: a lost port darkens its key, the lists follow the service and
// the user's selection stays on its name.
TEST_F(MidiPorts, KeysAndListsFollowLostAndReturningPorts) {
    svc->addDestination({"M", "out", ""});
    svc->addSource({"M", "in", ""});
    w->link().Refreshmidi();
    ASSERT_TRUE(ui().moutopen->lit());
    svc->removeDestination(0);
    w->link().watch();
    EXPECT_FALSE(ui().moutopen->lit());
    EXPECT_TRUE(ui().minopen->lit());
    EXPECT_EQ(items(ui().MidiOut), QStringList{"Select"});
    EXPECT_EQ(rowsOf(*ui().eListout).front(), "outport: lost M:out");

    svc->addDestination({"A", "first", ""});
    svc->addDestination({"M", "out", ""});
    w->link().watch();
    EXPECT_TRUE(ui().moutopen->lit());
    EXPECT_EQ(items(ui().MidiOut), (QStringList{"Select", "A:first", "M:out"}));
    EXPECT_EQ(ui().MidiOut->currentText(), "M:out");

    // A source before the user's chosen row goes: the choice stays on its name.
    svc->addSource({"B", "in", ""});
    svc->addSource({"X", "in", ""});
    w->link().watch();
    ui().midiin->setCurrentIndex(3);
    svc->removeSource(1);
    w->link().watch();
    EXPECT_EQ(items(ui().midiin), (QStringList{"Select", "M:in", "X:in"}));
    EXPECT_EQ(ui().midiin->currentText(), "X:in");
    EXPECT_EQ(w->link().selectedRow(true), 2);
}

// A SysEx that comes in pieces reaches the parser whole; an empty delivery is nothing.
TEST_F(MidiPorts, ReceivedBlocksReachTheParserInOrderWithASysexWhole) {
    svc->addSource({"M", "in", ""});
    w->link().Refreshmidi();
    svc->feed(0, bytes({0xF0, 0x7E, 0x7F}));
    svc->feed(0, {});
    svc->feed(0, bytes({0x21, 0x06, 0x01}));
    svc->feed(0, bytes({0x02, 0xF7}));
    svc->feed(0, bytes({0xF1, 0x12}));
    EXPECT_TRUE(proto.calls.empty()); // nothing before the GUI thread's turn
    QCoreApplication::processEvents();
    EXPECT_EQ(proto.calls, (std::vector<std::string>{"parsemidimb3 F0 7E 7F 21 06 01 02 F7 ",
                                                     "parsemidimb3 F1 12 "}));
}

TEST_F(MidiPorts, BlocksFromTheServiceThreadKeepTheirOrder) {
    svc->addSource({"M", "in", ""});
    w->link().Refreshmidi();
    std::thread service([this] {
        for (int i = 0; i < 2000; ++i)
            svc->feed(0, bytes({0xB0, static_cast<std::uint8_t>(i & 0x7F),
                                static_cast<std::uint8_t>(i >> 7)}));
    });
    service.join();
    QCoreApplication::processEvents();
    ASSERT_EQ(proto.calls.size(), 2000u);
    for (int i = 0; i < 2000; ++i) {
        const ByteBuffer expect{0xB0, static_cast<std::uint8_t>(i & 0x7F),
                                static_cast<std::uint8_t>(i >> 7)};
        ASSERT_EQ(proto.calls[i], "parsemidimb3 " + qvsr::mb2hex(expect, 3)) << i;
    }
}

TEST_F(MidiPorts, ServiceReportsBecomeOutputRows) {
    svc->raiseError("port gone");
    QCoreApplication::processEvents();
    EXPECT_EQ(rowsOf(*ui().eListout), std::vector<std::string>{"MIDI service: port gone"});
}

} // namespace
