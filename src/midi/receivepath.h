// Carries the MIDI service's deliveries to the GUI thread and hands them to the parser there,
// one block at a time, in the order of arrival, each with the time it arrived (taken on the
// service's thread, when the bytes came). Deliveries travel in batches: one queued call drains
// every block that arrived before it ran.
//
// A system-exclusive message that a service delivers in pieces (a long one through JACK comes
// in many) is put together here, on the service's thread, and handed over whole, stamped with
// the arrival of its last piece: the GUI thread never sees the pieces. Real-time bytes between
// the pieces pass at once. Anything else that cuts the message short ends it: the part so far
// goes on as it came, unterminated. A message that grows past longestSysex goes on in pieces.
//
// Time code is the busiest traffic and needs the GUI thread least often: a quarter frame that
// follows another within quarterFrameGapMs is held until one completes a whole position (piece
// 7 after piece 6 running forward, piece 0 after piece 1 running backward), until eight are
// held, until anything else arrives, or at the latest holdLimitMs after the last hand-over of
// quarter frames; they then go on in the order of arrival, each with its own arrival time.
// What waits on the arrivals (a stop or silence deadline) takes what is held first with
// takeArrived().
#pragma once

#include "utils/bytebuffer.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

class ReceivePath : public QObject {
    Q_OBJECT
public:
    // The block and its arrival on the host's monotonic clock, in nanoseconds.
    using Sink = std::function<void(const ByteBuffer&, std::int64_t arrivalNs)>;

    // The longest message put together; longer ones reach the parser in pieces.
    static constexpr std::size_t longestSysex = 16u << 20;
    // A quarter frame further than this from the one before goes on at once (a stream starting,
    // or a lone one); eight at 24 frames a second take 83 ms, within holdLimitMs.
    static constexpr int quarterFrameGapMs = 40;
    static constexpr int holdLimitMs = 100;

    explicit ReceivePath(QObject* parent = nullptr);

    // The parser entry point (midisr::parsemidimb3 in the panel). GUI thread.
    void setSink(Sink s) { sink = std::move(s); }

    // Called on the MIDI service's thread (or any other): stamps the block's arrival, queues it,
    // and queues a call to the GUI thread only when none is pending already.
    void post(std::vector<std::uint8_t> bytes);

    // Hands whatever has arrived to the sink now, held quarter frames included. GUI thread.
    void takeArrived();

    // Number of blocks handed to the sink so far.
    std::uint64_t delivered() const { return count; }
    // Number of calls queued to the GUI thread so far (each drains a batch).
    std::uint64_t queuedCalls() const;

private:
    void drain();
    // Queues one block as it is to go; false when a queued call was pending already.
    bool queue(std::vector<std::uint8_t> bytes, std::int64_t at);
    // Whether a block that has just arrived may wait with the held quarter frames (lock held).
    bool mayHold(const std::vector<std::uint8_t>& bytes, std::int64_t at);

    Sink sink;
    std::uint64_t count = 0;

    // Filled by post on any thread, emptied by drain on the GUI thread.
    mutable std::mutex lock;
    struct Block {
        std::vector<std::uint8_t> bytes;
        std::int64_t arrivalNs;
    };
    std::vector<Block> arrived;
    bool callPending = false;
    std::uint64_t calls = 0;
    // Quarter frames queued in `arrived` with no call asked for, and the last one's piece.
    int heldQuarterFrames = 0;
    int lastPiece = -1;
    std::int64_t lastQuarterFrameNs = 0;
    // Set again at each hand-over that held quarter frames (GUI thread): takes what is held
    // when the time code stops.
    QTimer holdTimer;

    // The message being put together, on the service's thread; its own lock, as more than one
    // service may deliver (the simulated unit beside a real one).
    std::mutex assemblyLock;
    std::vector<std::uint8_t> assembly;
    bool assembling = false;

    // The batch being handed over (GUI thread only).
    std::deque<Block> batch;
};
