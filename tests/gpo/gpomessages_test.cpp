// Masks, records, bodies and framing of the GPO messages, byte for byte.
#include "fakes.h"
#include "gpomessages.h"

#include <gtest/gtest.h>

using namespace gpomsg;

TEST(GpoMessages, ConfigurationMessageCarriesMasksCountAndLocatePoint) {
    const auto digits = tcdigits("00:01:02:03");
    ASSERT_TRUE(digits);
    const auto mb = message7d(configCode, configbody({0x05, 0x00, 0x40}, 2, *digits));
    EXPECT_EQ(mb, bytes({0xF0, 0x7D, 0x7F, 0x01, 0x05, 0x00, 0x40, 0x02, 0x30, 0x30, 0x30, 0x31,
                         0x30, 0x32, 0x30, 0x33, 0xF7}));
}

TEST(GpoMessages, EventMessageCarriesIndexTimecodeAndMask) {
    const auto rec = record("01:00:05:12", maskbyte({true, false, true}));
    ASSERT_TRUE(rec);
    EXPECT_EQ(message7d(eventCode, eventbody(0, *rec)),
              bytes({0xF0, 0x7D, 0x7F, 0x02, 0x00, 0x30, 0x31, 0x30, 0x30, 0x30, 0x35, 0x31, 0x32,
                     0x05, 0xF7}));
}

TEST(GpoMessages, RecordsFromCellText) {
    const struct {
        const char* cell;
        std::optional<Bytes> want;
    } cases[] = {
        {"  01:00:05:12 ", Bytes{'0', '1', '0', '0', '0', '5', '1', '2', 0x21}},
        {"Pulse/Latch", Bytes{0x21}},   // no digit first: the mask alone
        {"", Bytes{0x21}},
        {"\u00e901:00:00:00", Bytes{0x21}}, // not a digit first, so nothing of it travels
        {"1", Bytes{'1', '1', 0x21}},   // a short text gives what it has
        {"01:00:05:1\u00e9", std::nullopt},
        {"01:00\u00e905:12", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(record(QString::fromUtf8(c.cell), 0x21), c.want) << c.cell;
}

TEST(GpoMessages, MaskUsesSevenOutputsOnly) {
    EXPECT_EQ(maskbyte({true, false, true, false, false, false, true}), 0x45);
    EXPECT_EQ(maskbyte({false, false, false, false, false, false, false, true}), 0x00);
    EXPECT_EQ(maskbyte({}), 0x00);
}

TEST(GpoMessages, OutputCommandPacksItsDataByte) {
    EXPECT_EQ(gpoutcommand(0x00), bytes({0xF0, 0x7E, 0x7F, 0x0A, 0x01, 0x00, 0x00, 0xF7}));
    EXPECT_EQ(gpoutcommand(0x45), bytes({0xF0, 0x7E, 0x7F, 0x0A, 0x01, 0x45, 0x00, 0xF7}));
    // A report with bit 7 set must not put 0x80 or more on the wire.
    EXPECT_EQ(gpoutcommand(0x85), bytes({0xF0, 0x7E, 0x7F, 0x0A, 0x01, 0x05, 0x01, 0xF7}));
}

TEST(GpoMessages, WellFormedSysexRejectsHighDataBytes) {
    EXPECT_TRUE(wellFormedSysex(bytes({0xF0, 0x7D, 0x7F, 0x01, 0x7F, 0xF7})));
    EXPECT_FALSE(wellFormedSysex(bytes({0xF0, 0x7D, 0x7F, 0x01, 0x80, 0xF7})));
    EXPECT_FALSE(wellFormedSysex(bytes({0xF0, 0x7D, 0x7F})));
    EXPECT_FALSE(wellFormedSysex(ByteBuffer()));
}
