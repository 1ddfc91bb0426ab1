// The simulated unit's timecode generator: a running position that sends MIDI time code.
#pragma once

#include "simtimecode.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class SimGenerator {
public:
    // Called for every quarter frame's data byte (0ppp dddd), in time order.
    using QuarterFrameSink = std::function<void(std::uint8_t)>;
    // Called each time the running position moves on by one frame, with the old and new label.
    using FrameSink = std::function<void(const SimTimecode& from, const SimTimecode& to)>;

    SimGenerator() = default;

    SimTimecode position() const { return pos; }
    FrameRate rate() const { return frameRate; }
    bool running() const { return isRunning; }

    // Jumps to a label (normalised to the rate); a running generator starts a new quarter-frame
    // cycle from there.
    void locate(const SimTimecode& tc);
    void setRate(FrameRate rate);
    void setRunning(bool run);

    // Changes that take effect where the next quarter-frame cycle begins, so that the stream
    // carries nothing else wrong (the faults rx9sim plants): the next cycle carries the
    // position of the last one again; the next cycle's position is frames away; the rate
    // changes (the position kept, normalised to the rate).
    void repeatAtNextCycle() { pendingRepeat = true; }
    void jumpAtNextCycle(std::int64_t frames) { pendingJump += frames; }
    void changeRateAtNextCycle(FrameRate rate) { pendingRate = rate; }

    // Moves time on. While running, quarter frames go out four per frame, eight per two frames:
    // pieces 0 to 7 of one cycle carry the position at piece 0, and the position then stands two
    // frames further on. The first quarter frame after a start is one quarter-frame period later.
    void advance(std::int64_t milliseconds, const QuarterFrameSink& quarterFrame,
                 const FrameSink& framePassed);

    // F0 7F 7F 01 01 hh mm ss ff F7 — full-frame time code; hh carries the rate code in bits 5–6.
    std::vector<std::uint8_t> fullFrameMessage() const;
    // The data byte of piece p (0–7) for the label tc at the rate: 0ppp dddd, piece 7 = 0 r r h.
    static std::uint8_t quarterFrameByte(int piece, const SimTimecode& tc, FrameRate rate);

private:
    void restartCycle();
    // Applies the changes waiting for a cycle to begin; true when the rate changed.
    bool applyPending();

    SimTimecode pos{1, 0, 0, 0};
    SimTimecode cycleStart;
    FrameRate frameRate = FrameRate::Fps25;
    bool isRunning = false;
    // Time since the last quarter frame, kept exactly in units of 1/(quarter frames per second)
    // milliseconds, so 24, 25 and 29.97 frames per second accumulate no rounding drift.
    std::int64_t phase = 0;
    int nextPiece = 0;
    bool pendingRepeat = false;
    std::int64_t pendingJump = 0;
    std::optional<FrameRate> pendingRate;
};
