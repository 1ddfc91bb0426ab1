// Reading, restoring and checking the unit's items against the simulated unit: the requests, the
// pacing on the acknowledgement, the read-back, and a unit that stops answering.
#include "setuprig.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh SetupRig, so unit items, sent messages and transfer state never carry
// over from one test to the next.
class Transfer : public ::testing::Test {
protected:
    // The spy is made before start() so that a finished signal emitted during start() is still
    // counted. The result is true only when finished came within SetupRig::waitFor's limit and
    // came exactly once; a second emission makes it false.
    bool run(const std::function<void()>& start) {
        QSignalSpy done(&rig.transfer, &SetupTransfer::finished);
        start();
        return SetupRig::waitFor([&] { return done.count() > 0; }) && done.count() == 1;
    }
    SetupRig rig;
};

// Both ends are included: range(0, 9) gives the ten items 0 to 9, and range(5, 4) gives an empty
// list.
std::vector<std::uint8_t> range(int first, int last) {
    std::vector<std::uint8_t> out;
    for (int i = first; i <= last; ++i)
        out.push_back(static_cast<std::uint8_t>(i));
    return out;
}

} // namespace

TEST_F(Transfer, ReadCollectsEveryItemAndTheRevisionWithOneRequestPerBlockOfEight) {
    // Items 72 to 79 are set on the unit but not asked for, so an outcome with exactly 73 values
    // shows that only the requested items come back.
    for (int i = 0; i < 80; ++i)
        rig.unit.setItem(i, static_cast<std::uint8_t>(i % 7));
    rig.unit.setItem(200, 0x9C); // a value with bit 7 set travels packed
    // Items 0 to 71 make nine blocks of eight, starting at 0, 8, … 64. Item 200 makes a tenth
    // block on its own, which gives the ten requests counted below.
    auto items = range(0, 71);
    items.push_back(200);
    // With true the read also asks for the revision. The outcome then holds a revision text, and
    // exactly one message with code 0x11 goes out.
    ASSERT_TRUE(run([&] { rig.transfer.read(items, true); }));

    const auto& o = rig.transfer.outcome();
    EXPECT_TRUE(o.ok);
    ASSERT_EQ(o.values.size(), 73u);
    for (int i = 0; i < 72; ++i)
        EXPECT_EQ(o.values.at(static_cast<std::uint8_t>(i)), i % 7) << "item " << i;
    EXPECT_EQ(o.values.at(200), 0x9C);
    EXPECT_EQ(o.revision, "Core 02.10 Build 00.2A HW 01.00 / Main 01.05 Build 00.13");
    // Starts 0, 8, … 64 and 200, each F0 7E 7F 15 01 s 00 F7 (200 packed: 48 01).
    const auto requests = rig.sentWithCode(0x15);
    ASSERT_EQ(requests.size(), 10u);
    // The ninth request is the block starting at 64, which is 0x40, so its high byte is 00.
    EXPECT_EQ(requests[8],
              (std::vector<std::uint8_t>{0xF0, 0x7E, 0x7F, 0x15, 0x01, 0x40, 0x00, 0xF7}));
    // 200 is 0xC8 and does not fit a seven-bit data byte. It is split into its low seven bits,
    // 0x48, and its high bit, 0x01: 0x48 + 128 × 1 = 200.
    EXPECT_EQ(requests[9],
              (std::vector<std::uint8_t>{0xF0, 0x7E, 0x7F, 0x15, 0x01, 0x48, 0x01, 0xF7}));
    EXPECT_EQ(rig.sentWithCode(0x11).size(), 1u);
}

TEST_F(Transfer, SilentUnitTimesOutNamingTheMissingItemsAfterAskingOnceMore) {
    // With a count of 0 the unit answers nothing from the very start.
    rig.stopAnsweringAfter(0);
    ASSERT_TRUE(run([&] { rig.transfer.read(range(0, 9), true); }));
    const auto& o = rig.transfer.outcome();
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.missing, range(0, 9));
    EXPECT_TRUE(o.revisionMissing);
    // Two blocks and the revision, asked twice.
    EXPECT_EQ(rig.sentWithCode(0x15).size(), 4u);
    EXPECT_EQ(rig.sentWithCode(0x11).size(), 2u);
}

TEST_F(Transfer, RestoreWithDifferencesChangesThoseItemsAndAReadAfterShowsNone) {
    for (int i = 0; i < 72; ++i)
        rig.unit.setItem(i, 1);
    // expected is the unit's full state after the restore: all 72 items at 1, except the three
    // changed items.
    std::map<std::uint8_t, std::uint8_t> expected;
    for (int i = 0; i < 72; ++i)
        expected[static_cast<std::uint8_t>(i)] = 1;
    const std::map<std::uint8_t, std::uint8_t> changes{{3, 2}, {17, 0}, {59, 4}};
    for (const auto& [item, value] : changes)
        expected[item] = value;

    // Only the first map is sent, which is why sent counts 3. The second map is the state the
    // read-back is compared against, as the ItemThatDoesNotTakeIsNamed test shows.
    ASSERT_TRUE(run([&] { rig.transfer.restore(changes, expected); }));
    const auto& o = rig.transfer.outcome();
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(o.sent, 3);
    // Each item is acknowledged twice (see NextItemWaitsForBothAcknowledgementsOfTheLast), so
    // three items give 3 × 2 = 6.
    EXPECT_EQ(o.acknowledgements, 6);
    EXPECT_TRUE(o.notTaken.empty());
    for (int i = 0; i < 72; ++i)
        EXPECT_EQ(rig.unit.item(i), expected[static_cast<std::uint8_t>(i)]) << "item " << i;
    // Each item as 05 item value, then 07, in item order.
    const auto sets = rig.sentWithCode(0x05);
    ASSERT_EQ(sets.size(), 3u);
    // Sets go out in item order 3, 17, 59, so the second set is item 17 with value 0.
    EXPECT_EQ(sets[1],
              (std::vector<std::uint8_t>{0xF0, 0x7E, 0x7F, 0x05, 0x02, 17, 0, 0x00, 0xF7}));
    EXPECT_EQ(rig.sentWithCode(0x07).size(), 3u);

    // Passing false skips the revision. Values equal to expected over 0 to 71 show that the
    // restore changed only the three items.
    ASSERT_TRUE(run([&] { rig.transfer.read(range(0, 71), false); }));
    EXPECT_EQ(rig.transfer.outcome().values, expected);
}

