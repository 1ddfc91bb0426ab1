// The receive path from the MIDI service's thread to the parser on the GUI thread.
#include "midi/receivepath.h"

#include "utils/monotonic.h"

#include <QMetaObject>

#include <algorithm>

namespace {

bool isQuarterFrame(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() == 2 && bytes[0] == 0xF1 && bytes[1] < 0x80;
}

} // namespace

ReceivePath::ReceivePath(QObject* parent) : QObject(parent) {
    holdTimer.setSingleShot(true);
    holdTimer.setInterval(holdLimitMs);
    connect(&holdTimer, &QTimer::timeout, this, &ReceivePath::takeArrived);
}

void ReceivePath::post(std::vector<std::uint8_t> bytes) {
    if (bytes.empty()) return;
    const std::int64_t at = monotonic::nowNs();
    bool callNeeded = false;
    {
        std::lock_guard<std::mutex> a(assemblyLock);
        const std::uint8_t first = bytes.front();
        const bool realTime = first >= 0xF8;
        const bool continues = first < 0x80 || first == 0xF7;
        if (assembling && !realTime && !continues) {
            // Cut short by another message: the part so far goes on as it came.
            callNeeded |= queue(std::move(assembly), at);
            assembly = {};
            assembling = false;
        }
        if (assembling && continues) {
            const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0xF7});
            const auto used = end == bytes.end() ? end : end + 1;
            if (assembly.size() + static_cast<std::size_t>(used - bytes.begin()) > longestSysex) {
                // Too long to hold: what is there goes on, the rest follows in pieces.
                callNeeded |= queue(std::move(assembly), at);
                assembly = {};
                assembling = false;
                callNeeded |= queue(std::move(bytes), at);
            } else {
                assembly.insert(assembly.end(), bytes.begin(), used);
                if (end != bytes.end()) {
                    callNeeded |= queue(std::move(assembly), at);
                    assembly = {};
                    assembling = false;
                    // Whatever followed the end in the same piece goes on as it came.
                    if (used != bytes.end())
                        callNeeded |= queue(std::vector<std::uint8_t>(used, bytes.end()), at);
                }
            }
        } else if (first == 0xF0 &&
                   std::find(bytes.begin(), bytes.end(), std::uint8_t{0xF7}) == bytes.end()) {
            assembly = std::move(bytes);
            assembling = true;
        } else {
            callNeeded |= queue(std::move(bytes), at);
        }
    }
    if (callNeeded) QMetaObject::invokeMethod(this, &ReceivePath::drain, Qt::QueuedConnection);
}

// True when this block needs a queued call, that is when none is pending yet.
bool ReceivePath::queue(std::vector<std::uint8_t> bytes, std::int64_t at) {
    if (bytes.empty()) return false;
    std::lock_guard<std::mutex> g(lock);
    const bool hold = mayHold(bytes, at);
    arrived.push_back({std::move(bytes), at});
    if (callPending || hold) return false;
    callPending = true;
    ++calls;
    return true;
}

bool ReceivePath::mayHold(const std::vector<std::uint8_t>& bytes, std::int64_t at) {
    if (!isQuarterFrame(bytes)) return false;
    const int piece = bytes[1] >> 4;
    const bool completes = (piece == 7 && lastPiece == 6) || (piece == 0 && lastPiece == 1);
    const bool follows = at - lastQuarterFrameNs < std::int64_t{quarterFrameGapMs} * 1'000'000;
    lastPiece = piece;
    lastQuarterFrameNs = at;
    if (!follows || completes || ++heldQuarterFrames >= 8) {
        heldQuarterFrames = 0;
        return false;
    }
    return true;
}

void ReceivePath::takeArrived() {
    {
        std::lock_guard<std::mutex> g(lock);
        // A call may still be pending: it finds nothing and returns.
        if (arrived.empty()) return;
    }
    drain();
}

std::uint64_t ReceivePath::queuedCalls() const {
    std::lock_guard<std::mutex> g(lock);
    return calls;
}

void ReceivePath::drain() {
    bool quarterFrames = false;
    {
        std::lock_guard<std::mutex> g(lock);
        callPending = false;
        heldQuarterFrames = 0;
        for (auto& b : arrived) {
            quarterFrames = quarterFrames || isQuarterFrame(b.bytes);
            batch.push_back(std::move(b));
        }
        arrived.clear();
    }
    // Quarter frames that follow these may be held: taken at the latest when this fires.
    if (quarterFrames) holdTimer.start();
    while (!batch.empty()) {
        const ByteBuffer block(std::move(batch.front().bytes));
        const std::int64_t at = batch.front().arrivalNs;
        batch.pop_front();
        if (!sink) continue;
        ++count;
        try {
            sink(block, at);
        } catch (...) {
            // The parser may throw OutOfBounds on a malformed block; the application's failure
            // report deals with it, as with any other handler. The rest of the batch still
            // reaches the parser, in order, on a call of its own.
            if (!batch.empty()) {
                std::lock_guard<std::mutex> g(lock);
                if (!callPending) {
                    callPending = true;
                    ++calls;
                    QMetaObject::invokeMethod(this, &ReceivePath::drain, Qt::QueuedConnection);
                }
            }
            throw;
        }
    }
}
