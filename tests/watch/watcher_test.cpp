// The watch in the program: fed by the unit model from the MIDI link, a timer that notices the
// stream stopping, the kept events and the main window's error indicator.
#include "unitrig.h"

#include "utils/monotonic.h"
#include "watch/timecodewatcher.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

std::vector<std::string> kinds(const TimecodeWatcher& w) {
    std::vector<std::string> k;
    for (const auto& e : w.events())
        k.push_back(watch::kindName(e.kind));
    return k;
}

// Two whole cycles at 25 fps from 01:00:00:00: pieces 0-7 of 00, then of 02.
void twoCycles(UnitRig& rig) {
    for (int frames : {0, 2}) {
        const int values[8] = {frames, 0, 0, 0, 0, 0, 1, 1 << 1};
        for (int p = 0; p < 8; ++p)
            rig.feed({0xF1, static_cast<std::uint8_t>(p << 4 | values[p])});
    }
}

TEST(Watcher, FollowsTheUnitModelAndNoticesAStopByItsTimer) {
    UnitRig rig;
    TimecodeWatcher w(*rig.unit);
    QSignalSpy unseen(&w, &TimecodeWatcher::errorUnseenChanged);
    twoCycles(rig);
    EXPECT_EQ(kinds(w), std::vector<std::string>{"started"});
    ASSERT_TRUE(w.state().running);
    EXPECT_EQ(w.state().position->text(), "01:00:00:02");
    EXPECT_FALSE(w.errorUnseen());

    // Nothing more arrives: four frames at 25 fps later the timer reports the stop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.events().size() == 2; }, 2000));
    EXPECT_EQ(kinds(w), (std::vector<std::string>{"started", "stopped"}));
    EXPECT_FALSE(w.state().running);
    EXPECT_TRUE(w.errorUnseen());
    ASSERT_EQ(unseen.size(), 1);
    EXPECT_TRUE(w.lastErrorNs());
    w.markSeen();
    EXPECT_FALSE(w.errorUnseen());
    EXPECT_EQ(unseen.size(), 2);

    // A locate (full frame, 02:00:00:00 at 25 fps), then the input port closed.
    rig.feed({0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x22, 0x00, 0x00, 0x00, 0xF7});
    rig.link->close(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(kinds(w), (std::vector<std::string>{"started", "stopped", "located", "link"}));
    EXPECT_EQ(w.events()[2].timecode->text(), "02:00:00:00");
    EXPECT_EQ(w.events()[3].change(), "ports closed");
    EXPECT_FALSE(w.errorUnseen());
    EXPECT_EQ(w.statistics().count(watch::Kind::located), 1u);
}

// Quarter frames that wait to be handed over (part of a position) still count: the stop is
// judged from the last one that arrived, and none of them shows up after the stop.
TEST(Watcher, AStopCountsTheQuarterFramesThatWaitToBeHandedOver) {
    UnitRig rig;
    TimecodeWatcher w(*rig.unit);
    twoCycles(rig);
    ASSERT_TRUE(w.state().running);
    QTest::qWait(100); // less than the stop time, four frames at 25 fps (160 ms)
    for (int p = 0; p < 4; ++p)
        rig.feed({0xF1, static_cast<std::uint8_t>(p << 4 | (p == 0 ? 4 : 0))});
    const std::int64_t lastFed = monotonic::nowNs();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.events().size() == 2; }, 2000));
    EXPECT_EQ(kinds(w), (std::vector<std::string>{"started", "stopped"}));
    EXPECT_GE(w.events()[1].monoNs, lastFed + 150'000'000);
    QTest::qWait(50);
    EXPECT_EQ(w.events().size(), 2u);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
