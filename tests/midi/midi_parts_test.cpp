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

// An entry too large to pack beside the others keeps a block of its own. It comes back whole,
// its identity (what folding compares) is made as any row's is, and its memory goes with the
// rows of its chunk.
TEST(MonitorRows, LargeEntriesComeBackWholeFromBlocksOfTheirOwn) {
    const auto sysex = [](std::size_t size, std::uint8_t fill, std::int64_t ns) {
        std::vector<std::uint8_t> b(size, fill);
        b.front() = 0xF0;
        b[1] = 0x7E;
        b.back() = 0xF7;
        return monitor::inbound(monitor::Form::sysex, b, ns);
    };
    std::vector<monitor::Entry> entries;
    for (int i = 0; i < 3 * 1024; ++i) {
        switch (i % 300) {
        case 10: // packed with the others
            entries.push_back(sysex(1024, 0x11, i));
            break;
        case 20:
            entries.push_back(sysex(1025, 0x22, i));
            break;
        case 30:
            entries.push_back(sysex(1000, 0x33, i));
            entries.back().note = std::string(100, 'n');
            break;
        case 40:
            entries.push_back(sysex(1 << 20, static_cast<std::uint8_t>(i % 128), i));
            break;
        default:
            entries.push_back(line("row " + std::to_string(i)));
        }
    }
    // Two chunks of rows kept: the first chunk's rows have gone, and the chunk with them.
    MonitorRows rows(2 * 1024);
    for (const auto& e : entries)
        rows.insertTop(e);
    ASSERT_EQ(rows.size(), 2 * 1024u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const monitor::Entry& want = entries[entries.size() - 1 - i];
        const monitor::Entry got = rows.entry(i);
        ASSERT_EQ(got.monoNs, want.monoNs) << i;
        ASSERT_EQ(got.kind, want.kind) << i;
        ASSERT_EQ(got.form, want.form) << i;
        ASSERT_EQ(got.bytes, want.bytes) << i;
        ASSERT_EQ(got.note, want.note) << i;
        if (i % 100 == 0 || want.bytes.size() > 1000) {
            ASSERT_EQ(rows.text(i), monitor::monitorText(want)) << i;
        }
    }
    // The seven 1 MB messages among the rows kept, and little else.
    EXPECT_GT(rows.bytesHeld(), std::size_t{7} << 20);
    EXPECT_LT(rows.bytesHeld(), (std::size_t{7} << 20) + 200000);
    for (int i = 0; i < 2 * 1024; ++i)
        rows.insertTop(line("after " + std::to_string(i)));
    EXPECT_LT(rows.bytesHeld(), 200000u);

    MonitorRows same;
    for (std::int64_t ns : {1, 2})
        same.insertTop(sysex(5000, 0x01, ns));
    monitor::Entry other = sysex(5000, 0x01, 3);
    other.bytes[2500] = 0x02;
    same.insertTop(other);
    same.insertTop(sysex(900, 0x01, 4));
    same.insertTop(sysex(900, 0x01, 5));
    const auto identity = [&same](std::size_t index) {
        return same.row(same.rowId(index)).identity;
    };
    EXPECT_EQ(identity(4), identity(3));
    EXPECT_NE(identity(3), identity(2));
    EXPECT_EQ(identity(1), identity(0));
    EXPECT_NE(identity(2), identity(1));
}
