// The MIDI link through a real JACK server: a unit whose client goes and comes back, a server
// that stops and starts again under the panel, and a unit that stops answering. The times the
// panel takes to come back are printed for the record.
#include "jackserver.h"
#include "midi/rtmidiservice.h"
#include "panelrig.h"

#include <RtMidi.h>

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace {

[[maybe_unused]] const auto* jackEnvironment =
    ::testing::AddGlobalTestEnvironment(new jacktest::Server);

using Clock = std::chrono::steady_clock;

qint64 msSince(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// A stand-in for the unit on its own two JACK clients: while answering is on it answers the
// display poll with front-panel data and a configuration request with an acknowledgement, and
// it keeps what it received.
struct Unit {
    static std::string client() { return "rx9unit" + std::to_string(getpid()); }
    static std::string source() { return client() + "out:reply"; }
    static std::string destination() { return client() + "in:request"; }

    RtMidiOut out{RtMidi::UNIX_JACK, client() + "out"};
    RtMidiIn in{RtMidi::UNIX_JACK, client() + "in"};
    std::atomic<bool> answering{true};
    std::atomic<Clock::rep> lastAnswer{0};
    std::mutex lock;
    std::vector<std::vector<std::uint8_t>> received;

    Unit() {
        out.openVirtualPort("reply");
        in.ignoreTypes(false, false, false);
        // Runs on JACK's thread.
        in.setCallback(
            [](double, std::vector<unsigned char>* m, void* self) {
                auto* u = static_cast<Unit*>(self);
                {
                    std::lock_guard<std::mutex> g(u->lock);
                    u->received.emplace_back(m->begin(), m->end());
                }
                if (m->size() < 4 || (*m)[0] != 0xF0 || !u->answering) return;
                // F0 7E id 2E 0B, then d0-d6 "01020" + high bits, d7-d10 + high bits: the
                // display 01:02:03:04, display mode 4.
                static const unsigned char panel[] = {0xF0, 0x7E, 0x7F, 0x2E, 0x0B, 0x00, '0',
                                                      '1',  '0',  '2',  '0',  '3',  0x00, '0',
                                                      '4',  0x00, 0x04, 0x00, 0xF7};
                static const unsigned char ack[] = {0xF0, 0x7E, 0x7F, 0x7F, 0x00, 0xF7};
                if ((*m)[3] == 0x0E)
                    u->out.sendMessage(panel, sizeof panel);
                else if ((*m)[3] == 0x15)
                    u->out.sendMessage(ack, sizeof ack);
                else
                    return;
                u->lastAnswer = Clock::now().time_since_epoch().count();
            },
            this);
        in.openVirtualPort("request");
    }
    bool got(std::uint8_t code) {
        std::lock_guard<std::mutex> g(lock);
        for (const auto& m : received)
            if (m.size() > 3 && m[3] == code) return true;
        return false;
    }
    Clock::time_point lastAnswerTime() const {
        return Clock::time_point(Clock::duration(lastAnswer.load()));
    }
};

// A unit whose server has stopped: its RtMidi objects would unregister their ports from the dead
// server on destruction, which crashes libjack, so they are given up: kept, never destroyed, in
// a list that lives until the program ends (a leak checker then sees them still owned).
void abandon(std::unique_ptr<Unit>& unit) {
    static auto* givenUp = new std::vector<std::unique_ptr<Unit>>;
    givenUp->push_back(std::move(unit));
}

// Runs the GUI thread's events until done() or seconds have passed.
bool waitFor(const std::function<bool()>& done, int seconds = 5) {
    const auto until = Clock::now() + std::chrono::seconds(seconds);
    while (!done() && Clock::now() < until) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    return done();
}

// A panel on RtMidi's JACK back end that remembers the unit's ports.
struct JackPanel {
    PanelRig rig{std::make_unique<RtMidiService>(std::vector{RtMidi::UNIX_JACK})};
    JackPanel() {
        rig.prefs.values["minport"] = QString::fromStdString(Unit::source());
        rig.prefs.values["moutport"] = QString::fromStdString(Unit::destination());
        rig.window->setvisible(true); // the monitor logs what is sent
        rig.link->start();
    }
    MidiLink& link() { return *rig.link; }
    bool bothOpen() { return link().inputOpen() && link().outputOpen(); }
    bool bothLost() {
        return link().state(true) == MidiLink::PortState::Lost &&
               link().state(false) == MidiLink::PortState::Lost;
    }
    // Waits for the next front-panel reply: the answer to a display poll.
    bool nextReply(int seconds = 5) {
        const auto before = setleds();
        return waitFor([&] { return setleds() > before; }, seconds);
    }
    long setleds() const { return rig.frontPanels; }
    std::string lastSentRow() { return rowsOf(*rig.window->ui().eListout).front(); }
};

// From the ports' return to the panel's first reopened port and first poll reply.
void measureReturn(JackPanel& panel, Clock::time_point back, const char* what) {
    ASSERT_TRUE(waitFor([&] { return panel.bothOpen(); }, 5)) << what << ": not reopened";
    const qint64 reopened = msSince(back);
    ASSERT_TRUE(panel.nextReply()) << what << ": the poll got no reply after the return";
    const qint64 replied = msSince(back);
    std::cout << "[ reconnect ] " << what << ": reopened after " << reopened
              << " ms (goal 250 ms), first poll reply after " << replied << " ms\n";
    EXPECT_LE(reopened, 2000) << what;
}

TEST(JackReconnect, AUnitWhoseClientGoesAndComesBackIsReopenedAndPolledAgain) {
    auto unit = std::make_unique<Unit>();
    JackPanel panel;
    ASSERT_TRUE(panel.bothOpen());
    ASSERT_TRUE(panel.nextReply());

    unit.reset();
    ASSERT_TRUE(waitFor([&] { return panel.bothLost(); }));
    EXPECT_GT(panel.rig.host.lost, 0);
    EXPECT_EQ(panel.lastSentRow(), "outport: lost " + Unit::destination());
    EXPECT_TRUE(panel.link().hasClient());

    for (int run = 1; run <= 3; ++run) {
        unit = std::make_unique<Unit>();
        const auto back = Clock::now();
        measureReturn(panel, back, "client returned");
        // The unit's state is asked for again: the revision request is the last of it.
        EXPECT_TRUE(waitFor([&] { return unit->got(0x11); }));
        EXPECT_EQ(panel.rig.host.midiok.back(), true);
        // The server's notice started a listing on the link's own thread; the timer is only
        // the slow fallback.
        EXPECT_GE(panel.link().listingsApplied(), static_cast<std::uint64_t>(run));
        EXPECT_EQ(panel.link().watchClock().interval(), MidiLink::slowWatchPeriodMs);
        if (run < 3) {
            unit.reset();
            ASSERT_TRUE(waitFor([&] { return panel.bothLost(); }));
        }
    }
}

TEST(JackReconnect, TheServerStopsAndStartsAgainUnderThePanel) {
    // A server of this test's own, so the shared one is never stopped.
    const std::string shared = jacktest::serverName();
    const std::string own = "rx9restart" + std::to_string(getpid());
    pid_t server = jacktest::spawnServer(own);
    ASSERT_GT(server, 0);
    ASSERT_TRUE(jacktest::waitForServer(own));
    setenv("JACK_DEFAULT_SERVER", own.c_str(), 1);
    {
        auto unit = std::make_unique<Unit>();
        JackPanel panel;
        ASSERT_TRUE(panel.nextReply());

        jacktest::stopServer(server);
        server = 0;
        ASSERT_TRUE(waitFor([&] { return panel.bothLost(); }));
        EXPECT_GE(panel.rig.host.lost, 1);
        abandon(unit);
        // The panel runs on: a message now is refused and logged as not sent.
        panel.rig.unit->requestRevision();
        EXPECT_EQ(panel.lastSentRow().rfind("Output: not sent", 0), 0u) << panel.lastSentRow();
        EXPECT_TRUE(panel.rig.dlg.messages.isEmpty())
            << panel.rig.dlg.messages.join('|').toStdString();

        for (int run = 1; run <= 2; ++run) {
            server = jacktest::spawnServer(own);
            ASSERT_GT(server, 0);
            ASSERT_TRUE(jacktest::waitForServer(own));
            unit = std::make_unique<Unit>();
            measureReturn(panel, Clock::now(), "server restarted");
            if (run < 2) {
                jacktest::stopServer(server);
                server = 0;
                ASSERT_TRUE(waitFor([&] { return panel.bothLost(); }));
                abandon(unit);
            }
        }
        unit.reset();
    }
    jacktest::stopServer(server);
    setenv("JACK_DEFAULT_SERVER", shared.c_str(), 1);
}

TEST(JackReconnect, ASilentUnitIsShownWithinFourSecondsAndClearedByItsNextReply) {
    Unit unit;
    JackPanel panel;
    ASSERT_TRUE(panel.nextReply());
    EXPECT_FALSE(panel.link().unitSilent());

    unit.answering = false;
    ASSERT_TRUE(waitFor([&] { return panel.link().unitSilent(); }, 8));
    const qint64 after = msSince(unit.lastAnswerTime());
    std::cout << "[ silence ] shown " << after << " ms after the unit's last reply\n";
    EXPECT_GE(after, 3000);
    EXPECT_LE(after, 4000);
    EXPECT_EQ(panel.rig.host.silent, std::vector<bool>{true});

    unit.answering = true;
    ASSERT_TRUE(waitFor([&] { return !panel.link().unitSilent(); }, 3));
    EXPECT_EQ(panel.rig.host.silent, (std::vector<bool>{true, false}));
}

} // namespace
