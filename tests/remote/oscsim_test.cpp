// The remote control's commands against the simulated unit inside this process, as
// rx9panel --simulate and rx9ctl --simulate run it: each leaves as the bytes the panel's own call
// sends, and the unit takes it.
#include "oscclient.h"
#include "unitrig.h"

#include "midi/portnames.h"
#include "midi/simulatedservice.h"
#include "remote/oscserver.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Rig with a simulated MIDI service inside this process, wired to a MidiLink and UnitModel; its
// outgoing MIDI blocks are recorded in sent.
struct SimRig {
    SimRig() {
        auto s = std::make_unique<SimulatedMidiService>();
        // Keeps a raw pointer before ownership of the service moves into the link; it stays valid
        // while link lives.
        svc = s.get();
        // Input and output both name the service's first source, so the link talks to the
        // simulator both ways.
        const QString port = QString::fromStdString(portnames::displayName(svc->sources().at(0)));
        prefs.values["minport"] = port;
        prefs.values["moutport"] = port;
        link = std::make_unique<MidiLink>(std::move(s), prefs);
        link->setPolling(false);
        unit = std::make_unique<UnitModel>(*link);
        QObject::connect(unit.get(), &UnitModel::rawBlock,
                         [this](bool input, const ByteBuffer& b, std::int64_t) {
                             // Only outgoing blocks (input false) are kept, one entry per block,
                             // so sent can be compared directly with what UnitRig records for the
                             // panel's call.
                             if (!input) sent.emplace_back(b.data(), b.data() + b.size());
                         });
        // The link starts after the connect, so no block it sends on start is missed.
        link->start();
    }
    PrefsRecorder prefs;
    SimulatedMidiService* svc = nullptr;
    std::unique_ptr<MidiLink> link;
    std::unique_ptr<UnitModel> unit;
    std::vector<Bytes> sent;
};

TEST(OscSimulatedUnit, TakesEachCommandWithThePanelsBytes) {
    SimRig sim;
    ASSERT_TRUE(sim.link->inputOpen() && sim.link->outputOpen());
    OscServer server(*sim.unit);
    RemoteSettings s;
    // Port 0 lets the system pick a free port, which server.port() then reports.
    s.port = 0;
    // Without allowControl the server refuses commands, so none of the cases below would reach the
    // unit.
    s.allowControl = true;
    QString why;
    ASSERT_TRUE(server.start(s, &why)) << why.toStdString();
    osctest::Client client(server.port());
    // The unit's front panel says whether a clock is fitted.
    sim.unit->pollDisplay();
    // Waiting for the display reply to set clockFitted lets that exchange finish before the cases
    // start clearing and comparing sent.
    ASSERT_TRUE(client.pumpUntil([&] { return sim.unit->clockFitted() == true; }));

    // Each case pairs an OSC message with the panel call that should yield the same bytes, and a
    // check on the simulated unit's state.
    struct Case {
        std::string address;
        std::vector<osctest::Arg> args;
        std::function<void(UnitModel&)> panel;
        std::function<bool(const SimUnit&)> taken;
    };
    // The rtc case expects year 26 for 2026 and dayOfWeek 1 for this date.
    const QDateTime when(QDate(2026, 12, 13), QTime(18, 30, 5));
    const std::vector<Case> cases{
        {"/rx9/key", {std::string("up")}, [](UnitModel& u) { u.pressKey(unitcmd::Key::up); },
         [](const SimUnit& u) { return u.displayMode() == 5; }},
        {"/rx9/key", {std::string("down")}, [](UnitModel& u) { u.pressKey(unitcmd::Key::down); },
         [](const SimUnit& u) { return u.displayMode() == 4; }},
        {"/rx9/genrst", {std::string("02:03:04:05")},
         [](UnitModel& u) {
             u.setGeneratorReset("02:03:04:05");
             u.requestGeneratorReset();
         },
         [](const SimUnit& u) { return u.generatorReset() == SimTimecode{2, 3, 4, 5}; }},
        {"/rx9/locate", {std::string("03:00:00:00")},
         [](UnitModel& u) { u.locate("03:00:00:00"); },
         [](const SimUnit& u) { return u.locatePoint() == SimTimecode{3, 0, 0, 0}; }},
        {"/rx9/gpo/out", {std::int32_t{0x55}}, [](UnitModel& u) { u.setOutputs(0x55); },
         [](const SimUnit& u) { return u.outputs() == 0x55; }},
        {"/rx9/gpo/clear", {}, [](UnitModel& u) { u.setOutputs(0); },
         [](const SimUnit& u) { return u.outputs() == 0; }},
        {"/rx9/config/set", {std::int32_t{12}, std::int32_t{4}},
         [](UnitModel& u) { u.setConfigItem(12, 4); },
         [](const SimUnit& u) { return u.item(12) == 4; }},
        {"/rx9/rtc/set", {std::string("2026-12-13T18:30:05")},
         [when](UnitModel& u) { u.setClock(when); },
         [](const SimUnit& u) {
             const auto& t = u.rtc().now();
             return t.year == 26 && t.month == 12 && t.day == 13 && t.hour == 18 &&
                    t.minute == 30 && t.dayOfWeek == 1;
         }},
    };
    for (const Case& c : cases) {
        UnitRig panel;
        c.panel(*panel.unit);
        // Clearing sent leaves only this command's bytes for the comparison with the panel's.
        sim.sent.clear();
        client.send(c.address, c.args);
        EXPECT_TRUE(client.pumpUntil([&] { return c.taken(sim.svc->unit()); })) << c.address;
        EXPECT_EQ(sim.sent, panel.sent()) << c.address;
    }
    // The read-back of the generator reset reached the model.
    ASSERT_TRUE(sim.unit->generatorReset());
    // Reading back 02:03:04:05 gives the four bytes 2, 3, 4, 5.
    EXPECT_EQ(sim.unit->generatorReset()->bcd, (std::array<std::uint8_t, 4>{2, 3, 4, 5}));
    // No command drew a reply or an error back to the client.
    EXPECT_TRUE(client.received.empty());
}

} // namespace
