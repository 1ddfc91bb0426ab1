// A JACK MIDI client that listens to the panel's output port and checks the framing of every
// message the panel sends, as it arrives from the wire.
#pragma once

#include <RtMidi.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class FrameCheck {
public:
    FrameCheck();
    ~FrameCheck();
    FrameCheck(const FrameCheck&) = delete;
    FrameCheck& operator=(const FrameCheck&) = delete;

    // Connects to the first JACK MIDI output port whose name starts with client and ends with
    // ":" port; false while there is none. Idempotent once connected.
    bool connect(const std::string& client, const std::string& port);
    bool connected() const { return connectedTo.size() > 0; }
    const std::string& source() const { return connectedTo; }

    std::uint64_t messages() const { return seen.load(); }
    std::uint64_t malformed() const { return bad.load(); }
    // The first malformed messages, in hexadecimal.
    std::vector<std::string> examples();
    // An RtMidi error, if one came.
    std::string lastError();

private:
    // RtMidi's input thread.
    static void onMessage(double stamp, std::vector<unsigned char>* message, void* self);
    // Whichever thread RtMidi noticed the problem on.
    static void onError(RtMidiError::Type type, const std::string& text, void* self);

    std::unique_ptr<RtMidiIn> in;
    std::string connectedTo;
    std::atomic<std::uint64_t> seen{0};
    std::atomic<std::uint64_t> bad{0};
    std::mutex mutex;
    std::vector<std::string> badExamples;
    std::string error;
};
