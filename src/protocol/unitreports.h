// What the decoders report, decoded and typed, and the one way out for built messages. The unit
// model implements UnitReports; tests implement it with recorders. The decoders never ask
// anything of whoever receives. No Qt here.
#pragma once

#include "protocol/monitorentry.h"
#include "protocol/replies.h"
#include "utils/bytebuffer.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// The one send operation: every built message leaves through it.
class MidiOut {
public:
    virtual ~MidiOut() = default;
    virtual void outlong(const ByteBuffer& mb) = 0;
};

// One quarter frame of MIDI time code.
struct QuarterFrame {
    std::uint8_t data = 0; // 0ppp dddd
    // 0-7; 8-15 when the data byte has bit 7 set, which is no quarter frame's data.
    int piece = 0;
    // False when the piece is not the one after the previous piece.
    bool inSequence = true;
    std::int64_t monoNs = 0; // arrival, host monotonic clock
};

// A whole time code position: from the eighth quarter frame, or from a full-frame message.
struct TimecodePosition {
    std::uint8_t hours = 0, minutes = 0, seconds = 0, frames = 0;
    // MIDI time code rate code: 0 = 24, 1 = 25, 2 = 30 drop-frame, 3 = 30 frames per second.
    int rateCode = 0;
    // For a position from quarter frames: the frames and the seconds were not the ones that
    // follow the previous position.
    bool frameError = false;
    bool secondError = false;
    std::int64_t monoNs = 0; // arrival of the block that completed it
    // HH:MM:SS:FF as the time code display shows it.
    std::string text() const;
};

class UnitReports {
public:
    virtual ~UnitReports() = default;
    // 2E: the front-panel reply.
    virtual void frontPanel(const FrontPanel& panel) = 0;
    // 40: the generator-reset time.
    virtual void generatorReset(const GeneratorReset& reset) = 0;
    // 25: the values of the unit-configuration items from start on. The receiver stores them;
    // an item past its image throws OutOfBounds after the ones before it are stored.
    virtual void configItems(std::size_t start, std::span<const std::uint8_t> values) = 0;
    // 26 and 2C: interface and MIDI configuration replies, which are not kept.
    virtual void otherConfig(std::uint8_t replyCode) = 0;
    // 21: the two revision captions (main may be empty).
    virtual void revision(const std::string& core, const std::string& main) = 0;
    // 2F: the general-purpose inputs and outputs.
    virtual void gpInOut(std::uint8_t inputs, std::uint8_t outputs) = 0;
    // 7F: an acknowledgement.
    virtual void acknowledged() = 0;
    virtual void quarterFrame(const QuarterFrame& q) = 0;
    // A whole position assembled from quarter frames.
    virtual void position(const TimecodePosition& p) = 0;
    // F0 7F id 01 01: a full-frame message (a locate).
    virtual void fullFrame(const TimecodePosition& p) = 0;
    // 7D 03: the GPO configuration report; gototc is its go-to time HH:MM:SS:FF, empty when the
    // report is too short to hold it.
    virtual void gpoConfigReport(const std::string& gototc) = 0;
    // 7D 04: one GPO event as the unit holds it.
    virtual void gpoDataReport() = 0;
    // Something the user must be told (a message box in the panel).
    virtual void message(const std::string& text) = 0;
    // A monitor entry of received traffic.
    virtual void traffic(monitor::Entry entry) = 0;
};
