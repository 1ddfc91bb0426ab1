// Display names, the well-formed message check and the capped monitor row store.
#include "midi/midimessage.h"
#include "midiwindow/monitorrows.h"
#include "midi/portnames.h"

#include <gtest/gtest.h>

#include <string>

TEST(PortNames, DisplayNameJoinsModelNameAndConnectedDevice) {
    EXPECT_EQ(portnames::displayName({"M", "Port 1", "Synth"}), "M:Port 1:Synth");
    EXPECT_EQ(portnames::displayName({"M", "Port 1", ""}), "M:Port 1");
    EXPECT_EQ(portnames::displayName({"", "Port 1", ""}), ":Port 1");
}

TEST(PortNames, ServiceNamesLoseOnlyTheirVolatileNumbers) {
    using S = portnames::Suffix;
    struct Case {
        std::string in;
        S suffix;
        std::string model, name;
    };
    const Case cases[] = {
        {"Midi Through:Midi Through Port-0 14:0", S::ClientPortIds, "Midi Through",
         "Midi Through Port-0"},
        {"UM-ONE:UM-ONE MIDI 1 24:0", S::ClientPortIds, "UM-ONE", "UM-ONE MIDI 1"},
        // A name that merely ends in a number keeps it where the service appends nothing.
        {"synth:midi in 2", S::None, "synth", "midi in 2"},
        {"UM-ONE:UM-ONE MIDI 1", S::ClientPortIds, "UM-ONE", "UM-ONE MIDI 1"},
        {"USB MIDI Interface 1", S::Index, "WinMM", "USB MIDI Interface"},
        {"a2j:Device [20] (capture): port", S::None, "a2j", "Device [20] (capture): port"},
    };
    for (const auto& c : cases) {
        const auto info = portnames::fromServiceName(c.in, "WinMM", c.suffix);
        EXPECT_EQ(info.model, c.model) << c.in;
        EXPECT_EQ(info.name, c.name) << c.in;
        EXPECT_TRUE(info.device.empty());
    }
}

TEST(PortNames, OwnPortsAreRecognisedIncludingRenamedClients) {
    EXPECT_TRUE(portnames::isOwnPort({"CoreMIDI", "inport", ""}, "CoreMIDI", "inport", "outport"));
    EXPECT_TRUE(
        portnames::isOwnPort({"CoreMIDI-01", "outport", ""}, "CoreMIDI", "inport", "outport"));
    EXPECT_FALSE(portnames::isOwnPort({"CoreMIDI", "synth", ""}, "CoreMIDI", "inport", "outport"));
    EXPECT_FALSE(
        portnames::isOwnPort({"CoreMIDIx", "inport", ""}, "CoreMIDI", "inport", "outport"));
    EXPECT_FALSE(
        portnames::isOwnPort({"CoreMIDI-", "inport", ""}, "CoreMIDI", "inport", "outport"));
    EXPECT_FALSE(portnames::isOwnPort({"peer", "inport", ""}, "CoreMIDI", "inport", "outport"));
}

TEST(MidiMessage, OnlyCompleteWellFormedMessagesPass) {
    struct Case {
        ByteBuffer mb;
        bool ok;
    };
    const Case cases[] = {
        {{0xF0, 0x7E, 0x7F, 0x11, 0x00, 0xF7}, true},
        {{0xF0, 0xF7}, true},
        {{0xF0, 0x7E, 0x90, 0xF7}, false}, // data byte >= 0x80 inside a SysEx
        {{0xF0, 0x7E, 0x7F}, false},       // no end
        {{0xF0}, false},
        {{0x90, 0x3C, 0x40}, true},
        {{0x90, 0x3C}, false},
        {{0xC0, 0x05}, true},
        {{0xF1, 0x25}, true},
        {{0xF8}, true},
        {{0xF4}, false},
        {{0x3C, 0x40}, false}, // no status byte
        {{}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(midimessage::isComplete(c.mb), c.ok);
}

TEST(MonitorRows, NewestRowIsFirstAndTheOldestGoWhenFull) {
    MonitorRows rows(1500);
    for (int i = 0; i < 5000; ++i)
        rows.insertTop("row " + std::to_string(i));
    ASSERT_EQ(rows.size(), 1500u);
    EXPECT_EQ(rows.row(0), "row 4999");
    EXPECT_EQ(rows.row(1), "row 4998");
    EXPECT_EQ(rows.row(1499), "row 3500");
    EXPECT_THROW(rows.row(1500), std::out_of_range);
    // Storage stays bounded by the cap, not by what passed through.
    EXPECT_LT(rows.bytesHeld(), 3 * 1024 * (sizeof(std::uint32_t) + 9) + 1500 * 16);

    rows.clear();
    EXPECT_EQ(rows.size(), 0u);
    rows.insertTop("");
    rows.insertTop("after");
    EXPECT_EQ(rows.row(0), "after");
    EXPECT_EQ(rows.row(1), "");
}

// The monitor's lists keep a million rows, then let the oldest go.
TEST(MonitorRows, TheMonitorsListsHoldAMillionRowsThenDropTheOldest) {
    MonitorRows rows;
    for (int i = 0; i <= 1000000; ++i)
        rows.insertTop(std::to_string(i));
    ASSERT_EQ(rows.size(), 1000000u);
    EXPECT_EQ(rows.row(0), "1000000");
    EXPECT_EQ(rows.row(999999), "1");
    EXPECT_THROW(rows.row(1000000), std::out_of_range);
}
