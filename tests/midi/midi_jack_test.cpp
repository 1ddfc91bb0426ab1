// End to end through a real MIDI service: a private JACK server (the one ./rx9 test starts, or
// one started here), a test peer with its own JACK MIDI ports, and the panel on RtMidi.
#include "jackserver.h"
#include "midi/rtmidiservice.h"
#include "panelrig.h"

#include <RtMidi.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <unistd.h>

namespace {

[[maybe_unused]] const auto* jackEnvironment =
    ::testing::AddGlobalTestEnvironment(new jacktest::Server);

// The test peer: a source ("reply") and a destination ("request"), each on its own JACK client
// with a name of its own, so that JACK never renames it.
struct Peer {
    const std::string client = "rx9peer" + std::to_string(getpid());
    RtMidiOut out{RtMidi::UNIX_JACK, client + "out"};
    RtMidiIn in{RtMidi::UNIX_JACK, client + "in"};
    std::mutex lock;
    std::vector<std::vector<std::uint8_t>> received;

    Peer() {
        out.openVirtualPort("reply");
        in.ignoreTypes(false, false, false);
        in.setCallback(
            [](double, std::vector<unsigned char>* m, void* self) {
                auto* p = static_cast<Peer*>(self);
                std::lock_guard<std::mutex> g(p->lock);
                p->received.emplace_back(m->begin(), m->end());
            },
            this);
        in.openVirtualPort("request");
    }
    std::string source() const { return client + "out:reply"; }
    std::string destination() const { return client + "in:request"; }
    std::size_t count() {
        std::lock_guard<std::mutex> g(lock);
        return received.size();
    }
};

// Runs the GUI thread's events until done() or a few seconds have passed; step() runs every
// 50 ms meanwhile.
bool waitFor(const std::function<bool()>& done, const std::function<void()>& step = {}) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (int i = 0; !done() && std::chrono::steady_clock::now() < until; ++i) {
        if (step && i % 10 == 0) step();
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    return done();
}

int rowOf(QComboBox* c, const std::string& text) {
    return c->findText(QString::fromStdString(text));
}

TEST(JackEndToEnd, ListsThePeerByStableNamesAndNeverThePanelsOwnPorts) {
    Peer peer;
    PanelRig rig(std::make_unique<RtMidiService>());
    rig.link->Refreshmidi();
    EXPECT_TRUE(rig.dlg.messages.isEmpty()) << rig.dlg.messages.join('|').toStdString();
    EXPECT_GT(rowOf(rig.window->ui().midiin, peer.source()), 0);
    EXPECT_GT(rowOf(rig.window->ui().MidiOut, peer.destination()), 0);
    EXPECT_TRUE(rig.link->inputOpen());
    EXPECT_TRUE(rig.link->outputOpen());

    // With the panel's ports now open, a fresh listing still leaves them out.
    auto& svc = static_cast<RtMidiService&>(rig.link->service());
    for (const auto& list : {svc.sources(), svc.destinations()})
        for (const auto& e : list)
            EXPECT_FALSE(portnames::isOwnPort(e, "CoreMIDI", "inport", "outport"))
                << portnames::displayName(e);

    // The listing of the watch's thread names every port as RtMidi does, and the ports it
    // names open: the peer's, found by its name in that listing.
    const auto names = [](const std::vector<MidiEndpointInfo>& list) {
        std::vector<std::string> out;
        for (const auto& e : list)
            out.push_back(portnames::displayName(e));
        return out;
    };
    const auto elsewhere = svc.lister()();
    ASSERT_TRUE(elsewhere);
    EXPECT_EQ(names(elsewhere->sources), names(svc.sources()));
    EXPECT_EQ(names(elsewhere->destinations), names(svc.destinations()));
    RtMidiIn own(RtMidi::UNIX_JACK, "rx9listcheck");
    std::vector<std::string> rtNames;
    for (unsigned i = 0; i < own.getPortCount(); ++i)
        rtNames.push_back(own.getPortName(i));
    for (const auto& n : names(elsewhere->sources))
        EXPECT_NE(std::find(rtNames.begin(), rtNames.end(), n), rtNames.end()) << n;
    svc.adopt(*elsewhere);
    const auto list = names(elsewhere->sources);
    const auto at = std::find(list.begin(), list.end(), peer.source());
    ASSERT_NE(at, list.end());
    EXPECT_EQ(svc.connectSource(static_cast<std::size_t>(at - list.begin())), 0);
}

TEST(JackEndToEnd, ReopensSavedPortsAndSendsARequestByteForByte) {
    Peer peer;
    QMap<QString, QString> saved;
    {
        PanelRig first(std::make_unique<RtMidiService>());
        first.link->Refreshmidi();
        // The user picks the peer's ports and opens them.
        auto* in = first.window->ui().midiin;
        auto* out = first.window->ui().MidiOut;
        if (first.link->inputOpen()) first.window->minopen_action();
        if (first.link->outputOpen()) first.window->moutopen_action();
        in->setCurrentIndex(rowOf(in, peer.source()));
        out->setCurrentIndex(rowOf(out, peer.destination()));
        first.window->minopen_action();
        first.window->moutopen_action();
        saved = first.prefs.values;
    }
    EXPECT_EQ(saved["minport"].toStdString(), peer.source());
    EXPECT_EQ(saved["moutport"].toStdString(), peer.destination());

    // Next start: the saved names select and open the same ports.
    PanelRig rig(std::make_unique<RtMidiService>());
    rig.prefs.values = saved;
    rig.link->Refreshmidi();
    EXPECT_EQ(rig.window->ui().midiin->currentText().toStdString(), peer.source());
    EXPECT_EQ(rig.window->ui().MidiOut->currentText().toStdString(), peer.destination());
    ASSERT_TRUE(rig.link->outputOpen());

    // JACK makes a new connection live a cycle or two later: repeat until the first arrives.
    ASSERT_TRUE(
        waitFor([&] { return peer.count() >= 1; }, [&] { rig.unit->requestUnitConfig(8); }));
    std::lock_guard<std::mutex> g(peer.lock);
    for (const auto& m : peer.received)
        EXPECT_EQ(m, bytes({0xF0, 0x7E, 0x7F, 0x15, 0x01, 0x08, 0x00, 0xF7}));
}

TEST(JackEndToEnd, DecodesAFragmentedReplyFromThePeer) {
    Peer peer;
    PanelRig rig(std::make_unique<RtMidiService>());
    rig.prefs.values["minport"] = QString::fromStdString(peer.source());
    rig.link->Refreshmidi();
    ASSERT_EQ(rig.window->ui().midiin->currentText().toStdString(), peer.source());
    // Clock ticks until one shows in the monitor: the connection is live.
    const auto tick = bytes({0xF8});
    ASSERT_TRUE(waitFor([&] { return rig.window->ui().eListin->rowCount() > 1; },
                        [&] { peer.out.sendMessage(tick.data(), 1); }));
    EXPECT_EQ(rowsOf(*rig.window->ui().eListin).front(), "realtime: F8 ");

    peer.out.sendMessage(bytes({0xF0, 0x7E, 0x7F}).data(), 3);
    const auto rest = bytes({0x21, 0x06, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x00, 0xF7});
    peer.out.sendMessage(rest.data(), rest.size());
    EXPECT_TRUE(waitFor([&] { return !rig.unit->coreRevision().empty(); }));
    EXPECT_EQ(rig.unit->coreRevision(), "Core 03.04 Build 05.06 HW 01.02");
}

TEST(JackEndToEnd, AnApiThatCannotOpenIsSkippedSilently) {
    testApp(); // Qt's own start-up notes are not what this looks for
    ::testing::internal::CaptureStderr();
    {
        RtMidiService both({RtMidi::LINUX_ALSA, RtMidi::UNIX_JACK});
        ASSERT_TRUE(both.createClient("CoreMIDI"));
        const auto apis = both.openApis();
        EXPECT_NE(std::find(apis.begin(), apis.end(), RtMidi::UNIX_JACK), apis.end());
    }
    const std::string server = std::getenv("JACK_DEFAULT_SERVER");
    setenv("JACK_DEFAULT_SERVER", "rx9nosuchserver", 1);
    {
        PanelRig rig(std::make_unique<RtMidiService>(std::vector{RtMidi::UNIX_JACK}));
        rig.link->Refreshmidi();
        // Said once; the panel runs on and waits for a server.
        EXPECT_EQ(rig.dlg.messages, QStringList{"Couldn't create a MIDI Client..."});
        EXPECT_FALSE(rig.link->hasClient());
    }
    setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

} // namespace
