// The receive path from the MIDI service's thread to the parser on the GUI thread.
#include "midi/receivepath.h"

#include "utils/monotonic.h"

#include <QMetaObject>

ReceivePath::ReceivePath(QObject* parent) : QObject(parent) {}

void ReceivePath::post(std::vector<std::uint8_t> bytes) {
    if (bytes.empty()) return;
    const std::int64_t at = monotonic::nowNs();
    {
        std::lock_guard<std::mutex> g(lock);
        arrived.push_back({std::move(bytes), at});
        if (callPending) return;
        callPending = true;
        ++calls;
    }
    QMetaObject::invokeMethod(this, &ReceivePath::drain, Qt::QueuedConnection);
}

std::uint64_t ReceivePath::queuedCalls() const {
    std::lock_guard<std::mutex> g(lock);
    return calls;
}

void ReceivePath::drain() {
    {
        std::lock_guard<std::mutex> g(lock);
        callPending = false;
        for (auto& b : arrived)
            batch.push_back(std::move(b));
        arrived.clear();
    }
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
