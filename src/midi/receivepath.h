// Carries each delivery of the MIDI service to the GUI thread and hands it to the parser there,
// one block at a time, in the order of arrival.
#pragma once

#include "utils/bytebuffer.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <vector>

class ReceivePath : public QObject {
    Q_OBJECT
public:
    using Sink = std::function<void(const ByteBuffer&)>;

    explicit ReceivePath(QObject* parent = nullptr);

    // The parser entry point (midisr::parsemidimb3 in the panel). GUI thread.
    void setSink(Sink s) { sink = std::move(s); }

    // Called on the MIDI service's thread (or any other): copies nothing more, queues the block
    // for the GUI thread. Queued invocations on one receiver keep their order.
    void post(std::vector<std::uint8_t> bytes);

    // Number of blocks handed to the sink so far.
    std::uint64_t delivered() const { return count; }

private:
    void deliverNow(const std::vector<std::uint8_t>& bytes);

    Sink sink;
    std::uint64_t count = 0;
};
