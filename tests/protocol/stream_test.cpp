// The input stream: classifying blocks, assembling SysEx messages that arrive in pieces.
#include "fixture.h"

#include <vector>

namespace {

using Stream = ProtocolTest;

// Their entries are listed whether the monitor shows or not.
TEST_F(Stream, ChannelAndRealTimeBlocksLeaveMonitorEntriesListedEvenWhileTheMonitorIsHidden) {
    const struct {
        const char* block;
        const char* line; // nullptr: no line at all
    } cases[] = {
        {"90 3C 40", nullptr},
        {"80 3C 00", "note off: 80 3C 00 "},
        {"F8", "realtime: F8 "},
        {"FE", "realtime: FE "},
        {"A1 3C 10", "poly key pressure: A1 3C 10 "},
        {"B0 07 64", "control change: B0 07 64 "},
        {"C5 02", "program change: C5 02 "},
        {"D0 40", "Channel Pressure: D0 40 "},
        {"EF 00 40", "Pitch Wheel: EF 00 40 "},
        // Several short messages in one packet: the block is judged by its first byte only.
        {"80 3C 00 90 3C 40", "note off: 80 3C 00 90 3C 40 "},
        {"F2 01 02", nullptr},
        {"F6", nullptr},
    };
    for (const auto& c : cases) {
        rec.clear();
        feed(c.block);
        if (c.line) {
            EXPECT_EQ(rec.lines(), std::vector<std::string>{c.line}) << c.block;
            EXPECT_FALSE(rec.entries.at(0).whileShown) << c.block;
            EXPECT_EQ(rec.entries.at(0).direction, monitor::Direction::in);
        } else {
            EXPECT_TRUE(rec.entries.empty()) << c.block;
        }
        EXPECT_TRUE(rec.calls.empty()) << c.block;
    }
}

TEST_F(Stream, ShortMessagesInConsecutiveBlocksAreHandledInOrder) {
    feed({"80 3C 00", "F8", "F1 10 00", "B0 07 64"});
    EXPECT_EQ(rec.lines(), (std::vector<std::string>{"note off: 80 3C 00 ", "realtime: F8 ",
                                                     "control change: B0 07 64 "}));
    EXPECT_EQ(m.mtclast, 1);
}

TEST_F(Stream, QuarterFrameBlockReachesTheTimeCodeDecoderWithOrWithoutAPadByte) {
    feed("F1 25 00");
    EXPECT_EQ(m.mtclast, 2);
    EXPECT_EQ(m.qfs, 5);
    // A port delivers a quarter frame as its two bytes; that block is decoded too.
    feed("F1 36");
    EXPECT_EQ(m.mtclast, 3);
    EXPECT_EQ(m.qfs, 0x65);
    feed("F1");
    EXPECT_EQ(m.mtclast, 3);
}

TEST_F(Stream, SysExInPiecesIsDecodedOnceWhenItsEndArrives) {
    feed("F0 7E 7F");
    EXPECT_TRUE(rec.calls.empty());
    feed("21 06 01 02 03 04 05 06 00 F7");
    EXPECT_EQ(m.sysxlen, 13);
    EXPECT_EQ(hexText(m.sysxmb.mid(0, 13)), "F0 7E 7F 21 06 01 02 03 04 05 06 00 F7");
    EXPECT_EQ(m.sysxmb.size(), 64u);
    EXPECT_EQ(rec.callText(), "revision Core 03.04 Build 05.06 HW 01.02 / ");
    ASSERT_EQ(rec.entries.size(), 1u);
    EXPECT_EQ(rec.lines()[0], "parsesysx: F0 7E 7F 21 06 01 02 03 04 05 06 00 F7  revision data ");
}

TEST_F(Stream, ReplySplitOverThreeBlocksReportsItsValues) {
    feed({"F0 7E 7F", "25 09 08 01 02", "03 04 05 06 00 07 08 00 F7"});
    EXPECT_EQ(rec.callText(), "configItems 8: 01 02 03 04 05 06 07 08");
}

TEST_F(Stream, CompleteSysExInOneBlockBypassesTheAssembly) {
    feed({"F0 7E 7F", "30 00"});
    const ByteBuffer before = m.sysxmb;
    feed("F0 7E 7F 11 00 F7");
    EXPECT_EQ(m.sysxlen, 5);
    EXPECT_EQ(m.sysxmb, before);
    EXPECT_EQ(rec.lines(), std::vector<std::string>{"parsesysx: F0 7E 7F 11 00 F7  "});
}

TEST_F(Stream, EachF7InADataBlockHandsOnTheBufferGrownSoFar) {
    feed({"F0 7E 7F", "30 00 F7 01 F7"});
    EXPECT_EQ(rec.lines(), (std::vector<std::string>{"parsesysx: F0 7E 7F 30 00 F7  ",
                                                     "parsesysx: F0 7E 7F 30 00 F7 01 F7  "}));
    EXPECT_EQ(m.sysxlen, 8);
}

TEST_F(Stream, F0InsideADataBlockStartsTheNextMessage) {
    // The end of one reply and a whole acknowledgement in one packet: the acknowledgement is
    // counted and the first reply is not decoded a second time.
    feed({"F0 7E 7F", "30 00 F7 F0 7E 7F 7F 00 F7"});
    EXPECT_EQ(rec.lines(), std::vector<std::string>{"parsesysx: F0 7E 7F 30 00 F7  "});
    EXPECT_EQ(rec.callText(), "acknowledged");
    EXPECT_EQ(hexText(m.sysxmb.mid(0, 6)), "F0 7E 7F 7F 00 F7");
}

TEST_F(Stream, ShortStartAndEndBlocksDelimitTheAssembly) {
    // A port may split a message anywhere, so a start of one or two bytes starts it and an F7
    // alone ends it.
    feed({"F0 7E 7F", "30 00 F7"});
    rec.clear();
    feed({"F0 7E", "7F 7F 00", "F7"});
    EXPECT_EQ(rec.callText(), "acknowledged");
    feed({"F0", "7E 7F 31 00", "F7 00 00"});
    EXPECT_EQ(rec.lines(), std::vector<std::string>{"parsesysx: F0 7E 7F 31 00 F7  "});
}

TEST_F(Stream, MessageOutgrowingTheAssemblyBufferIsDroppedWithoutWritingPastIt) {
    feed("F0 7E 7F");
    std::string data;
    for (int i = 0; i < 70; ++i)
        data += "01 ";
    EXPECT_NO_THROW(feed("30 00 " + data));
    EXPECT_NO_THROW(feed("02 02 F7"));
    EXPECT_EQ(m.sysxmb.size(), 64u);
    EXPECT_EQ(m.sysxlen, 64);
    EXPECT_EQ(rec.lines(),
              std::vector<std::string>{"parsesysx: message longer than 64 bytes dropped"});
    // A later F7 that still belongs to the same overlong stream is not decoded either.
    feed("F7 00 00");
    EXPECT_EQ(rec.entries.size(), 2u);

    // The next message is assembled and decoded normally.
    rec.clear();
    feed({"F0 7E 7F", "7F 00 F7"});
    EXPECT_EQ(rec.callText(), "acknowledged");
    EXPECT_TRUE(rec.entries.empty());
}

TEST_F(Stream, MessageFillingTheAssemblyBufferExactlyIsDecoded) {
    std::string data;
    for (int i = 0; i < 59; ++i)
        data += "01 ";
    feed({"F0 7E 7F", ("30 " + data + "F7").c_str()});
    EXPECT_EQ(m.sysxlen, 64);
    ASSERT_EQ(rec.entries.size(), 1u);
    EXPECT_EQ(rec.lines()[0].rfind("parsesysx: F0 7E 7F 30 01", 0), 0u);
}

TEST_F(Stream, DataBeforeInitOrAnyStartStaysInsideTheAssemblyBuffer) {
    midisr fresh{rec, rec};
    EXPECT_NO_THROW(fresh.parsemidimb3(hexBytes("01 02 F7")));
    EXPECT_EQ(fresh.sysxlen, 3);
    fresh.init();
    EXPECT_EQ(fresh.sysxmb.size(), 128u);
}

} // namespace
