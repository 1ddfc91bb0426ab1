// Timecode arithmetic, BCD, hex text, field splitting and the checked byte buffer.
#include "utils/bytebuffer.h"
#include "utils/qvsr.h"

#include <gtest/gtest.h>

using namespace qvsr;

// At 25 fps an hour is 90000 frames and a minute is 1500, so 10:20:30:40 is 900000 + 30000 + 750 +
// 40 = 930790. Formatting carries those 40 frames into 31 s 15 f, wraps 2160000 (24 h) to midnight
// and wraps -1 to the day's last frame. tc2frm takes out-of-range fields as given: 75 minutes
// gives 112500.
TEST(Timecode, FramesAndStringsConvertAt25fps) {
    EXPECT_EQ(str2frms("01:00:00:00"), 90000);
    EXPECT_EQ(str2frms("00:01:00:00"), 1500);
    EXPECT_EQ(str2frms("10:20:30:40"), 930790);
    EXPECT_EQ(frms2str(930790), "10:20:31:15");
    EXPECT_EQ(frms2str(2160000), "00:00:00:00");
    EXPECT_EQ(frms2str(-1), "23:59:59:24");
    EXPECT_EQ(tc2frm(0, 75, 0, 0), 112500);
    EXPECT_EQ(tc2frm(1, -1, 0, 0), 88500);
}

// Each case crosses a frame, second or midnight boundary, checked in both directions.
TEST(Timecode, StepsWrapAtMidnight) {
    const struct {
        const char* in;
        const char* next;
        const char* prev;
    } cases[] = {
        {"23:59:59:24", "00:00:00:00", "23:59:59:23"},
        {"00:00:00:00", "00:00:00:01", "23:59:59:24"},
        {"00:00:00:24", "00:00:01:00", "00:00:00:23"},
        {"00:00:01:00", "00:00:01:01", "00:00:00:24"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(inctcstr(c.in), c.next) << c.in;
        EXPECT_EQ(dectcstr(c.in), c.prev) << c.in;
    }
}

TEST(Timecode, FieldsAreReadByPositionAndNonNumbersGiveZero) {
    // The separators are not looked at; frames come from the last two characters.
    EXPECT_EQ(str2frms("01x02y03z04"), tc2frm(1, 2, 3, 4));
    EXPECT_EQ(str2frms("ab:02:03:cd"), tc2frm(0, 2, 3, 0));
    // In "1:" the first two and the last two characters are the same text, and each reads as 1.
    EXPECT_EQ(str2frms("1:"), 90000 + 0 + 0 + 1);
    EXPECT_EQ(str2frms(""), 0);
    // A far-negative count still formats as a time of day.
    EXPECT_EQ(frms2str(-2160001), "23:59:59:24");
}

// i2s pads to two digits without cutting longer numbers, and int2bcd keeps the last two decimal
// digits, so 2013 gives 0x13. str2bcd with an offset reads the two characters there: index 9 of
// the timecode is "04". mb2hex writes each of the first count bytes followed by a space.
TEST(Text, DecimalBcdAndHex) {
    EXPECT_EQ(i2s(0), "00");
    EXPECT_EQ(i2s(5), "05");
    EXPECT_EQ(i2s(12), "12");
    EXPECT_EQ(i2s(100), "100");
    EXPECT_EQ(int2bcd(7), 0x07);
    EXPECT_EQ(int2bcd(59), 0x59);
    EXPECT_EQ(int2bcd(2013), 0x13);
    EXPECT_EQ(str2bcd(ByteBuffer{'2', '3'}), 0x23);
    EXPECT_EQ(str2bcd(ByteBuffer{'3', '5'}), 0x35);
    EXPECT_EQ(str2bcd("01:02:03:04", 9), 0x04);
    EXPECT_EQ(byte2hex(10), "0A");
    EXPECT_EQ(byte2hex(255), "FF");
    EXPECT_EQ(mb2hex(ByteBuffer{0xF0, 0x7E}, 2), "F0 7E ");
    EXPECT_EQ(mb2hex(ByteBuffer{0xF0, 0x7E, 0x7F}, 3), "F0 7E 7F ");
    EXPECT_EQ(mb2hex(ByteBuffer{0xF0}, 0), "");
    EXPECT_EQ(mb2hex(ByteBuffer{0x00, 0x9A, 0xFF}, 2), "00 9A ");
    // A count past the buffer reads nothing outside it.
    EXPECT_THROW(mb2hex(ByteBuffer{0xF0, 0x7E}, 3), OutOfBounds);
    std::string line = "note off: ";
    // An appendHex that throws leaves the line as it was.
    EXPECT_THROW(appendHex(line, ByteBuffer{0x80}, 2), OutOfBounds);
    EXPECT_EQ(line, "note off: ");
    appendHex(line, ByteBuffer{0x80, 0x3C, 0x40}, 3);
    EXPECT_EQ(line, "note off: 80 3C 40 ");
}

// splittab returns the text before the first tab and keeps what follows it. A field is trimmed
// only when a tab was found, so a line with no tab comes back whole.
TEST(Text, SplitTabTrimsFieldsButNotAWholeLine) {
    std::string t = "a\tb\tc";
    EXPECT_EQ(splittab(t), "a");
    EXPECT_EQ(t, "b\tc");
    EXPECT_EQ(splittab(t), "b");
    EXPECT_EQ(splittab(t), "c");
    EXPECT_EQ(t, "");
    std::string blanks = "  x ";
    EXPECT_EQ(splittab(blanks), "  x ");
    std::string padded = "  x \ty";
    EXPECT_EQ(splittab(padded), "x");
}

// Splitting at each single space, two spaces in a row give one empty field.
TEST(Text, SplitSpaceKeepsEmptyFields) {
    std::string t = "F0  7E";
    EXPECT_EQ(splitspace2(t), "F0");
    EXPECT_EQ(splitspace2(t), "");
    EXPECT_EQ(splitspace2(t), "7E");
    EXPECT_EQ(t, "");
}

// mid(2, 3) on four bytes reaches one past the end. resize keeps the old bytes and zero-fills the
// new ones.
TEST(ByteBufferTest, ZeroFilledAndCheckedOnEveryIndex) {
    ByteBuffer b(4);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(b[i], 0);
    b[3] = 0xF7;
    EXPECT_THROW(b[4] = 1, OutOfBounds);
    const ByteBuffer& cb = b;
    EXPECT_THROW((void)cb[100], OutOfBounds);
    EXPECT_THROW((void)b.mid(2, 3), OutOfBounds);
    EXPECT_EQ(b.mid(2, 2), (ByteBuffer{0x00, 0xF7}));
    b.resize(6);
    EXPECT_EQ(b[3], 0xF7);
    EXPECT_EQ(b[5], 0);
}