TEST_F(Transfer, NextItemWaitsForBothAcknowledgementsOfTheLast) {
    // A unit that hears everything but is never heard from; the gap is too long to matter.
    SetupRig quiet;
    // An empty sender means the unit's own replies go nowhere. Only the reply() calls below
    // deliver acknowledgements.
    quiet.unit.setSender({});
    quiet.transfer.setTiming({60000, 60000});
    quiet.transfer.restore({{1, 1}, {2, 2}}, {{1, 1}, {2, 2}});
    // The event loop is turned twenty times so that queued sends go out without waiting on real
    // time.
    const auto settle = [] {
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
    };
    settle();
    EXPECT_EQ(quiet.sentWithCode(0x05).size(), 1u);
    quiet.reply({0xF0, 0x7E, 0x7F, 0x7F, 0x00, 0xF7});
    settle();
    // After one acknowledgement item 2 still waits.
    EXPECT_EQ(quiet.sentWithCode(0x05).size(), 1u);
    quiet.reply({0xF0, 0x7E, 0x7F, 0x7F, 0x00, 0xF7});
    settle();
    EXPECT_EQ(quiet.sentWithCode(0x05).size(), 2u);
    // The restore is stopped while it still waits on item 2's acknowledgements, before quiet goes
    // out of scope.
    quiet.transfer.cancel();
}

TEST_F(Transfer, WithoutAcknowledgementsItemsGoAfterTheGap) {
    rig.unit.setItem(5, 0);
    rig.unit.setItem(6, 0);
    // The unit stores items but never acknowledges: drop its acknowledgements on the way back.
    rig.unit.setSender([this](std::vector<std::uint8_t> bytes) {
        // Byte 3 is 0x7F in the acknowledgements used above. Every other reply passes on, so the
        // read-back after the restore still gets its answers.
        if (bytes.size() > 3 && bytes[3] == 0x7F) return;
        rig.reply(std::move(bytes));
    });
    ASSERT_TRUE(run([&] { rig.transfer.restore({{5, 3}, {6, 4}}, {{5, 3}, {6, 4}}); }));
    EXPECT_TRUE(rig.transfer.outcome().ok);
    // No acknowledgement arrived, yet both items changed, so each item went out once the gap had
    // passed.
    EXPECT_EQ(rig.transfer.outcome().acknowledgements, 0);
    EXPECT_EQ(rig.unit.item(5), 3);
    EXPECT_EQ(rig.unit.item(6), 4);
}

TEST_F(Transfer, UnitThatStopsAnsweringHalfwayThroughARestoreFailsNamingWhatDidNotComeBack) {
    std::map<std::uint8_t, std::uint8_t> changes;
    for (int i = 20; i < 30; ++i)
        changes[static_cast<std::uint8_t>(i)] = 3;
    // It hears the first three items (two messages each), then nothing.
    rig.stopAnsweringAfter(6);
    ASSERT_TRUE(run([&] { rig.transfer.restore(changes, changes); }));
    const auto& o = rig.transfer.outcome();
    EXPECT_FALSE(o.ok);
    // All ten items are still sent, paced by the gap, although the unit went silent after three.
    EXPECT_EQ(o.sent, 10);
    // Items 20 to 22 are missing too, because the read-back after the restore gets no answers for
    // any item.
    EXPECT_EQ(o.missing, range(20, 29));
    EXPECT_EQ(rig.unit.item(22), 3);
    EXPECT_EQ(rig.unit.item(23), 0);
}

TEST_F(Transfer, ItemThatDoesNotTakeIsNamed) {
    // The unit acknowledges item 9 but keeps its old value.
    rig.unit.setItem(9, 1);
    // The predicate matches the 05 set message whose byte 5, the item, is 9.
    rig.unheard = [](const SetupRig::Bytes& mb) {
        return mb.size() > 5 && mb[3] == 0x05 && mb[5] == 9;
    };
    ASSERT_TRUE(run([&] { rig.transfer.restore({{8, 2}, {9, 2}}, {{8, 2}, {9, 2}}); }));
    const auto& o = rig.transfer.outcome();
    EXPECT_FALSE(o.ok);
    // The read-back got every item, so nothing is missing. Item 9 came back as 1 against the
    // expected 2, so it is named as not taken.
    EXPECT_TRUE(o.missing.empty());
    EXPECT_EQ(o.notTaken, std::vector<std::uint8_t>{9});
    EXPECT_EQ(o.values.at(9), 1);
    EXPECT_EQ(o.values.at(8), 2);
}

int main(int argc, char** argv) {
    // The tests drive Qt's event loop through waitFor and processEvents, so one QCoreApplication
    // lives for the whole run.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
