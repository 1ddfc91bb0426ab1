// The MIDI link without any window, on the in-memory service: lost and returning ports, a MIDI
// service that goes and comes back, sends that did not happen, and a unit that falls silent.
#include "linkfixture.h"

#include "midi/inprocessmidiservice.h"
#include "midi/midilink.h"
#include "utils/monotonic.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

const ByteBuffer revisionRequest{0xF0, 0x7E, 0x7F, 0x11, 0x00, 0xF7};

class Link : public ::testing::Test {
protected:
    void SetUp() override {
        coreApp();
        auto s = std::make_unique<InProcessMidiService>();
        svc = s.get();
        svc->addSource({"RX-9", "MIDI", ""});
        svc->addDestination({"RX-9", "MIDI", ""});
        prefs.values["minport"] = "RX-9:MIDI";
        prefs.values["moutport"] = "RX-9:MIDI";
        link = std::make_unique<MidiLink>(std::move(s), prefs, &host);
        link->setProtocol(&proto);
        link->setClock([this] { return clock; });
        QObject::connect(link.get(), &MidiLink::traffic, [this](const monitor::Entry& e) {
            (e.direction == monitor::Direction::in ? inRows : outRows)
                .push_back(monitor::monitorText(e));
        });
        QObject::connect(link.get(), &MidiLink::message,
                         [this](const QString& m) { messages << m; });
        link->start();
        ASSERT_TRUE(link->inputOpen() && link->outputOpen());
        proto.calls.clear();
    }
    // The calls the protocol received that were requests of the display poll.
    int polls() const {
        int n = 0;
        for (const auto& c : proto.calls)
            n += c == "pollDisplay" || c.rfind("pollUnitConfig", 0) == 0;
        return n;
    }
    std::size_t sentCount() const { return svc->destination(0).received.size(); }

    PrefsRecorder prefs;
    HostRecorder host;
    ProtocolRecorder proto;
    InProcessMidiService* svc = nullptr;
    std::unique_ptr<MidiLink> link;
    std::vector<std::string> inRows;
    std::vector<std::string> outRows;
    QStringList messages;
    qint64 clock = 0;
};

TEST_F(Link, LostOutputStopsThePollAndReopensByItsRememberedName) {
    svc->removeDestination(0);
    link->watch();
    EXPECT_EQ(link->state(false), MidiLink::PortState::Lost);
    EXPECT_TRUE(link->inputOpen());
    EXPECT_EQ(outRows.back(), "outport: lost RX-9:MIDI");
    EXPECT_EQ(host.lost, 1);
    EXPECT_EQ(prefs.values["moutport"], "RX-9:MIDI");
    for (int i = 0; i < 3; ++i)
        link->t1_Action();
    EXPECT_EQ(polls(), 0);
    EXPECT_TRUE(messages.isEmpty());

    // Another port arriving does not stand in for the remembered one.
    svc->addDestination({"Other", "port", ""});
    link->watch();
    EXPECT_EQ(link->state(false), MidiLink::PortState::Lost);
    EXPECT_EQ(link->portNames(false), QStringList{"Other:port"});

    svc->addDestination({"RX-9", "MIDI", ""});
    link->watch();
    EXPECT_TRUE(link->outputOpen());
    EXPECT_EQ(svc->openDestinationIndex, 1u);
    EXPECT_EQ(link->selectedRow(false), 2);
    EXPECT_EQ(outRows.back(), "outport: reopened RX-9:MIDI");
    EXPECT_EQ(host.midiok.back(), true);
    // The unit's state and display are asked for again, then the poll goes on.
    EXPECT_EQ(proto.calls, (std::vector<std::string>{"rqallconfig", "pollDisplay"}));
    proto.calls.clear();
    link->t1_Action();
    EXPECT_EQ(polls(), 1);
}

TEST_F(Link, LostInputIsReopenedAndItsDataFlowsAgain) {
    svc->removeSource(0);
    link->watch();
    EXPECT_EQ(link->state(true), MidiLink::PortState::Lost);
    EXPECT_EQ(inRows.back(), "inport: lost RX-9:MIDI");
    svc->addSource({"RX-9", "MIDI", ""});
    link->watch();
    EXPECT_TRUE(link->inputOpen());
    EXPECT_TRUE(svc->feed(0, bytes({0xF8})));
    QCoreApplication::processEvents();
    EXPECT_EQ(proto.calls.back(), "parsemidimb3 F8 ");
}

