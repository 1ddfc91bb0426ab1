// Assembling MIDI time code quarter frames into positions, and the continuity counters.
#include "fixture.h"

#include <cstdio>
#include <vector>

namespace {

class Mtc : public ProtocolTest {
protected:
    // The eight quarter frames of one position, each as the two-byte block a port delivers.
    // skip: a piece left out (-1 for none).
    void position(int h, int mi, int s, int f, int rate, int skip = -1) {
        const int nibbles[8] = {f & 0x0F,  f >> 4,  s & 0x0F, s >> 4,
                                mi & 0x0F, mi >> 4, h & 0x0F, ((h >> 4) & 1) | (rate << 1)};
        for (int p = 0; p < 8; ++p) {
            if (p == skip) continue;
            char block[8];
            std::snprintf(block, sizeof block, "F1 %02X", p * 16 + nibbles[p]);
            feed(block);
        }
    }
    int errors() const { return rec.pointErrors + rec.frameErrors + rec.secondErrors; }
};

TEST_F(Mtc, EightPiecesMakeAPosition) {
    feed({"F1 0C", "F1 11", "F1 24", "F1 31", "F1 4A", "F1 50", "F1 61"});
    EXPECT_EQ(rec.callText(), "");
    feed("F1 72");
    EXPECT_EQ(rec.callText(), "mtcdisp 01:10:20:28 | Dispstd 1");
    // The first piece after start is 0, not the expected 1.
    EXPECT_EQ(rec.pointErrors, 1);

    rec.calls.clear();
    rec.gpoShown = true;
    feed({"F1 0C", "F1 11", "F1 24", "F1 31", "F1 4A", "F1 50", "F1 61", "F1 72"});
    EXPECT_EQ(rec.callText(), "mtcdisp 01:10:20:28 | mpoz 01:10:20:28 | Dispstd 1");
}

TEST_F(Mtc, LastPieceCarriesRateAndHourBitFour) {
    const struct {
        std::uint8_t piece7;
        int rate;
        const char* hours;
    } cases[] = {
        {0x76, 3, "05"}, {0x71, 0, "21"}, {0x73, 1, "21"}, {0x74, 2, "05"}, {0x75, 2, "21"}};
    for (const auto& c : cases) {
        rec.calls.clear();
        m.parseMTC(0x65); // hour low nibble 5
        m.parseMTC(c.piece7);
        EXPECT_EQ(m.qfstd, c.rate) << int(c.piece7);
        EXPECT_EQ(rec.mtcdisp.substr(0, 2), c.hours) << int(c.piece7);
        EXPECT_EQ(rec.calls.back(), "Dispstd " + std::to_string(c.rate));
    }
}

TEST_F(Mtc, ByteWithBitSevenChangesNoField) {
    position(1, 2, 3, 4, 1);
    m.parseMTC(0x8F);
    m.parseMTC(0xFF);
    EXPECT_EQ(m.qff, 4);
    EXPECT_EQ(m.qfh, 1);
    EXPECT_EQ(rec.mtcdisp, "01:02:03:04");
}

struct Rate {
    int code, fps;
};

class MtcRun : public Mtc, public ::testing::WithParamInterface<Rate> {
protected:
    int mi = 0, s = 59, f = 0;
    // One position spans two frames.
    void step(int fps) {
        f += 2;
        if (f >= fps) {
            f -= fps;
            if (++s == 60) {
                s = 0;
                ++mi;
            }
        }
    }
};

// A run forward across a second and a minute boundary counts no errors once the first position
// has set the expectation; a lost piece counts one sequence error and nothing else; a repeated
// position counts one frame error; the run then goes on without further errors.
TEST_P(MtcRun, ForwardRunDroppedPieceAndRepeatedPosition) {
    const auto [code, fps] = GetParam();
    f = fps - 6;
    position(0, mi, s, f, code);
    const int settledPoint = rec.pointErrors;
    const int settledFrame = rec.frameErrors;
    const int settledSecond = rec.secondErrors;
    for (int i = 0; i < 20; ++i) {
        step(fps);
        position(0, mi, s, f, code);
    }
    EXPECT_EQ(mi, 1);
    EXPECT_EQ(rec.pointErrors, settledPoint);
    EXPECT_EQ(rec.frameErrors, settledFrame);
    EXPECT_EQ(rec.secondErrors, settledSecond);

    step(fps);
    position(0, mi, s, f, code, 4); // piece 4 lost; the minutes keep their low nibble
    EXPECT_EQ(rec.pointErrors, settledPoint + 1);
    EXPECT_EQ(rec.frameErrors, settledFrame);
    EXPECT_EQ(rec.secondErrors, settledSecond);

    position(0, mi, s, f, code); // the same position again
    EXPECT_EQ(rec.pointErrors, settledPoint + 1);
    EXPECT_EQ(rec.frameErrors, settledFrame + 1);
    EXPECT_EQ(rec.secondErrors, settledSecond);

    step(fps);
    position(0, mi, s, f, code);
    EXPECT_EQ(rec.frameErrors, settledFrame + 1);
    EXPECT_EQ(rec.secondErrors, settledSecond);

    char expected[16];
    std::snprintf(expected, sizeof expected, "00:%02d:%02d:%02d", mi, s, f);
    EXPECT_EQ(rec.mtcdisp, expected);
    EXPECT_EQ(rec.calls.back(), "Dispstd " + std::to_string(code));
}

INSTANTIATE_TEST_SUITE_P(Rates, MtcRun, ::testing::Values(Rate{0, 24}, Rate{1, 25}, Rate{3, 30}),
                         [](const auto& info) { return "fps" + std::to_string(info.param.fps); });

TEST_F(Mtc, DropFrameMinuteCountsTheSkippedFramesAsAJump) {
    position(0, 0, 59, 26, 2);
    const int settledFrame = rec.frameErrors;
    const int settledSecond = rec.secondErrors;
    position(0, 0, 59, 28, 2);
    EXPECT_EQ(rec.frameErrors, settledFrame);
    position(0, 1, 0, 2, 2); // frames 00 and 01 are skipped at this minute
    EXPECT_EQ(rec.frameErrors, settledFrame + 1);
    EXPECT_EQ(rec.secondErrors, settledSecond);
    EXPECT_EQ(rec.calls.back(), "Dispstd 2");
}

TEST_F(Mtc, CaptureRowTakesTheSelectedPiecesAndFinishesARowOnceStarted) {
    rec.mtcbox = true;
    rec.mtccapture = true;
    rec.allmtc = 2;
    position(1, 2, 3, 4, 1);
    EXPECT_EQ(m.mtcindex, 1);
    EXPECT_EQ(rec.mtcstr[0], "23");
    EXPECT_EQ(rec.mtcstr[1], "");
    EXPECT_EQ(rec.lines, std::vector<std::string>{"MTCpoz: 01:02:03:04"});

    rec.allmtc = 8;
    rec.mtccapture = false; // a started row still runs to its end
    position(1, 2, 3, 6, 1);
    EXPECT_EQ(m.mtcindex, 9);
    EXPECT_EQ(rec.mtcstr[1], "06");
    EXPECT_EQ(rec.mtcstr[8], "72");
    EXPECT_EQ(rec.lines.size(), 1u);
    position(1, 2, 3, 8, 1);
    position(1, 2, 3, 10, 1);
    // Cells 9..23 took the next fifteen bytes; the row then returned to cell 0 and stopped.
    EXPECT_EQ(m.mtcindex, 0);
    EXPECT_EQ(rec.mtcstr[23], "61");
    EXPECT_EQ(rec.mtcstr[0], "23");
    const auto full = rec.mtcstr;
    position(1, 2, 3, 12, 1);
    EXPECT_EQ(rec.mtcstr, full);

    // Ticked again with all pieces: 24 bytes fill the row and the 25th lands in cell 0.
    rec.mtccapture = true;
    position(1, 2, 3, 14, 1);
    position(1, 2, 3, 16, 1);
    position(1, 2, 3, 18, 1);
    EXPECT_EQ(m.mtcindex, 0);
    EXPECT_EQ(rec.mtcstr[0], "0E");
    m.parseMTC(0x04);
    EXPECT_EQ(rec.mtcstr[0], "04");

    rec.mtcbox = false;
    const auto before = rec.mtcstr;
    position(1, 2, 3, 20, 1);
    EXPECT_EQ(rec.mtcstr, before);
    EXPECT_EQ(m.mtcindex, 1);
}

} // namespace
