// Building the 0x7E commands and the MIDI Machine Control messages, and the 8-to-7-bit packing.
#include "fixture.h"

#include <functional>
#include <random>
#include <vector>

namespace {

using Commands = ProtocolTest;

// No byte between F0 and the final F7 may have bit 7 set.
void expectWellFormed(const ByteBuffer& mb, const std::string& what) {
    // ASSERT_GE returns from this helper on a message under two bytes, so the loop below never
    // indexes outside it. Only the bytes between the leading F0 and the final F7 are checked
    // against 0x80.
    ASSERT_GE(mb.size(), 2u) << what;
    EXPECT_EQ(mb[0], 0xF0) << what;
    EXPECT_EQ(mb[mb.size() - 1], 0xF7) << what;
    for (std::size_t i = 1; i + 1 < mb.size(); ++i)
        EXPECT_LT(mb[i], 0x80) << what << " byte " << i;
}

// Each case lists every message its builder hands to outlong, in order, and setunitconfig and
// setDisplaySource send two. Fixed layouts end with a group byte before F7, and it is 00 when no
// data byte has bit 7 set. For example, rqconfig 15 8 gives count 01, data 08 and group byte 00.
TEST_F(Commands, EachBuilderSendsExactlyItsBytes) {
    const struct {
        const char* what;
        std::function<void(midisr&)> build;
        std::vector<std::string> sent;
    } cases[] = {
        {"cmd7e 11", [](midisr& s) { s.cmd7e(0x11); }, {"F0 7E 7F 11 00 F7"}},
        {"rqconfig 15 8", [](midisr& s) { s.rqconfig(0x15, 8); }, {"F0 7E 7F 15 01 08 00 F7"}},
        {"poll", [](midisr& s) { s.cmd7e2data(0x0E, 0, 1); }, {"F0 7E 7F 0E 02 00 01 00 F7"}},
        {"setunitconfig",
         [](midisr& s) { s.setunitconfig(0x0F, 2); },
         {"F0 7E 7F 05 02 0F 02 00 F7", "F0 7E 7F 07 00 F7"}},
        {"setgenrst",
         [](midisr& s) { s.setgenrst("01:02:03:04"); },
         {"F0 7E 7F 20 04 01 02 03 04 00 F7"}},
        {"setgenrst BCD",
         [](midisr& s) { s.setgenrst("23:59:45:24"); },
         {"F0 7E 7F 20 04 23 59 45 24 00 F7"}},
        {"midilocate",
         [](midisr& s) { s.midilocate("10:20:30:12"); },
         {"F0 7F 7F 06 44 06 01 2A 14 1E 0C 00 F7"}},
        {"mmcread", [](midisr& s) { s.mmcread(1); }, {"F0 7F 7F 06 42 01 01 F7"}},
        {"outputs on", [](midisr& s) { s.setgpout(0x45); }, {"F0 7E 7F 0A 01 45 00 F7"}},
        {"outputs clear", [](midisr& s) { s.setgpout(0); }, {"F0 7E 7F 0A 01 00 00 F7"}},
        {"clock 2013-06-21 14:05:09 Friday",
         [](midisr& s) {
             // The values go out in the order given, each as one byte whose hex digits are its
             // decimal digits. The year keeps its last two, so 2013 becomes 13 and 21 becomes
             // 0x21.
             s.setClock({14, 5, 9, 2013, 6, 21, 6});
         },
         {"F0 7E 7F 0F 07 14 05 09 13 06 21 06 00 F7"}},
        // The commands by name send what the numbered builders send.
        {"key up", [](midisr& s) { s.pressKey(unitcmd::Key::up); }, {"F0 7E 7F 0E 02 01 01 00 F7"}},
        {"key right",
         [](midisr& s) { s.pressKey(unitcmd::Key::right); },
         {"F0 7E 7F 0E 02 02 01 00 F7"}},
        {"key left",
         [](midisr& s) { s.pressKey(unitcmd::Key::left); },
         {"F0 7E 7F 0E 02 03 01 00 F7"}},
        {"key down",
         [](midisr& s) { s.pressKey(unitcmd::Key::down); },
         {"F0 7E 7F 0E 02 04 01 00 F7"}},
        {"user configuration 3",
         [](midisr& s) { s.selectUserConfig(3); },
         {"F0 7E 7F 0E 02 05 03 00 F7"}},
        {"display poll", [](midisr& s) { s.pollDisplay(); }, {"F0 7E 7F 0E 02 00 01 00 F7"}},
        {"display request", [](midisr& s) { s.requestDisplay(); }, {"F0 7E 7F 1E 00 F7"}},
        {"generator-reset request",
         [](midisr& s) { s.requestGeneratorReset(); },
         {"F0 7E 7F 1F 00 F7"}},
        {"revision request", [](midisr& s) { s.requestRevision(); }, {"F0 7E 7F 11 00 F7"}},
        {"unit configuration request",
         [](midisr& s) { s.requestUnitConfig(0x40); },
         {"F0 7E 7F 15 01 40 00 F7"}},
        {"display source",
         [](midisr& s) { s.setDisplaySource(3); },
         {"F0 7E 7F 05 02 0F 03 00 F7", "F0 7E 7F 07 00 F7"}},
        {"GPO configuration",
         [](midisr& s) { s.gpo7d().sendConfig("AB"); },
         {"F0 7D 7F 01 41 42 F7"}},
        {"GPO event", [](midisr& s) { s.gpo7d().sendEvent("C"); }, {"F0 7D 7F 02 43 F7"}},
        {"full refresh",
         [](midisr& s) { s.rqallconfig(); },
         {"F0 7E 7F 15 01 00 00 F7", "F0 7E 7F 15 01 08 00 F7", "F0 7E 7F 16 01 00 00 F7",
          "F0 7E 7F 16 01 08 00 F7", "F0 7E 7F 16 01 10 00 F7", "F0 7E 7F 1C 01 00 00 F7",
          "F0 7E 7F 1C 01 08 00 F7", "F0 7E 7F 11 00 F7"}},
        {"packing 81 02 FF",
         [](midisr& s) { s.mb7esend(0x30, hexBytes("81 02 FF")); },
         {"F0 7E 7F 30 03 01 02 7F 05 F7"}},
        {"packing 80 … 80",
         [](midisr& s) { s.mb7esend(0x30, hexBytes("80 00 00 00 00 00 80")); },
         {"F0 7E 7F 30 07 00 00 00 00 00 00 00 41 F7"}},
        {"eight bytes: two groups",
         [](midisr& s) { s.mb7esend(0x30, hexBytes("01 02 03 04 05 06 07 88")); },
         {"F0 7E 7F 30 08 01 02 03 04 05 06 07 00 08 01 F7"}},
        // Values of 0x80 or more handed to a fixed layout are packed by the general rule.
        {"rqconfig 88", [](midisr& s) { s.rqconfig(0x15, 0x88); }, {"F0 7E 7F 15 01 08 01 F7"}},
        {"setunitconfig 90",
         [](midisr& s) { s.setunitconfig(0x8F, 0x90); },
         {"F0 7E 7F 05 02 0F 10 03 F7", "F0 7E 7F 07 00 F7"}},
        {"setgenrst 80",
         [](midisr& s) { s.setgenrst("23:80:00:00"); },
         {"F0 7E 7F 20 04 23 00 00 00 04 F7"}},
        {"outputs 80", [](midisr& s) { s.setgpout(0x80); }, {"F0 7E 7F 0A 01 00 01 F7"}},
        // Codes and MMC fields keep their low seven bits.
        {"code 91", [](midisr& s) { s.cmd7e(0x91); }, {"F0 7E 7F 11 00 F7"}},
        {"mmcread 81", [](midisr& s) { s.mmcread(0x81); }, {"F0 7F 7F 06 42 01 01 F7"}},
        {"midilocate 99",
         [](midisr& s) { s.midilocate("23:99:99:99"); },
         {"F0 7F 7F 06 44 06 01 37 63 63 63 00 F7"}},
        {"midilocate negative",
         [](midisr& s) { s.midilocate("00:-9:00:00"); },
         {"F0 7F 7F 06 44 06 01 20 77 00 00 00 F7"}},
    };
    // The packing cases trace as follows. For 81 02 FF, the low seven bits 01 02 7F are followed
    // by a group byte with bit i set when data byte i had bit 7 set, so 0x01 | 0x04 = 0x05. Eight
    // bytes fill one group of seven and start a second group, whose byte is 01 for 0x88.
    for (const auto& c : cases) {
        // Only sent is cleared, so got holds just this builder's messages; calls and entries are
        // not compared in this test.
        rec.sent.clear();
        c.build(m);
        std::vector<std::string> got;
        for (const auto& mb : rec.sent) {
            got.push_back(hexText(mb));
            // Framing is checked on every message, even when its text already differs from the
            // expected one.
            expectWellFormed(mb, c.what);
        }
        // Comparing whole vectors also catches a missing or extra message, not only a wrong one.
        EXPECT_EQ(got, c.sent) << c.what;
    }
}

// The hour byte has room for 0-31 only; a typed 96 would locate somewhere else in silence.
TEST_F(Commands, TimecodesWithHoursAbove23AreRefusedWithAMessageAndNothingIsSent) {
    const struct {
        const char* tc;
        std::function<void(midisr&, const std::string&)> build;
    } cases[] = {
        {"24:00:00:00", [](midisr& s, const std::string& tc) { s.midilocate(tc); }},
        {"96:00:00:00", [](midisr& s, const std::string& tc) { s.midilocate(tc); }},
        {"99:59:59:24", [](midisr& s, const std::string& tc) { s.setgenrst(tc); }},
        {"24:00:00:00", [](midisr& s, const std::string& tc) { s.setgenrst(tc); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tc);
        // clear() also empties calls, so callText must come out as exactly the one refusal message
        // for this timecode.
        rec.clear();
        c.build(m, c.tc);
        EXPECT_TRUE(rec.sent.empty());
        EXPECT_EQ(rec.callText(), std::string("message The timecode ") + c.tc +
                                      " has hours above 23. Nothing was sent.");
    }
    // The last hour of the day still goes out.
    rec.clear();
    // Hour 23 is the highest accepted, and each builder sends its single message without any
    // report.
    m.midilocate("23:59:59:24");
    m.setgenrst("23:59:59:24");
    EXPECT_EQ(rec.sent.size(), 2u);
    EXPECT_EQ(rec.callText(), "");
}

TEST_F(Commands, MessageLengthIsSixPlusDataPlusGroups) {
    const struct {
        std::size_t n, length;
    } cases[] = {{0, 6}, {1, 8}, {7, 14}, {8, 16}, {14, 22}, {28, 38}, {29, 40}};
    for (const auto& c : cases) {
        rec.sent.clear();
        m.mb7esend(0x30, ByteBuffer(c.n));
        ASSERT_EQ(rec.sent.size(), 1u);
        EXPECT_EQ(rec.sent[0].size(), c.length) << c.n;
        // Byte 4 carries n, the unpacked data count, not the number of bytes sent.
        EXPECT_EQ(rec.sent[0][4], c.n);
    }
}

TEST_F(Commands, DataBeyondTheWorkingBufferThrowsAndSendsNothing) {
    // Since 29 bytes still fit, 30 is the first count that throws.
    EXPECT_THROW(m.mb7esend(0x30, ByteBuffer(30)), OutOfBounds);
    EXPECT_THROW(m.mb7esend(0x30, ByteBuffer(200)), OutOfBounds);
    ByteBuffer working(40);
    working[3] = 0x30;
    working[4] = 0x90;
    // midi8bit reads the count from byte 4 of the working buffer. Here it is 0x90, which is 144.
    EXPECT_THROW(m.midi8bit(working), OutOfBounds);
    ByteBuffer large(200);
    large[4] = 0x90; // room enough, but a count above 127 cannot be sent
    EXPECT_THROW(m.midi8bit(large), OutOfBounds);
    // None of the four throwing calls reached outlong.
    EXPECT_TRUE(rec.sent.empty());
}

TEST_F(Commands, PackingThenUnpackingGivesBackTheData) {
    // The fixed seed gives every run the same data, so any failure repeats.
    std::mt19937 rng(20261213);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 20; ++round) {
        // The counts run from 0 to 28, so each partial group size from one to seven is covered, up
        // to four full groups.
        for (std::size_t n = 0; n <= 28; ++n) {
            ByteBuffer data(n);
            for (std::size_t j = 0; j < n; ++j)
                data[j] = static_cast<std::uint8_t>(byte(rng));
            rec.sent.clear();
            m.mb7esend(0x30, data);
            ASSERT_EQ(rec.sent.size(), 1u);
            ByteBuffer message = rec.sent[0];
            expectWellFormed(message, "n=" + std::to_string(n));
            // m72h8 unpacks in place, leaving the n data bytes contiguous from index 5.
            midisr::m72h8(message);
            EXPECT_EQ(message.mid(5, n), data) << "n=" + std::to_string(n);
        }
    }
}

TEST_F(Commands, UnpackingLeavesAGroupWhoseHighBitByteIsMissing) {
    // n = 9 claims a second group whose high-bit byte lies past the buffer.
    ByteBuffer mb = hexBytes("F0 7E 7F 30 09 01 02 03 04 05 06 07 7F 08 09");
    // Group byte 7F puts bit 7 back on all seven bytes of the first group. The bytes after that
    // group, 7F 08 09, stay exactly as received.
    midisr::m72h8(mb);
    EXPECT_EQ(hexText(mb), "F0 7E 7F 30 09 81 82 83 84 85 86 87 7F 08 09");
    ByteBuffer tiny = hexBytes("F0 7E 7F");
    // A buffer that ends before the count byte is left alone without throwing.
    EXPECT_NO_THROW(midisr::m72h8(tiny));
}

} // namespace