// Blocks that arrive while the GUI thread is busy reach the parser in one queued call, in
// their order; blocks from the service's own thread arrive whole and in order too.
TEST_F(Link, ReceivedBlocksReachTheParserInBatchesInTheirOrder) {
    const std::uint64_t callsBefore = link->receiveCalls();
    const std::int64_t firstFed = monotonic::nowNs();
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(svc->feed(0, {0xF1, static_cast<std::uint8_t>(i & 0x7F)}));
    const std::int64_t lastFed = monotonic::nowNs();
    EXPECT_EQ(link->receiveCalls() - callsBefore, 1u);
    QCoreApplication::processEvents();
    ASSERT_EQ(proto.calls.size(), 200u);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(proto.calls[i], "parsemidimb3 F1 " + ProtocolRecorder::hex(i & 0x7F) + " ");
    // Each block carries the time it was handed over, not the time the GUI thread took it.
    for (int i = 0; i < 200; ++i) {
        EXPECT_GE(proto.arrivals[i], i == 0 ? firstFed : proto.arrivals[i - 1]) << i;
        EXPECT_LE(proto.arrivals[i], lastFed) << i;
    }

    proto.calls.clear();
    const std::uint64_t callsMid = link->receiveCalls();
    std::atomic<bool> fed{false};
    std::thread sender([this, &fed] {
        for (int i = 0; i < 2000; ++i)
            svc->feed(0, {0xF1, static_cast<std::uint8_t>(i & 0x7F)});
        fed = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (proto.calls.size() < 2000 && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents();
        // The last quarter frames may wait for a position they do not complete.
        if (fed) link->takeArrived();
    }
    sender.join();
    QCoreApplication::processEvents();
    ASSERT_EQ(proto.calls.size(), 2000u);
    for (int i = 0; i < 2000; ++i) {
        ASSERT_EQ(proto.calls[i], "parsemidimb3 F1 " + ProtocolRecorder::hex(i & 0x7F) + " ")
            << "block " << i;
        if (i > 0) {
            ASSERT_GE(proto.arrivals[i], proto.arrivals[i - 1]) << "block " << i;
        }
    }
    EXPECT_LE(link->receiveCalls() - callsMid, 2000u);
}

// Quarter frames of a running stream wait until one completes a whole position, eight are held,
// anything else arrives or the hold limit passes; they then go on in order, each with its own
// arrival, and can be taken at any time.
TEST_F(Link, QuarterFramesWaitForAWholePositionOrTheNextMessage) {
    using Blocks = std::vector<std::vector<std::uint8_t>>;
    auto qf = [](int piece, int nibble) {
        return std::vector<std::uint8_t>{0xF1, static_cast<std::uint8_t>(piece << 4 | nibble)};
    };
    struct Case {
        const char* what;
        Blocks fed;
        std::size_t handedOver; // before anything is taken
    };
    Blocks forward, backward, unordered;
    for (int p = 0; p < 8; ++p) {
        forward.push_back(qf(p, p));
        backward.push_back(qf(7 - p, p));
    }
    for (int i = 0; i < 8; ++i)
        unordered.push_back(qf(3, i));
    const std::vector<Case> cases{
        {"pieces 0 to 6 wait", Blocks(forward.begin(), forward.begin() + 7), 0},
        {"piece 7 after piece 6 completes the position", forward, 8},
        {"running backward, piece 0 after piece 1 completes it", backward, 8},
        {"eight that complete nothing go on", unordered, 8},
        {"another message takes the held ones with it",
         {qf(0, 1), qf(1, 2), {0xF0, 0x7E, 0x7F, 0x11, 0x00, 0xF7}},
         3},
        {"a real-time byte too", {qf(0, 1), {0xF8}}, 2},
    };
    // The first of a stream goes on at once; the rest follow it within the gap.
    const auto gap = std::chrono::milliseconds(ReceivePath::quarterFrameGapMs + 10);
    std::this_thread::sleep_for(gap);
    ASSERT_TRUE(svc->feed(0, qf(0, 0)));
    QCoreApplication::processEvents();
    ASSERT_EQ(proto.calls.size(), 1u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        link->takeArrived();
        proto.calls.clear();
        proto.arrivals.clear();
        std::vector<std::int64_t> fedAt;
        for (const auto& b : c.fed) {
            fedAt.push_back(monotonic::nowNs());
            ASSERT_TRUE(svc->feed(0, b));
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(proto.calls.size(), c.handedOver);
        link->takeArrived();
        ASSERT_EQ(proto.calls.size(), c.fed.size());
        for (std::size_t i = 0; i < c.fed.size(); ++i) {
            std::string hex = "parsemidimb3 ";
            for (std::uint8_t b : c.fed[i])
                hex += ProtocolRecorder::hex(b) + " ";
            EXPECT_EQ(proto.calls[i], hex) << i;
            // Each keeps the time it arrived, not the time it was handed over.
            EXPECT_GE(proto.arrivals[i], fedAt[i]) << i;
            if (i + 1 < c.fed.size()) {
                EXPECT_LE(proto.arrivals[i], fedAt[i + 1]) << i;
            }
        }
    }

    // When the time code stops, what is held goes on by the hold limit without being taken.
    proto.calls.clear();
    ASSERT_TRUE(svc->feed(0, qf(1, 0)));
    ASSERT_TRUE(svc->feed(0, qf(2, 0)));
    QCoreApplication::processEvents();
    EXPECT_TRUE(proto.calls.empty());
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (proto.calls.size() < 2 && std::chrono::steady_clock::now() < limit)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(proto.calls.size(), 2u);

    // A lone one, after a pause, goes on at once.
    std::this_thread::sleep_for(gap);
    proto.calls.clear();
    ASSERT_TRUE(svc->feed(0, qf(5, 0)));
    QCoreApplication::processEvents();
    EXPECT_EQ(proto.calls.size(), 1u);
}

// A block the parser fails on is reported as any handler's failure; the blocks behind it in
// the same batch still reach the parser, in order.
TEST_F(Link, ABlockTheParserFailsOnDoesNotDropTheRestOfItsBatch) {
    struct Failing : ProtocolRecorder {
        void parsemidimb3(const ByteBuffer& mb, std::int64_t at) override {
            ProtocolRecorder::parsemidimb3(mb, at);
            if (mb[0] == 0xF9) throw OutOfBounds("a malformed block");
        }
    } failing;
    link->setProtocol(&failing);
    for (std::uint8_t b : {0xF8, 0xF9, 0xFA, 0xFB})
        ASSERT_TRUE(svc->feed(0, {b}));
    EXPECT_THROW(QCoreApplication::processEvents(), OutOfBounds);
    QCoreApplication::processEvents();
    link->setProtocol(&proto);
    EXPECT_EQ(failing.calls, (std::vector<std::string>{"parsemidimb3 F8 ", "parsemidimb3 F9 ",
                                                       "parsemidimb3 FA ", "parsemidimb3 FB "}));
}

// A system-exclusive message that arrives in pieces reaches the parser whole, in one block,
// stamped with the arrival of its last piece; real-time bytes between the pieces go first.
TEST_F(Link, PiecesOfASysexReachTheParserAsOneMessage) {
    using Blocks = std::vector<std::vector<std::uint8_t>>;
    struct Case {
        const char* what;
        Blocks pieces;
        std::vector<std::string> parsed;
    };
    const std::vector<Case> cases{
        {"three pieces and a clock between them",
         {{0xF0, 0x7E, 0x7F},
          {0x21, 0x06, 0x01},
          {0xF8},
          {0x02, 0x03, 0x04, 0x05, 0x06, 0x00, 0xF7}},
         {"parsemidimb3 F8 ", "parsemidimb3 F0 7E 7F 21 06 01 02 03 04 05 06 00 F7 "}},
        {"the end alone", {{0xF0, 0x7D, 0x7F, 0x09}, {0xF7}}, {"parsemidimb3 F0 7D 7F 09 F7 "}},
        {"another message cuts it short: the part goes on as it came",
         {{0xF0, 0x7E, 0x7F}, {0x21}, {0xF1, 0x12}},
         {"parsemidimb3 F0 7E 7F 21 ", "parsemidimb3 F1 12 "}},
        {"what follows the end in the same piece goes on by itself",
         {{0xF0, 0x7E}, {0x7F, 0x7F, 0x00, 0xF7, 0xF8}},
         {"parsemidimb3 F0 7E 7F 7F 00 F7 ", "parsemidimb3 F8 "}},
        {"whole messages and data without a start pass as they are",
         {{0xF0, 0x7E, 0x7F, 0x7F, 0x00, 0xF7}, {0x10, 0x20}, {0xF7}},
         {"parsemidimb3 F0 7E 7F 7F 00 F7 ", "parsemidimb3 10 20 ", "parsemidimb3 F7 "}},
    };
    for (const Case& c : cases) {
        proto.calls.clear();
        proto.arrivals.clear();
        std::int64_t beforeLast = 0;
        for (const auto& piece : c.pieces) {
            beforeLast = monotonic::nowNs();
            ASSERT_TRUE(svc->feed(0, piece)) << c.what;
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(proto.calls, c.parsed) << c.what;
        if (!proto.arrivals.empty()) {
            EXPECT_GE(proto.arrivals.back(), beforeLast) << c.what;
        }
    }

    // A message of a megabyte in pieces of a kilobyte: one block for the parser.
    proto.calls.clear();
    std::vector<std::uint8_t> whole(1 << 20, 0x55);
    whole.front() = 0xF0;
    whole.back() = 0xF7;
    const std::uint64_t callsBefore = link->receiveCalls();
    for (std::size_t at = 0; at < whole.size(); at += 1024)
        ASSERT_TRUE(
            svc->feed(0, std::vector<std::uint8_t>(whole.begin() + at, whole.begin() + at + 1024)));
    EXPECT_EQ(link->receiveCalls() - callsBefore, 1u);
    struct Sizes : ProtocolRecorder {
        std::vector<std::size_t> sizes;
        void parsemidimb3(const ByteBuffer& mb, std::int64_t) override {
            sizes.push_back(mb.size());
            if (mb.size() == (1u << 20)) whole = mb.vec();
        }
        std::vector<std::uint8_t> whole;
    } sizes;
    link->setProtocol(&sizes);
    QCoreApplication::processEvents();
    link->setProtocol(&proto);
    EXPECT_EQ(sizes.sizes, std::vector<std::size_t>{1u << 20});
    EXPECT_EQ(sizes.whole, whole);

    // A message that never ends is not held without bound: past the longest one put together
    // what is there goes on, and the rest follows in its pieces.
    sizes.sizes.clear();
    link->setProtocol(&sizes);
    const std::vector<std::uint8_t> piece(1 << 20, 0x22);
    ASSERT_TRUE(svc->feed(0, {0xF0, 0x43}));
    const std::size_t pieces = ReceivePath::longestSysex / piece.size() + 2;
    for (std::size_t i = 0; i < pieces; ++i)
        ASSERT_TRUE(svc->feed(0, piece));
    QCoreApplication::processEvents();
    link->setProtocol(&proto);
    // The start and as many pieces as fit with it, then each piece on its own.
    const std::size_t held = ReceivePath::longestSysex / piece.size() - 1;
    std::vector<std::size_t> expected{2 + held * piece.size()};
    expected.resize(1 + pieces - held, piece.size());
    EXPECT_EQ(sizes.sizes, expected);
}

// Where the service lists on another thread the watch takes its listing there: a notice of the
// MIDI system starts it, only the result comes back, and the timer is only a slow fallback.
TEST_F(Link, TheWatchListsOnItsOwnThreadWhenTheSystemAnnouncesAPort) {
    svc->listsElsewhere = true;
    auto waitApplied = [this](std::uint64_t n) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (link->listingsApplied() < n && std::chrono::steady_clock::now() < until)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        return link->listingsApplied() >= n;
    };
    svc->removeDestination(0);
    svc->announce();
    EXPECT_TRUE(link->outputOpen()) << "nothing changes before the listing comes back";
    ASSERT_TRUE(waitApplied(1));
    EXPECT_EQ(link->state(false), MidiLink::PortState::Lost);
    EXPECT_EQ(outRows.back(), "outport: lost RX-9:MIDI");
    EXPECT_EQ(link->watchClock().interval(), MidiLink::slowWatchPeriodMs);

    svc->addDestination({"Other", "out", ""});
    svc->addDestination({"RX-9", "MIDI", ""});
    svc->announce();
    ASSERT_TRUE(waitApplied(2));
    EXPECT_TRUE(link->outputOpen());
    EXPECT_EQ(svc->openDestinationIndex, 1u);
    EXPECT_EQ(link->portNames(false), (QStringList{"Other:out", "RX-9:MIDI"}));
    link->outlong(revisionRequest);
    EXPECT_EQ(svc->destination(1).received.size(), 1u);

    // A listing overtaken by one taken here meanwhile is dropped: its ports are old news.
    link->watchSoon();
    svc->removeDestination(1);
    link->watch();
    ASSERT_EQ(link->state(false), MidiLink::PortState::Lost);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < until)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    EXPECT_EQ(link->listingsApplied(), 2u);
    EXPECT_EQ(link->state(false), MidiLink::PortState::Lost);
    EXPECT_EQ(link->portNames(false), QStringList{"Other:out"});
}

TEST_F(Link, AServiceThatStopsIsWaitedForAndJoinedAgain) {
    svc->stopService();
    link->watch();
    EXPECT_FALSE(link->hasClient());
    EXPECT_EQ(link->state(true), MidiLink::PortState::Lost);
    EXPECT_EQ(link->state(false), MidiLink::PortState::Lost);
    EXPECT_EQ(outRows.back(), "outport: MIDI service changed, waiting for RX-9:MIDI");
    EXPECT_TRUE(link->portNames(false).isEmpty());
    link->watch(); // still gone: nothing more happens, nothing is said
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(host.lost, 1);

    svc->restartService();
    link->watch();
    EXPECT_TRUE(link->hasClient());
    EXPECT_TRUE(link->inputOpen());
    EXPECT_TRUE(link->outputOpen());
    EXPECT_EQ(proto.calls, (std::vector<std::string>{"rqallconfig", "pollDisplay"}));
    link->outlong(revisionRequest);
    EXPECT_EQ(sentCount(), 1u);
}

// A send that did not happen is never logged as sent.
TEST_F(Link, OnlyMessagesThatLeftAreLoggedAsSent) {
    link->outlong(revisionRequest);
    EXPECT_EQ(outRows.back(), "Output: Long Data F0 7E 7F 11 00 F7 ");

    // The destination goes between two watches: the refused send finds it gone at once.
    svc->removeDestination(0);
    link->outlong(revisionRequest);
    EXPECT_EQ(outRows[outRows.size() - 2],
              "Output: not sent, the service refused it: F0 7E 7F 11 00 F7 ");
    EXPECT_EQ(outRows.back(), "outport: lost RX-9:MIDI");
    EXPECT_EQ(link->state(false), MidiLink::PortState::Lost);
    EXPECT_TRUE(messages.isEmpty()) << "a lost port is no error box";

    link->outlong(revisionRequest);
    EXPECT_EQ(outRows.back(), "Output: not sent, output disconnected: F0 7E 7F 11 00 F7 ");

    // A refusal with the port still there is the service's error, reported as before.
    svc->addDestination({"RX-9", "MIDI", ""});
    link->watch();
    svc->sendCode = 1;
    link->outlong(revisionRequest);
    EXPECT_EQ(messages, QStringList{"1: Output In Use"});
    EXPECT_TRUE(link->outputOpen());
}

TEST_F(Link, SilenceIsReportedAfterThreeSecondsAndClearedByTheNextReply) {
    clock = 2999;
    link->checkSilence();
    EXPECT_FALSE(link->unitSilent());
    clock = 3000;
    link->checkSilence();
    EXPECT_TRUE(link->unitSilent());
    EXPECT_EQ(host.silent, std::vector<bool>{true});

    clock = 5000;
    svc->feed(0, bytes({0xF0, 0x7E, 0x7F, 0x7F, 0x00, 0xF7}));
    QCoreApplication::processEvents();
    EXPECT_FALSE(link->unitSilent());
    EXPECT_EQ(host.silent, (std::vector<bool>{true, false}));
    EXPECT_EQ(link->msSinceReply(), 0);
    clock = 7999;
    link->checkSilence();
    EXPECT_FALSE(link->unitSilent());
    EXPECT_EQ(link->msSinceReply(), 2999);
}

// The silence is found by one timer set for the moment it would begin, not by a poll: a reply
// that came meanwhile only moves that moment, and a pause stops the timer.
TEST_F(Link, TheSilenceTimerIsSetForTheDeadlineAndFollowsTheReplies) {
    const QTimer& deadline = link->silenceDeadline();
    EXPECT_TRUE(deadline.isSingleShot());
    ASSERT_TRUE(deadline.isActive());
    EXPECT_EQ(deadline.interval(), MidiLink::silenceMs);

    // A reply at 1000 ms: the timer is left alone; when it fires at 3000 ms it is set again for
    // the 1000 ms still to go.
    clock = 1000;
    ASSERT_TRUE(svc->feed(0, bytes({0xF0, 0x7E, 0x7F, 0x7F, 0x00, 0xF7})));
    QCoreApplication::processEvents();
    EXPECT_EQ(deadline.interval(), MidiLink::silenceMs);
    clock = 3000;
    link->checkSilence();
    EXPECT_FALSE(link->unitSilent());
    EXPECT_TRUE(deadline.isActive());
    EXPECT_EQ(deadline.interval(), 1000);

    // The timer itself ends the wait: run it for real, 5 ms before the deadline.
    clock = 3995;
    link->checkSilence();
    ASSERT_EQ(deadline.interval(), 5);
    clock = 4000;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!link->unitSilent() && std::chrono::steady_clock::now() < until)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_TRUE(link->unitSilent());
    EXPECT_FALSE(deadline.isActive()) << "nothing to wait for while silent";

    // The next reply ends the silence and sets the timer again; a closed port stops it.
    clock = 5000;
    ASSERT_TRUE(svc->feed(0, bytes({0xF0, 0x7E, 0x7F, 0x7F, 0x00, 0xF7})));
    QCoreApplication::processEvents();
    EXPECT_FALSE(link->unitSilent());
    EXPECT_TRUE(deadline.isActive());
    EXPECT_EQ(deadline.interval(), MidiLink::silenceMs);
    link->close(true);
    EXPECT_FALSE(deadline.isActive());
    // The poll's tick sees a pause nobody announced (the unit information window) and stops it.
    link->openSelected(true);
    EXPECT_TRUE(deadline.isActive());
    link->fupdate = true;
    clock = 8000;
    link->t1_Action();
    EXPECT_FALSE(deadline.isActive());
    link->fupdate = false;
    clock = 9000;
    link->t1_Action();
    ASSERT_TRUE(deadline.isActive()) << "the poll goes on: an answer is due again";
    EXPECT_EQ(deadline.interval(), 2000) << "the pause restarted the clock";
}

// The main window hears of the ports' state when it changes, not for every message sent.
TEST_F(Link, ThePortsStateIsReportedOnlyWhenItChanges) {
    for (int i = 0; i < 5; ++i)
        link->outlong(revisionRequest);
    EXPECT_EQ(host.midiok, std::vector<bool>{true});
    svc->removeDestination(0);
    link->watch();
    link->outlong(revisionRequest);
    link->reportMidiok();
    EXPECT_EQ(host.lost, 1);
    svc->addDestination({"RX-9", "MIDI", ""});
    link->watch();
    link->outlong(revisionRequest);
    EXPECT_EQ(host.midiok, (std::vector<bool>{true, true}));
    link->close(true);
    link->outlong(revisionRequest);
    link->outlong(revisionRequest);
    EXPECT_EQ(host.midiok, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(host.lost, 1);
}

// Without requests going out no answer is due: a paused poll, a closed or lost port.
TEST_F(Link, NoSilenceWhileNothingIsAsked) {
    link->fupdate = true;
    clock = 10000;
    link->checkSilence();
    EXPECT_FALSE(link->unitSilent());
    link->fupdate = false;
    clock = 12999;
    link->checkSilence();
    EXPECT_FALSE(link->unitSilent()) << "the pause restarts the three seconds";
    clock = 13000;
    link->checkSilence();
    EXPECT_TRUE(link->unitSilent());

    svc->removeDestination(0);
    link->watch();
    link->checkSilence();
    EXPECT_FALSE(link->unitSilent());
    EXPECT_EQ(host.silent, (std::vector<bool>{true, false}));
}

// The unit sends its generator-reset time only on request: a client that wants it has it asked
// for once when the unit answers, and again after a port came back or a silence ended; the
// configuration refresh on a port's return stays as it is.
TEST_F(Link, TheGeneratorResetTimeIsAskedForWhenTheUnitAnswers) {
    auto answer = [this] {
        ASSERT_TRUE(svc->feed(0, bytes({0xF0, 0x7E, 0x7F, 0x7F, 0x00, 0xF7})));
        QCoreApplication::processEvents();
    };
    auto asked = [this] {
        return std::count(proto.calls.begin(), proto.calls.end(), "requestGeneratorReset");
    };

    answer();
    EXPECT_EQ(asked(), 0) << "not asked unless the client wants it";
    link->setAskGenrst(true);
    answer();
    EXPECT_EQ(proto.calls.back(), "requestGeneratorReset") << "asked after the answer was decoded";
    answer();
    EXPECT_EQ(asked(), 1);

    // The output goes and comes back: the refresh goes out as before, the request with the
    // unit's first answer after it.
    svc->removeDestination(0);
    link->watch();
    svc->addDestination({"RX-9", "MIDI", ""});
    proto.calls.clear();
    link->watch();
    EXPECT_EQ(proto.calls, (std::vector<std::string>{"rqallconfig", "pollDisplay"}));
    answer();
    answer();
    EXPECT_EQ(asked(), 1);

    // A silence ends: asked again. While the poll is paused (the unit information window is
    // open from its menu) the request waits for an answer after the pause.
    clock += MidiLink::silenceMs;
    link->checkSilence();
    ASSERT_TRUE(link->unitSilent());
    link->fupdate = true;
    answer();
    EXPECT_EQ(asked(), 1);
    link->fupdate = false;
    answer();
    EXPECT_EQ(asked(), 2);

    // Nor while the output is closed: nothing would reach the unit.
    clock += MidiLink::silenceMs;
    link->checkSilence();
    ASSERT_TRUE(link->unitSilent());
    link->close(false);
    answer();
    EXPECT_EQ(asked(), 2);
    link->openSelected(false);
    answer();
    EXPECT_EQ(asked(), 3);
}

// A connect the service refuses (a code other than 0) leaves the side closed: its line shows the
// code, the user is told, and the name is not remembered.
TEST_F(Link, ARefusedConnectLeavesTheSideClosedAndIsNotRemembered) {
    svc->addSource({"Other", "in", ""});
    svc->addDestination({"Other", "out", ""});
    link->watch();
    const int writes = prefs.writes;
    svc->connectCode = 4;
    svc->openDestinationCode = 1;
    for (bool input : {true, false}) {
        link->selectRow(input, 2);
        EXPECT_FALSE(link->openSelected(input));
        EXPECT_EQ(link->state(input), MidiLink::PortState::Closed);
    }
    EXPECT_EQ(inRows.back(), "inport.connectSource 4");
    EXPECT_EQ(outRows.back(), "outport.connectSource 1");
    EXPECT_EQ(messages, (QStringList{"4: Input In Use", "1: Output In Use"}));
    EXPECT_FALSE(svc->connectedSource);
    EXPECT_FALSE(svc->openDestinationIndex);
    EXPECT_EQ(prefs.writes, writes);
    EXPECT_EQ(prefs.values["minport"], "RX-9:MIDI");
    EXPECT_EQ(prefs.values["moutport"], "RX-9:MIDI");
    // A closed side is not a lost one: the watch does not try it again.
    link->watch();
    EXPECT_FALSE(link->inputOpen() || link->outputOpen());
    link->outlong(revisionRequest);
    EXPECT_EQ(outRows.back(), "Output: not sent, output closed: F0 7E 7F 11 00 F7 ");
}

TEST_F(Link, ClosingByHandIsNotALossAndIsNotReopened) {
    link->close(false);
    svc->removeDestination(0);
    svc->addDestination({"RX-9", "MIDI", ""});
    link->watch();
    EXPECT_EQ(link->state(false), MidiLink::PortState::Closed);
    EXPECT_EQ(host.lost, 0);
    // The poll goes on and its requests are logged as not sent.
    link->t1_Action();
    EXPECT_EQ(polls(), 1);
    link->outlong(revisionRequest);
    EXPECT_EQ(outRows.back(), "Output: not sent, output closed: F0 7E 7F 11 00 F7 ");
}

} // namespace
