// Masks, records and bodies of the GPO messages, byte for byte.
#include "protocol/gpomessages.h"

#include <gtest/gtest.h>

using namespace gpomsg;

TEST(GpoMessages, ConfigurationBodyCarriesMasksCountAndLocatePoint) {
    // tcdigits drops the colons and yields the eight digits as ASCII characters, here 0x30 0x30
    // 0x30 0x31 0x30 0x32 0x30 0x33.
    const auto digits = tcdigits("00:01:02:03");
    ASSERT_TRUE(digits);
    // The body order is the mask bytes as given, then the count 2, then the eight digits.
    EXPECT_EQ(configbody({0x05, 0x00, 0x40}, 2, *digits),
              Bytes({0x05, 0x00, 0x40, 0x02, 0x30, 0x30, 0x30, 0x31, 0x30, 0x32, 0x30, 0x33}));
}

TEST(GpoMessages, EventBodyCarriesIndexTimecodeAndMask) {
    // maskbyte sets bit i for output i, so true, false, true gives 0x05, and record pairs the
    // digits with that mask.
    const auto rec = record("01:00:05:12", maskbyte({true, false, true}));
    ASSERT_TRUE(rec);
    // The event body is the index first, then the digits, with the mask byte last.
    EXPECT_EQ(eventbody(0, *rec),
              Bytes({0x00, 0x30, 0x31, 0x30, 0x30, 0x30, 0x35, 0x31, 0x32, 0x05}));
    // The explicit length 3 keeps the leading zero byte in the expected string, and bodytext
    // copies each byte as one char.
    EXPECT_EQ(bodytext(Bytes{0x00, 0x41, 0x7F}), std::string("\0A\x7F", 3));
}

TEST(GpoMessages, RecordsFromCellText) {
    const struct {
        const char* cell;
        std::optional<Bytes> want;
    } cases[] = {
        {"  01:00:05:12 ", Bytes{'0', '1', '0', '0', '0', '5', '1', '2', 0x21}},
        {"Pulse/Latch", Bytes{0x21}}, // no digit first: the mask alone
        {"", Bytes{0x21}},
        {"\u00e901:00:00:00", Bytes{0x21}}, // not a digit first, so nothing of it travels
        // A text that begins with a digit travels only as a whole time the unit takes.
        {"1", std::nullopt},
        {"01:00:05:12:99", std::nullopt},
        {"01:99:99:99", std::nullopt},
        {"01:00:05:1\u00e9", std::nullopt},
        {"01:00\u00e905:12", std::nullopt},
        // The unit's day ends at 23:59:59:24.
        {"23:59:59:24", Bytes{'2', '3', '5', '9', '5', '9', '2', '4', 0x21}},
        {"24:00:00:00", std::nullopt},
        {"96:00:00:00", std::nullopt},
    };
    // 0x21 is simply the mask handed to every call. record trims surrounding blanks and sends the
    // mask alone when the text does not start with an ASCII digit. A digit-led text that is not a
    // whole valid time gives nullopt.
    for (const auto& c : cases)
        EXPECT_EQ(record(c.cell, 0x21), c.want) << c.cell;
}

TEST(GpoMessages, MaskUsesSevenOutputsOnly) {
    // Outputs 0, 2 and 6 give 0x01 | 0x04 | 0x40 = 0x45.
    EXPECT_EQ(maskbyte({true, false, true, false, false, false, true}), 0x45);
    // An eighth output has no bit in the byte, so it leaves the mask at zero.
    EXPECT_EQ(maskbyte({false, false, false, false, false, false, false, true}), 0x00);
    EXPECT_EQ(maskbyte({}), 0x00);
}

TEST(GpoMessages, TimecodeProblemsAreNamed) {
    const struct {
        const char* text;
        const char* problem; // nullptr: a time the unit takes
    } cases[] = {
        {"00:00:00:00", nullptr},
        {"23:59:59:29", nullptr},
        {"24:00:00:00", "has hours above 23"},
        {"01:60:00:00", "has minutes above 59"},
        {"01:00:60:00", "has seconds above 59"},
        {"01:00:00:30", "has frames above 29"},
        {"01:00:0X:00", "is not in the form HH:MM:SS:FF"},
        {"01:00:05:12:99", "is not in the form HH:MM:SS:FF"},
        {"1:00:00:00", "is not in the form HH:MM:SS:FF"},
        {"01-00-00-00", "is not in the form HH:MM:SS:FF"},
        {"", "is not in the form HH:MM:SS:FF"},
        {"01:00:00:0\u0661", "holds a character that is not plain ASCII"},
    };
    for (const auto& c : cases) {
        // This returns no value for an accepted time and otherwise the phrase naming the problem.
        // Frames up to 29 are accepted here.
        const auto p = timecodeProblem(c.text);
        if (c.problem)
            EXPECT_EQ(p, std::string(c.problem)) << c.text;
        else
            EXPECT_FALSE(p) << c.text << ": " << *p;
        // tcdigits yields digits exactly when timecodeProblem finds nothing, so the two always
        // agree on each text.
        EXPECT_EQ(tcdigits(c.text).has_value(), c.problem == nullptr) << c.text;
    }
}
