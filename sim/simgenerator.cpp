// The simulated unit's timecode generator: a running position that sends MIDI time code.
#include "simgenerator.h"

#include <vector>

namespace {
// Quarter frames per second as a fraction n / d (drop-frame runs at 30000/1001 frames per
// second), with d in milliseconds: a quarter frame lasts d / n milliseconds.
struct QuarterFramePeriod {
    std::int64_t n, d;
};
// Example: at 25 fps, 100 quarter frames per 1000 ms gives one every 10 ms. At drop-frame, 120000
// per 1001000 ms gives about 8.34 ms.
QuarterFramePeriod period(FrameRate rate) {
    switch (rate) {
    case FrameRate::Fps24:
        return {96, 1000};
    case FrameRate::Fps25:
        return {100, 1000};
    case FrameRate::Fps30Drop:
        return {120000, 1001000};
    case FrameRate::Fps30:
        return {120, 1000};
    }
    return {100, 1000};
}
} // namespace

// Zeroing the phase and the piece makes the next quarter frame start a fresh eight-piece cycle.
void SimGenerator::restartCycle() {
    phase = 0;
    nextPiece = 0;
}

void SimGenerator::locate(const SimTimecode& tc) {
    pos = tc.normalisedTo(frameRate);
    restartCycle();
}

void SimGenerator::setRate(FrameRate rate) {
    if (rate == frameRate) return;
    frameRate = rate;
    pos = pos.normalisedTo(rate);
    restartCycle();
}

void SimGenerator::setRunning(bool run) {
    // Starting restarts the cycle, while stopping keeps the phase and piece as they are.
    if (run && !isRunning) restartCycle();
    isRunning = run;
}

// The repeat restores the start of the last cycle before any jump is added, and the rate is
// applied last. The result is true only when the rate really changed.
bool SimGenerator::applyPending() {
    if (pendingRepeat) pos = cycleStart;
    if (pendingJump != 0) pos = pos.advancedBy(frameRate, pendingJump);
    pendingRepeat = false;
    pendingJump = 0;
    if (!pendingRate) return false;
    const bool changed = *pendingRate != frameRate;
    frameRate = *pendingRate;
    pos = pos.normalisedTo(frameRate);
    pendingRate.reset();
    return changed;
}

void SimGenerator::advance(std::int64_t milliseconds, const QuarterFrameSink& quarterFrame,
                           const FrameSink& framePassed) {
    if (!isRunning || milliseconds <= 0) return;
    auto p = period(frameRate);
    // The phase counts milliseconds times n, and each quarter frame uses up d. At 25 fps, 10 ms
    // adds 1000, which is one quarter frame.
    phase += milliseconds * p.n;
    // Checking isRunning again lets a sink that stops the generator end the loop.
    while (phase >= p.d && isRunning) {
        phase -= p.d;
        // Pending changes take effect only at piece 0, so all eight pieces describe the same
        // position.
        if (nextPiece == 0 && applyPending()) {
            // The time left over is counted at the new rate.
            const auto q = period(frameRate);
            // Example: going from 25 to 30 fps, a leftover of 500 (5 ms at n=100) becomes 600 at
            // n=120, which is still 5 ms.
            phase = phase * q.n / p.n;
            p = q;
        }
        if (nextPiece == 0) cycleStart = pos;
        const std::uint8_t byte = quarterFrameByte(nextPiece, cycleStart, frameRate);
        nextPiece = (nextPiece + 1) % 8;
        if (quarterFrame) quarterFrame(byte);
        // The fourth and eighth quarter frames close a frame.
        if (nextPiece % 4 == 0) {
            const SimTimecode from = pos;
            pos = pos.next(frameRate);
            if (framePassed) framePassed(from, pos);
        }
    }
}

std::uint8_t SimGenerator::quarterFrameByte(int piece, const SimTimecode& tc, FrameRate rate) {
    int nibble = 0;
    switch (piece & 7) {
    case 0:
        nibble = tc.frames & 0x0F;
        break;
    case 1:
        nibble = (tc.frames >> 4) & 0x01;
        break;
    case 2:
        nibble = tc.seconds & 0x0F;
        break;
    case 3:
        nibble = (tc.seconds >> 4) & 0x03;
        break;
    case 4:
        nibble = tc.minutes & 0x0F;
        break;
    case 5:
        nibble = (tc.minutes >> 4) & 0x03;
        break;
    case 6:
        nibble = tc.hours & 0x0F;
        break;
    case 7:
        // Piece 7 carries bit 4 of the hours in bit 0, and the rate code in bits 1 and 2.
        nibble = ((tc.hours >> 4) & 0x01) | (static_cast<int>(rate) << 1);
        break;
    }
    return static_cast<std::uint8_t>(((piece & 7) << 4) | nibble);
}

// The hours byte holds the hours in bits 0 to 4 and the rate code from bit 5 up.
std::vector<std::uint8_t> SimGenerator::fullFrameMessage() const {
    return {0xF0,
            0x7F,
            0x7F,
            0x01,
            0x01,
            static_cast<std::uint8_t>((pos.hours & 0x1F) | (static_cast<int>(frameRate) << 5)),
            static_cast<std::uint8_t>(pos.minutes & 0x3F),
            static_cast<std::uint8_t>(pos.seconds & 0x3F),
            static_cast<std::uint8_t>(pos.frames & 0x1F),
            0xF7};
}
