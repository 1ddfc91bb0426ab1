// The receive path from the MIDI service's thread to the parser on the GUI thread.
#include "midi/receivepath.h"

#include <QMetaObject>

ReceivePath::ReceivePath(QObject* parent) : QObject(parent) {}

void ReceivePath::post(std::vector<std::uint8_t> bytes) {
    if (bytes.empty()) return;
    QMetaObject::invokeMethod(
        this, [this, b = std::move(bytes)] { deliverNow(b); }, Qt::QueuedConnection);
}

void ReceivePath::deliverNow(const std::vector<std::uint8_t>& bytes) {
    if (!sink) return;
    ++count;
    // The parser may throw OutOfBounds on a malformed block; the application's failure report
    // deals with it, as with any other handler.
    sink(ByteBuffer(bytes));
}
