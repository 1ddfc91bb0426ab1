// The unit model as its clients read it: the state the unit reported, the configuration image
// with its bounds, and the state of the link.
#include "unitrig.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

TEST(UnitModel, KeepsWhatTheUnitReported) {
    UnitRig rig;
    UnitModel& unit = *rig.unit;
    EXPECT_FALSE(unit.frontPanel() || unit.generatorReset() || unit.inputs() || unit.position());
    EXPECT_FALSE(unit.clockFitted());

    // Front panel with the clock fitted (mode 83), generator reset, revision, inputs 81 and
    // outputs 45, then a full frame at 25 frames per second.
    rig.feed({0xF0, 0x7E, 0x7F, 0x2E, 0x0B, 0x25, 0x30, 0x31, 0x30, 0x32, 0x30, 0x33, 0x40, 0x30,
              0x34, 0x20, 0x03, 0x01, 0xF7});
    rig.feed({0xF0, 0x7E, 0x7F, 0x40, 0x04, 0x01, 0x00, 0x59, 0x24, 0x00, 0xF7});
    rig.feed({0xF0, 0x7E, 0x7F, 0x21, 0x0A, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x00, 0x08,
              0x09, 0x0A, 0x00, 0xF7});
    rig.feed({0xF0, 0x7E, 0x7F, 0x2F, 0x02, 0x01, 0x45, 0x02, 0xF7});
    rig.feed({0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x2A, 0x14, 0x1E, 0x0C, 0xF7});

    ASSERT_TRUE(unit.frontPanel());
    EXPECT_EQ(unit.frontPanel()->displayText(), "01:02:03:04");
    EXPECT_EQ(unit.frontPanel()->mode, 3);
    EXPECT_EQ(unit.clockFitted(), true);
    ASSERT_TRUE(unit.generatorReset());
    EXPECT_EQ(unit.generatorReset()->bcd, (std::array<std::uint8_t, 4>{0x01, 0x00, 0x59, 0x24}));
    EXPECT_EQ(unit.coreRevision(), "Core 03.04 Build 05.06 HW 01.02");
    EXPECT_EQ(unit.mainRevision(), "Main 07.08 Build 09.0A");
    EXPECT_EQ(unit.inputs(), std::uint8_t{0x81});
    EXPECT_EQ(unit.outputs(), 0x45);
    ASSERT_TRUE(unit.position());
    EXPECT_EQ(unit.position()->text(), "10:20:30:12");
    EXPECT_EQ(unit.position()->rateCode, 1);
}

// The configuration image holds items 0-256: a reply that reaches past it stores the items
// before the end, then fails, and nobody is told of a change.
TEST(UnitModel, ConfigurationItemsAreStoredUpToTheEndOfTheImage) {
    UnitRig rig;
    UnitModel& unit = *rig.unit;
    std::vector<std::pair<std::size_t, std::size_t>> changes;
    int entries = 0;
    QObject::connect(
        &unit, &UnitModel::configurationChanged,
        [&](std::size_t start, std::size_t count) { changes.emplace_back(start, count); });
    QObject::connect(&unit, &UnitModel::monitorEntry, [&] { ++entries; });

    // Items 8-15 from one reply, two of them with bit 7 set (0x90 and 0xFF).
    rig.feed({0xF0, 0x7E, 0x7F, 0x25, 0x09, 0x08, 0x10, 0x02, 0x03, 0x04, 0x05, 0x06, 0x20, 0x7F,
              0x08, 0x02, 0xF7});
    const std::uint8_t want[] = {0x90, 0x02, 0x03, 0x04, 0x05, 0x06, 0xFF, 0x08};
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(unit.configItem(8 + i), want[i]) << i;
    EXPECT_EQ(changes, (std::vector<std::pair<std::size_t, std::size_t>>{{8, 8}}));
    EXPECT_EQ(entries, 1);

    // Items 252-259 from 0xFC: 257 and up do not exist.
    EXPECT_THROW(
        rig.link->protocolLink()->parsemidimb3(ByteBuffer{0xF0, 0x7E, 0x7F, 0x25, 0x09, 0x7C, 1, 2,
                                                          3, 4, 5, 6, 0x40, 7, 8, 0x00, 0xF7},
                                               0),
        OutOfBounds);
    for (std::size_t i = 252; i <= 256; ++i)
        EXPECT_EQ(unit.configItem(i), i - 251) << i;
    EXPECT_THROW(unit.configItem(257), OutOfBounds);
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_EQ(entries, 1);
}

// Open, lost and back, closed by hand; the unit silent and answering again. Each change is told.
TEST(UnitModel, TheLinkStateFollowsThePortsAndTheUnit) {
    UnitRig rig;
    UnitModel& unit = *rig.unit;
    int told = 0;
    QObject::connect(&unit, &UnitModel::linkChanged, [&] { ++told; });
    EXPECT_EQ(unit.linkState(), UnitModel::LinkState::open);

    rig.svc->removeDestination(0);
    rig.link->watch();
    EXPECT_EQ(unit.linkState(), UnitModel::LinkState::lost);
    EXPECT_FALSE(unit.outputOpen());
    rig.svc->addDestination({"RX-9", "MIDI", ""});
    rig.link->watch();
    EXPECT_EQ(unit.linkState(), UnitModel::LinkState::open);
    EXPECT_EQ(told, 2);

    qint64 clock = 0;
    rig.link->setClock([&] { return clock; });
    rig.link->setPolling(true);
    clock = MidiLink::silenceMs;
    rig.link->checkSilence();
    EXPECT_FALSE(unit.unitAnswering());
    rig.feed({0xF0, 0x7E, 0x7F, 0x7F, 0x00, 0xF7});
    EXPECT_TRUE(unit.unitAnswering());
    EXPECT_EQ(told, 4);

    rig.link->close(true);
    EXPECT_EQ(unit.linkState(), UnitModel::LinkState::closed);
    EXPECT_EQ(told, 5);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
