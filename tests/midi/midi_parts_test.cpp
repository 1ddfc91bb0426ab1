// Display names, the well-formed message check and the capped monitor row store.
#include "midi/midimessage.h"
#include "midi/portnames.h"
#include "midiwindow/monitorrows.h"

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

namespace {

// A row whose text is the given words.
monitor::Entry line(std::string text) {
    return monitor::portLine(monitor::Direction::in, std::move(text), 0);
}

} // namespace

TEST(MonitorRows, NewestRowIsFirstAndTheOldestGoWhenFull) {
    MonitorRows rows(1500);
    for (int i = 0; i < 20000; ++i)
        rows.insertTop(line("row " + std::to_string(i)));
    ASSERT_EQ(rows.size(), 1500u);
    EXPECT_EQ(rows.text(0), "row 19999");
    EXPECT_EQ(rows.text(1), "row 19998");
    EXPECT_EQ(rows.text(1499), "row 18500");
    EXPECT_THROW(rows.text(1500), std::out_of_range);
    // Storage stays bounded by the cap, not by what passed through: at most three chunks of
    // 1024 rows of about 25 bytes each.
    EXPECT_LT(rows.bytesHeld(), 3 * 1024 * (sizeof(std::uint32_t) + 32));

    rows.clear();
    EXPECT_EQ(rows.size(), 0u);
    rows.insertTop(line(""));
    rows.insertTop(line("after"));
    EXPECT_EQ(rows.text(0), "after");
    EXPECT_EQ(rows.text(1), "");
}

// Rows are kept packed; every field of an entry comes back as it went in.
TEST(MonitorRows, EntriesComeBackWholeFromThePackedStore) {
    std::vector<monitor::Entry> entries;
    monitor::Entry big =
        monitor::inbound(monitor::Form::sysex, std::vector<std::uint8_t>(300, 0x41), -5);
    big.note = std::string(200, 'n');
    entries.push_back(big);
    entries.push_back(monitor::outbound(
        monitor::Form::notSentLost, std::vector<std::uint8_t>{0xF0, 0x7E, 0x7F, 0x11, 0x00, 0xF7},
        std::int64_t{1} << 40));
    entries.push_back(monitor::portLine(monitor::Direction::out, "outport: lost RX-9:MIDI", 7));
    const std::uint8_t fields[] = {1, 2, 3, 4};
    entries.push_back(monitor::inbound(monitor::Form::position, fields, 9));
    MonitorRows rows;
    for (const auto& e : entries)
        rows.insertTop(e);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const monitor::Entry& want = entries[entries.size() - 1 - i];
        const monitor::Entry got = rows.entry(i);
        EXPECT_EQ(got.monoNs, want.monoNs) << i;
        EXPECT_EQ(got.direction, want.direction) << i;
        EXPECT_EQ(got.kind, want.kind) << i;
        EXPECT_EQ(got.form, want.form) << i;
        EXPECT_EQ(got.whileShown, want.whileShown) << i;
        EXPECT_EQ(got.bytes, want.bytes) << i;
        EXPECT_EQ(got.note, want.note) << i;
        EXPECT_EQ(rows.text(i), monitor::monitorText(want)) << i;
    }
}

// The monitor's lists keep a million rows, then let the oldest go.
TEST(MonitorRows, TheMonitorsListsHoldAMillionRowsThenDropTheOldest) {
    MonitorRows rows;
    for (int i = 0; i <= 1000000; ++i)
        rows.insertTop(line(std::to_string(i)));
    ASSERT_EQ(rows.size(), 1000000u);
    EXPECT_EQ(rows.text(0), "1000000");
    EXPECT_EQ(rows.text(999999), "1");
    EXPECT_THROW(rows.text(1000000), std::out_of_range);
}
