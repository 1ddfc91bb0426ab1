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
    // The counts the unit model keeps from the reports.
    int pointErrors() const {
        int n = 0;
        for (const auto& q : rec.quarters)
            n += !q.inSequence;
        return n;
    }
    int frameErrors() const {
        int n = 0;
        for (const auto& p : rec.positions)
            n += p.frameError;
        return n;
    }
    int secondErrors() const {
        int n = 0;
        for (const auto& p : rec.positions)
            n += p.secondError;
        return n;
    }
};

TEST_F(Mtc, EightPiecesMakeAPosition) {
    feed({"F1 0C", "F1 11", "F1 24", "F1 31", "F1 4A", "F1 50", "F1 61"});
    EXPECT_EQ(rec.callText(), "");
    EXPECT_TRUE(rec.entries.empty());
    feed("F1 72");
    // The first position sets what the next ones are checked against.
    EXPECT_EQ(rec.callText(), "position 01:10:20:28 rate 1 frame error second error");
    // Its entry is listed only while "MTC Disp" is on, whether the monitor shows or not.
    EXPECT_EQ(rec.lines(), std::vector<std::string>{"MTCpoz: 01:10:20:28"});
    EXPECT_EQ(rec.entries[0].form, monitor::Form::position);
    EXPECT_EQ(rec.entries[0].kind, monitor::Kind::quarterFrame);
    EXPECT_FALSE(rec.entries[0].whileShown);

    // Each quarter frame is reported with its data byte and piece. The first piece after start
    // is 0, not the expected 1.
    const std::uint8_t data[] = {0x0C, 0x11, 0x24, 0x31, 0x4A, 0x50, 0x61, 0x72};
    ASSERT_EQ(rec.quarters.size(), 8u);
    for (int p = 0; p < 8; ++p) {
        EXPECT_EQ(rec.quarters[p].data, data[p]);
        EXPECT_EQ(rec.quarters[p].piece, p);
        EXPECT_EQ(rec.quarters[p].inSequence, p != 0) << p;
    }
}

// Every report and entry made from a block carries the time the block arrived.
TEST_F(Mtc, ReportsAndEntriesCarryTheArrivalOfTheirBlock) {
    for (int p = 0; p < 8; ++p) {
        arrival = 1000 + p;
        m.parsemidimb3(ByteBuffer{0xF1, static_cast<std::uint8_t>(p << 4)}, arrival);
    }
    for (int p = 0; p < 8; ++p)
        EXPECT_EQ(rec.quarters[p].monoNs, 1000 + p);
    EXPECT_EQ(rec.positions.at(0).monoNs, 1007);
    EXPECT_EQ(rec.entries.at(0).monoNs, 1007);

    arrival = 2000;
    feed("F0 7F 7F 01 01 2A 14 1E 0C F7");
    EXPECT_EQ(rec.lastPosition.monoNs, 2000);
    EXPECT_EQ(rec.entries.back().monoNs, 2000);
    // A message assembled from pieces: the block that ended it.
    arrival = 3000;
    feed("F0 7E 7F");
    arrival = 3001;
    feed("30 00 F7");
    EXPECT_EQ(rec.entries.back().monoNs, 3001);
    arrival = 4000;
    feed("F8");
    EXPECT_EQ(rec.entries.back().monoNs, 4000);
}

TEST_F(Mtc, LastPieceCarriesRateAndHourBitFour) {
    const struct {
        std::uint8_t piece7;
        int rate;
        const char* hours;
    } cases[] = {
        {0x76, 3, "05"}, {0x71, 0, "21"}, {0x73, 1, "21"}, {0x74, 2, "05"}, {0x75, 2, "21"}};
    for (const auto& c : cases) {
        rec.clear();
        m.parseMTC(0x65); // hour low nibble 5
        m.parseMTC(c.piece7);
        EXPECT_EQ(m.qfstd, c.rate) << int(c.piece7);
        EXPECT_EQ(rec.lastPosition.text().substr(0, 2), c.hours) << int(c.piece7);
        EXPECT_EQ(rec.lastPosition.rateCode, c.rate);
    }
}

TEST_F(Mtc, ByteWithBitSevenChangesNoField) {
    position(1, 2, 3, 4, 1);
    m.parseMTC(0x8F);
    m.parseMTC(0xFF);
    EXPECT_EQ(m.qff, 4);
    EXPECT_EQ(m.qfh, 1);
    EXPECT_EQ(rec.lastPosition.text(), "01:02:03:04");
    EXPECT_EQ(rec.quarters.back().piece, 15);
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
    const int settledPoint = pointErrors();
    const int settledFrame = frameErrors();
    const int settledSecond = secondErrors();
    for (int i = 0; i < 20; ++i) {
        step(fps);
        position(0, mi, s, f, code);
    }
    EXPECT_EQ(mi, 1);
    EXPECT_EQ(pointErrors(), settledPoint);
    EXPECT_EQ(frameErrors(), settledFrame);
    EXPECT_EQ(secondErrors(), settledSecond);

    step(fps);
    position(0, mi, s, f, code, 4); // piece 4 lost; the minutes keep their low nibble
    EXPECT_EQ(pointErrors(), settledPoint + 1);
    EXPECT_EQ(frameErrors(), settledFrame);
    EXPECT_EQ(secondErrors(), settledSecond);

    position(0, mi, s, f, code); // the same position again
    EXPECT_EQ(pointErrors(), settledPoint + 1);
    EXPECT_EQ(frameErrors(), settledFrame + 1);
    EXPECT_EQ(secondErrors(), settledSecond);

    step(fps);
    position(0, mi, s, f, code);
    EXPECT_EQ(frameErrors(), settledFrame + 1);
    EXPECT_EQ(secondErrors(), settledSecond);

    char expected[16];
    std::snprintf(expected, sizeof expected, "00:%02d:%02d:%02d", mi, s, f);
    EXPECT_EQ(rec.lastPosition.text(), expected);
    EXPECT_EQ(rec.lastPosition.rateCode, code);
}

INSTANTIATE_TEST_SUITE_P(Rates, MtcRun, ::testing::Values(Rate{0, 24}, Rate{1, 25}, Rate{3, 30}),
                         [](const auto& info) { return "fps" + std::to_string(info.param.fps); });

TEST_F(Mtc, DropFrameMinuteCountsTheSkippedFramesAsAJump) {
    position(0, 0, 59, 26, 2);
    const int settledFrame = frameErrors();
    const int settledSecond = secondErrors();
    position(0, 0, 59, 28, 2);
    EXPECT_EQ(frameErrors(), settledFrame);
    position(0, 1, 0, 2, 2); // frames 00 and 01 are skipped at this minute
    EXPECT_EQ(frameErrors(), settledFrame + 1);
    EXPECT_EQ(secondErrors(), settledSecond);
    EXPECT_EQ(rec.lastPosition.rateCode, 2);
}

} // namespace
