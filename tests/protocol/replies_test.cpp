// Decoding the unit's replies, MIDI time code full frames and MMC traffic.
#include "fixture.h"

#include <vector>

namespace {

using Replies = ProtocolTest;

TEST_F(Replies, AcknowledgementIsReportedWithoutAMonitorEntry) {
    feed("F0 7E 7F 7F 00 F7");
    feed("F0 7E 7F 7E 00 F7");
    EXPECT_EQ(rec.callText(), "acknowledged");
    EXPECT_TRUE(rec.entries.empty());
}

// Each entry is labelled by its code; the MIDI window adds the position the main window showed
// as the entry's note.
TEST_F(Replies, EveryCodeGetsItsLabelAndItsReport) {
    const struct {
        const char* code;
        const char* label;
        const char* calls;
    } cases[] = {
        {"26", " interface config data", "otherConfig 26"},
        {"27", " Sync Error", ""},
        {"28", " System Status", ""},
        {"29", " Error Message", ""},
        {"2A", " RS422 Status", ""},
        {"2B", " RS422 Rec Rdy", ""},
        {"2C", " midi config data", "otherConfig 2C"},
        {"2D", " Midi Rec Rdy", ""},
        {"30", "", ""},
        {"12", "", ""},
    };
    for (const auto& c : cases) {
        rec.clear();
        const std::string msg = std::string("F0 7E 7F ") + c.code + " 00 F7";
        feed(msg);
        EXPECT_EQ(rec.callText(), c.calls) << c.code;
        ASSERT_EQ(rec.entries.size(), 1u) << c.code;
        monitor::Entry noted = rec.entries[0];
        noted.note = "00:00:10:00";
        EXPECT_EQ(monitor::monitorText(noted), "parsesysx: " + msg + " " + c.label + " 00:00:10:00")
            << c.code;
    }
}

TEST_F(Replies, RevisionReplyGivesBothCaptions) {
    feed("F0 7E 7F 21 06 01 02 03 04 05 06 00 F7");
    // Ten data bytes, the first with bit 7 set.
    feed("F0 7E 7F 21 0A 01 02 03 04 05 06 07 40 08 09 0A 00 F7");
    EXPECT_EQ(rec.calls, (std::vector<std::string>{
                             "revision Core 03.04 Build 05.06 HW 01.02 / ",
                             "revision Core 03.04 Build 05.06 HW 81.02 / Main 07.08 Build 09.0A"}));
}

TEST_F(Replies, UnitConfigReplyReportsPackedValuesFromItsStartIndex) {
    // n = 9: start index 8 and eight values, two of them with bit 7 set (0x90 and 0xFF).
    feed("F0 7E 7F 25 09 08 10 02 03 04 05 06 20 7F 08 02 F7");
    EXPECT_EQ(rec.callText(), "configItems 8: 90 02 03 04 05 06 FF 08");
    ASSERT_EQ(rec.entries.size(), 1u);
    EXPECT_EQ(rec.lines()[0],
              "parsesysx: F0 7E 7F 25 09 08 10 02 03 04 05 06 20 7F 08 02 F7  unit config ");
    // The start index is a whole byte: 0xFC travels with its high bit in the group byte.
    rec.clear();
    feed("F0 7E 7F 25 09 7C 01 02 03 04 05 06 40 07 08 00 F7");
    EXPECT_EQ(rec.callText(), "configItems 252: 01 02 03 04 05 06 07 08");
}

// The receiver throws for an item past its image (the unit model does); the entry is then not
// made, as the failure report covers the message.
TEST_F(Replies, NoEntryWhenTheReceiverRefusesTheItems) {
    struct Refusing : Recorder {
        void configItems(std::size_t, std::span<const std::uint8_t>) override {
            throw OutOfBounds("item 257");
        }
    } refusing;
    midisr sr{refusing, refusing};
    EXPECT_THROW(sr.parsemidimb3(hexBytes("F0 7E 7F 25 09 7C 01 02 03 04 05 06 40 07 08 00 F7")),
                 OutOfBounds);
    EXPECT_TRUE(refusing.entries.empty());
}

TEST_F(Replies, FrontPanelReplyIsReportedDecoded) {
    // d0 = A5, d1..d8 = "12345678", d9 = 20, d10 = 83.
    feed("F0 7E 7F 2E 0B 25 31 32 33 34 35 36 40 37 38 20 03 01 F7");
    ASSERT_EQ(rec.callText(), "frontPanel");
    const FrontPanel& p = rec.panel;
    EXPECT_EQ(p.lamps, 0xA5);
    EXPECT_EQ(std::string(p.chars.data(), 8), "12345678");
    EXPECT_EQ(p.config, 2);
    EXPECT_EQ(p.format, 0);
    EXPECT_TRUE(p.rtcFitted);
    EXPECT_EQ(p.mode, 3);
    // The layout round-trips: the data bytes the unit sent come back from the struct.
    const auto d = p.data();
    EXPECT_EQ(hexText(ByteBuffer(std::vector<std::uint8_t>(d.begin(), d.end()))),
              "A5 31 32 33 34 35 36 37 38 20 83");
    ASSERT_EQ(rec.entries.size(), 1u);
    EXPECT_NE(rec.lines()[0].find("01 F7 Front panel LED data "), std::string::npos);
}

TEST_F(Replies, GeneralPurposeInOutReplyReportsInputsAndOutputs) {
    feed("F0 7E 7F 2F 02 01 45 02 F7");
    feed("F0 7E 7F 2F 02 00 03 00 F7");
    EXPECT_EQ(rec.callText(), "gpInOut 81 45 | gpInOut 00 03");
}

TEST_F(Replies, GeneratorResetReplyIsReportedWithItsBcdFields) {
    feed("F0 7E 7F 40 04 01 02 03 04 00 F7");
    EXPECT_EQ(rec.callText(), "generatorReset 01 02 03 04");
    EXPECT_NE(rec.lines().at(0).find("00 F7 GenRst TC "), std::string::npos);
}

TEST_F(Replies, RepliesShorterThanTheirFieldsAreNotActedOn) {
    const char* cases[] = {
        "F0 7E 7F 21 05 01 02 03 04 05 00 F7", // revision with five data bytes
        "F0 7E 7F 21 06 01 02 03 F7",          // count says six, message ends early
        "F0 7E 7F 25 00 F7",                   // unit config without a start index
        "F0 7E 7F 25 09 08 01 02 F7",          // unit config cut short
        "F0 7E 7F 2E 0A 01 02 03 04 05 06 07 00 08 09 0A 00 F7", // front panel, ten bytes
        "F0 7E 7F 2E 0B 25 31 F7",
        "F0 7E 7F 2F 01 01 00 F7",
        "F0 7E 7F 40 03 01 02 03 00 F7",
        "F0 7E 7F 40 F7",
        "F0 7E 7F 21",
        "F0 7E 7F F7",
        "F0 7F 7F 01 01 2A 14 1E F7", // full frame without its frames byte
    };
    for (const char* c : cases) {
        rec.clear();
        EXPECT_NO_THROW(feed(c)) << c;
        EXPECT_EQ(rec.callText(), "") << c;
        EXPECT_EQ(rec.entries.size(), 1u) << c;
    }
}

TEST_F(Replies, AssembledReplyIsJudgedByItsOwnLengthNotByOlderBytesInTheBuffer) {
    feed({"F0 7E 7F", "2E 0B 25 31 32 33 34 35 36 40 37 38 20 03 01 F7"});
    ASSERT_EQ(rec.callText(), "frontPanel");
    rec.clear();
    // A cut-short front-panel reply lands over the first; the buffer still holds the rest of
    // the old one past its end.
    feed({"F0 7E 7F", "2E 0B 25 31 F7"});
    EXPECT_EQ(rec.callText(), "");
    EXPECT_EQ(rec.lines().back(), "parsesysx: F0 7E 7F 2E 0B 25 31 F7 Front panel LED data ");
}

TEST_F(Replies, FullFrameMessageReportsThePositionAndRate) {
    feed("F0 7F 7F 01 01 2A 14 1E 0C F7");
    EXPECT_EQ(rec.callText(), "fullFrame 10:20:30:12 rate 1");
    EXPECT_EQ(rec.lines(),
              std::vector<std::string>{"parsesysx: F0 7F 7F 01 01 2A 14 1E 0C F7  Full Position"});
    EXPECT_EQ(rec.entries[0].kind, monitor::Kind::fullFrame);
    rec.clear();
    feed("F0 7F 7F 01 00 77 3B 3B 1D F7"); // rate 3, 23:59:59:29
    EXPECT_EQ(rec.callText(), "fullFrame 23:59:59:29 rate 3");
}

TEST_F(Replies, RealTimeAndOtherFamiliesOnlyLeaveMonitorLines) {
    const struct {
        const char* msg;
        const char* line; // nullptr: none
    } cases[] = {
        {"F0 7F 7F 06 44 06 01 2A 14 1E 0C 00 F7", " Midi Command"},
        {"F0 7F 7F 07 01 F7", " Midi Tally"},
        {"F0 7F 7F 05 01 F7", ""},
        {"F0 43 10 4C 00 F7", ""},
        {"F0 00 20 33 01 F7", nullptr},
    };
    for (const auto& c : cases) {
        rec.clear();
        feed(c.msg);
        if (c.line)
            EXPECT_EQ(rec.lines(),
                      std::vector<std::string>{"parsesysx: " + std::string(c.msg) + " " + c.line})
                << c.msg;
        else
            EXPECT_TRUE(rec.entries.empty()) << c.msg;
    }
    EXPECT_EQ(rec.callText(), "");
}

// Received system-exclusive messages are listed only while the monitor shows (the MIDI window
// drops them otherwise); they are decoded all the same.
TEST_F(Replies, SysExEntriesAreListedOnlyWhileTheMonitorShows) {
    feed({"F0 7E 7F 21 06 01 02 03 04 05 06 00 F7", "F0 7E 7F 30 00 F7",
          "F0 7F 7F 01 01 2A 14 1E 0C F7", "F0 7F 7F 06 01 F7", "F0 43 10 4C 00 F7",
          "F0 7D 7F 04 F7"});
    ASSERT_EQ(rec.entries.size(), 6u);
    for (const auto& e : rec.entries)
        EXPECT_TRUE(e.whileShown) << monitor::monitorText(e);
    EXPECT_EQ(rec.calls.front(), "revision Core 03.04 Build 05.06 HW 01.02 / ");
}

} // namespace
