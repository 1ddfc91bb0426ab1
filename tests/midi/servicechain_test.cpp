// The chain of two MIDI services under the link: the real ports first and the simulated unit
// last, each side routed to the service that lists it.
#include "linkfixture.h"

#include "midi/inprocessmidiservice.h"
#include "midi/midilink.h"
#include "midi/midiservicechain.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace {

const ByteBuffer revisionRequest{0xF0, 0x7E, 0x7F, 0x11, 0x00, 0xF7};

// Real ports first, the simulated unit last: with nothing remembered the real port opens, and
// each side reaches the service that lists its endpoint.
TEST(ServiceChain, ListsTheSecondServiceLastAndRoutesEachSideToItsOwner) {
    coreApp();
    auto realPorts = std::make_unique<InProcessMidiService>();
    auto simulated = std::make_unique<InProcessMidiService>();
    InProcessMidiService* real = realPorts.get();
    InProcessMidiService* sim = simulated.get();
    real->addSource({"RX-9", "MIDI", ""});
    real->addDestination({"RX-9", "MIDI", ""});
    sim->addSource({"RX-9 Simulator", "RX-9 Simulator", "", true});
    sim->addDestination({"RX-9 Simulator", "RX-9 Simulator", "", true});

    PrefsRecorder prefs;
    ProtocolRecorder proto;
    MidiLink link(std::make_unique<MidiServiceChain>(std::move(realPorts), std::move(simulated)),
                  prefs);
    link.setProtocol(&proto);
    link.start();
    EXPECT_EQ(link.portNames(false), (QStringList{"RX-9:MIDI", "RX-9 Simulator:RX-9 Simulator"}));
    EXPECT_EQ(link.selectedRow(false), 1);
    EXPECT_EQ(link.selectedRow(true), 1);
    EXPECT_EQ(prefs.values["moutport"], "RX-9:MIDI");
    EXPECT_FALSE(link.simulatedOpen(true) || link.simulatedOpen(false));
    link.outlong(revisionRequest);
    EXPECT_EQ(real->destination(0).received.size(), 1u);
    EXPECT_TRUE(real->feed(0, bytes({0xF8})));
    QCoreApplication::processEvents();
    EXPECT_EQ(proto.calls.back(), "parsemidimb3 F8 ");

    // The user picks the simulated unit: the real one is let go on both sides.
    for (bool input : {true, false}) {
        link.selectRow(input, 2);
        ASSERT_TRUE(link.openSelected(input));
        EXPECT_TRUE(link.simulatedOpen(input));
    }
    link.outlong(revisionRequest);
    EXPECT_EQ(sim->destination(0).received.size(), 1u);
    EXPECT_EQ(real->destination(0).received.size(), 1u);
    EXPECT_FALSE(real->feed(0, bytes({0xF8})));
    EXPECT_TRUE(sim->feed(0, bytes({0xF8})));

    // Nothing remembered and the simulated unit listed first: still the real port.
    {
        auto first = std::make_unique<InProcessMidiService>();
        auto second = std::make_unique<InProcessMidiService>();
        first->addSource({"RX-9 Simulator", "RX-9 Simulator", "", true});
        first->addDestination({"RX-9 Simulator", "RX-9 Simulator", "", true});
        second->addSource({"RX-9", "MIDI", ""});
        second->addDestination({"RX-9", "MIDI", ""});
        PrefsRecorder fresh;
        MidiLink other(std::make_unique<MidiServiceChain>(std::move(first), std::move(second)),
                       fresh);
        other.start();
        EXPECT_EQ(other.selectedRow(true), 2);
        EXPECT_EQ(other.selectedRow(false), 2);
        EXPECT_FALSE(other.simulatedOpen(true) || other.simulatedOpen(false));
    }

    // A real MIDI service that is missing still leaves the simulated unit.
    real->refuseClient = true;
    prefs.values.clear();
    link.Refreshmidi();
    EXPECT_EQ(link.portNames(true), QStringList{"RX-9 Simulator:RX-9 Simulator"});
    EXPECT_TRUE(link.inputOpen());
    EXPECT_TRUE(link.simulatedOpen(true) && link.simulatedOpen(false));
}

// A listing of the chain taken on the link's thread keeps each part's endpoints with their
// owner: after the real service gained a port ahead of the simulated unit, the unit's ports
// still reach the simulated service.
TEST(ServiceChain, AListingFromTheLinksThreadKeepsEachEndpointWithItsService) {
    coreApp();
    auto realPorts = std::make_unique<InProcessMidiService>();
    auto simulated = std::make_unique<InProcessMidiService>();
    InProcessMidiService* real = realPorts.get();
    InProcessMidiService* sim = simulated.get();
    real->listsElsewhere = sim->listsElsewhere = true;
    sim->addSource({"RX-9 Simulator", "RX-9 Simulator", "", true});
    sim->addDestination({"RX-9 Simulator", "RX-9 Simulator", "", true});
    PrefsRecorder prefs;
    MidiLink link(std::make_unique<MidiServiceChain>(std::move(realPorts), std::move(simulated)),
                  prefs);
    link.start();
    ASSERT_TRUE(link.inputOpen() && link.outputOpen());

    // The simulated unit goes (its source only) while the real service gains a port.
    sim->removeSource(0);
    real->addSource({"RX-9", "MIDI", ""});
    link.watchSoon();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (link.listingsApplied() < 1 && std::chrono::steady_clock::now() < until)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    ASSERT_EQ(link.listingsApplied(), 1u);
    EXPECT_EQ(link.state(true), MidiLink::PortState::Lost);
    EXPECT_EQ(link.watchClock().interval(), MidiLink::slowWatchPeriodMs);

    sim->addSource({"RX-9 Simulator", "RX-9 Simulator", "", true});
    link.watchSoon();
    while (link.listingsApplied() < 2 && std::chrono::steady_clock::now() < until)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    ASSERT_TRUE(link.inputOpen());
    EXPECT_EQ(link.portNames(true), (QStringList{"RX-9:MIDI", "RX-9 Simulator:RX-9 Simulator"}));
    EXPECT_EQ(sim->connectedSource, 0u);
    EXPECT_FALSE(real->connectedSource);
}

} // namespace
