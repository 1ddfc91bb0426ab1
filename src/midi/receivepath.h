// Carries the MIDI service's deliveries to the GUI thread and hands them to the parser there,
// one block at a time, in the order of arrival. Deliveries travel in batches: one queued call
// drains every block that arrived before it ran.
#pragma once

#include "utils/bytebuffer.h"

#include <QObject>

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

class ReceivePath : public QObject {
    Q_OBJECT
public:
    using Sink = std::function<void(const ByteBuffer&)>;

    explicit ReceivePath(QObject* parent = nullptr);

    // The parser entry point (midisr::parsemidimb3 in the panel). GUI thread.
    void setSink(Sink s) { sink = std::move(s); }

    // Called on the MIDI service's thread (or any other): queues the block, and queues a call to
    // the GUI thread only when none is pending already.
    void post(std::vector<std::uint8_t> bytes);

    // Number of blocks handed to the sink so far.
    std::uint64_t delivered() const { return count; }
    // Number of calls queued to the GUI thread so far (each drains a batch).
    std::uint64_t queuedCalls() const;

private:
    void drain();

    Sink sink;
    std::uint64_t count = 0;

    // Filled by post on any thread, emptied by drain on the GUI thread.
    mutable std::mutex lock;
    std::vector<std::vector<std::uint8_t>> arrived;
    bool callPending = false;
    std::uint64_t calls = 0;

    // The batch being handed over (GUI thread only).
    std::deque<std::vector<std::uint8_t>> batch;
};
