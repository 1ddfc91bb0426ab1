// The framing check on the panel's output.
#include "framecheck.h"

#include "wireframing.h"

#include <cstdio>

// The error callback is set before anything else, so lastError() can report errors from the rest
// of setup and from the port; onError keeps only the latest one.
FrameCheck::FrameCheck() {
    in = std::make_unique<RtMidiIn>(RtMidi::UNIX_JACK, "RX-9 Soak Check");
    in->setErrorCallback(&FrameCheck::onError, this);
    // SysEx, time code and real-time messages are checked too.
    in->ignoreTypes(false, false, false);
    in->setCallback(&FrameCheck::onMessage, this);
}

FrameCheck::~FrameCheck() {
    // The callback is cancelled before the port closes, so onMessage cannot run against a
    // FrameCheck that is being destroyed.
    in->cancelCallback();
    in->closePort();
}

bool FrameCheck::connect(const std::string& client, const std::string& port) {
    if (connected()) return true;
    const std::string tail = ":" + port;
    const unsigned count = in->getPortCount();
    for (unsigned i = 0; i < count; ++i) {
        const std::string name = in->getPortName(i);
        // For example, with client "CoreMIDI" and port "outport", the name "CoreMIDI X:outport"
        // matches. The size test keeps the suffix comparison from starting before the name's first
        // character.
        if (name.rfind(client, 0) != 0 || name.size() < tail.size() ||
            name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
            continue;
        try {
            in->openPort(i, "check");
        } catch (const RtMidiError&) {
            // A failed open leaves connectedTo empty, so a later call searches the ports again.
            return false;
        }
        connectedTo = name;
        return true;
    }
    return false;
}

std::vector<std::string> FrameCheck::examples() {
    const std::lock_guard<std::mutex> lock(mutex);
    return badExamples;
}

std::string FrameCheck::lastError() {
    const std::lock_guard<std::mutex> lock(mutex);
    return error;
}

void FrameCheck::onMessage(double, std::vector<unsigned char>* message, void* self) {
    auto* check = static_cast<FrameCheck*>(self);
    if (!message) return;
    // Every message is counted, well-framed or not. Only those that fail the check reach the bad
    // counter and the mutex.
    check->seen.fetch_add(1);
    if (wireframing::wellFramed(message->data(), message->size())) return;
    check->bad.fetch_add(1);
    const std::lock_guard<std::mutex> lock(check->mutex);
    // Only the first 10 malformed messages are kept as examples; bad still counts all of them.
    if (check->badExamples.size() >= 10) return;
    std::string hex;
    // Each byte takes three characters, such as "F0 ". A 100-byte message shows its first 64
    // bytes, then "... (100 bytes)".
    for (std::size_t i = 0; i < message->size() && i < 64; ++i) {
        char b[4];
        std::snprintf(b, sizeof b, "%02X ", (*message)[i]);
        hex += b;
    }
    if (message->size() > 64) hex += "... (" + std::to_string(message->size()) + " bytes)";
    check->badExamples.push_back(hex);
}

void FrameCheck::onError(RtMidiError::Type type, const std::string& text, void* self) {
    // Warnings are dropped, and each later error overwrites the earlier one.
    if (type == RtMidiError::WARNING || type == RtMidiError::DEBUG_WARNING) return;
    auto* check = static_cast<FrameCheck*>(self);
    const std::lock_guard<std::mutex> lock(check->mutex);
    check->error = text;
}
