// The GPO messages: sending configuration and events, decoding the unit's reports.
#include "fixture.h"

#include <vector>

namespace {

using Gpo7d = ProtocolTest;

TEST_F(Gpo7d, BodyIsSentUnchangedBetweenHeaderAndEnd) {
    m.gpo7d().midistring7d(std::string("\x00\x41\x42", 3), 2);
    m.gpo7d().midistring7d("", 1);
    // Bytes of 0x80 or more would end the message early: only their low seven bits are sent.
    m.gpo7d().midistring7d("\x85\xC3", 0x81);
    ASSERT_EQ(rec.sent.size(), 3u);
    EXPECT_EQ(hexText(rec.sent[0]), "F0 7D 7F 02 00 41 42 F7");
    EXPECT_EQ(hexText(rec.sent[1]), "F0 7D 7F 01 F7");
    EXPECT_EQ(hexText(rec.sent[2]), "F0 7D 7F 01 05 43 F7");
}

TEST_F(Gpo7d, ConfigurationReportGivesTheGoToTime) {
    const std::string report = "F0 7D 7F 03 01 02 03 04 31 32 33 34 35 36 37 38 F7";
    feed(report);
    EXPECT_EQ(rec.callText(), "gpoConfigReport 12:34:56:78");
    // The hex dump ends in a blank and the label begins with one.
    EXPECT_EQ(rec.lines(), std::vector<std::string>{"parsesysx: " + report + "  GPO Config"});
    EXPECT_EQ(rec.entries[0].kind, monitor::Kind::gpo);
    // Too short to hold the eight digits: no go-to time.
    rec.clear();
    feed("F0 7D 7F 03 01 02 03 04 31 32 33 34 35 36 37 F7");
    EXPECT_EQ(rec.callText(), "gpoConfigReport ");
    EXPECT_EQ(rec.lines().back(),
              "parsesysx: F0 7D 7F 03 01 02 03 04 31 32 33 34 35 36 37 F7  GPO Config");
}

TEST_F(Gpo7d, DataReportAndUnknownCodes) {
    feed("F0 7D 7F 04 00 01 F7");
    EXPECT_EQ(rec.lines().back(), "parsesysx: F0 7D 7F 04 00 01 F7  GPO Data");
    EXPECT_EQ(rec.callText(), "gpoDataReport");
    rec.clear();
    feed("F0 7D 7F 09 F7");
    feed("F0 7D 7F 1A F7");
    EXPECT_EQ(rec.callText(),
              "message Unrecognised midi data - 9 | message Unrecognised midi data - 1A");
    EXPECT_EQ(rec.lines().back(), "parsesysx: F0 7D 7F 1A F7 ");
}

// Byte 3 is the code whatever it holds, the closing F7 included; only a message that ends before
// byte 3 has no code to name. The buffer is longer than the message and holds an older code
// byte past its end, which must not be read.
TEST_F(Gpo7d, ShortMessagesNameByteThreeOrSayTheyAreTooShort) {
    const struct {
        const char* message;
        const char* box;
    } cases[] = {
        {"F0 7D 7F F7", "message Unrecognised midi data - F7"},
        {"F0 7D F7", "message Unrecognised midi data - message too short"},
        {"F0 7D 7F", "message Unrecognised midi data - message too short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        rec.clear();
        ByteBuffer mb = hexBytes("F0 7D 7F 04 00 F7");
        const ByteBuffer message = hexBytes(c.message);
        for (std::size_t i = 0; i < message.size(); ++i)
            mb[i] = message[i];
        m.gpo7d().parsemidi7d(mb, static_cast<std::int32_t>(message.size()));
        EXPECT_EQ(rec.callText(), c.box);
        EXPECT_EQ(rec.lines().back(), std::string("parsesysx: ") + c.message + " ");
    }
    // Through the stream parser, as the unit's bytes arrive.
    rec.clear();
    feed("F0 7D 7F F7");
    EXPECT_EQ(rec.callText(), "message Unrecognised midi data - F7");
}

} // namespace
