// Timecode positions of the simulated unit at its four frame rates, and the BCD bytes it speaks.
#include "simtimecode.h"

int framesPerSecond(FrameRate rate) {
    switch (rate) {
    case FrameRate::Fps24:
        return 24;
    case FrameRate::Fps25:
        return 25;
    case FrameRate::Fps30Drop:
    case FrameRate::Fps30:
        return 30;
    }
    // Reached only for a value outside the four enumerators, such as a cast from an unchecked
    // byte.
    return 25;
}

FrameRate frameRateFromItem(std::uint8_t value) {
    return value <= 3 ? static_cast<FrameRate>(value) : FrameRate::Fps25;
}

namespace {
bool skippedByDropFrame(const SimTimecode& tc) {
    // Frames 0 and 1 of second 0 are skipped in every minute except 0, 10, 20 … 50: 00:01:00:00 is
    // skipped, 00:10:00:00 is not.
    return tc.seconds == 0 && tc.frames < 2 && tc.minutes % 10 != 0;
}
} // namespace

bool SimTimecode::validAt(FrameRate rate) const {
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59 ||
        frames < 0 || frames >= framesPerSecond(rate))
        return false;
    return rate != FrameRate::Fps30Drop || !skippedByDropFrame(*this);
}

SimTimecode SimTimecode::normalisedTo(FrameRate rate) const {
    SimTimecode tc = *this;
    // E.g. 10:00:00:29 at 25 frames becomes 10:00:00:24, and 00:01:00:00 at 30 drop becomes
    // 00:01:00:02; hours, minutes and seconds are not checked.
    if (tc.frames >= framesPerSecond(rate)) tc.frames = framesPerSecond(rate) - 1;
    if (rate == FrameRate::Fps30Drop && skippedByDropFrame(tc)) tc.frames = 2;
    return tc;
}

SimTimecode SimTimecode::next(FrameRate rate) const {
    SimTimecode tc = *this;
    if (++tc.frames < framesPerSecond(rate)) return tc;
    tc.frames = 0;
    if (++tc.seconds == 60) {
        tc.seconds = 0;
        if (++tc.minutes == 60) {
            tc.minutes = 0;
            if (++tc.hours == 24) tc.hours = 0;
        }
    }
    // Only a rollover into second 0 can land on a skipped label, so frame 0 moves on to frame 2
    // there.
    if (rate == FrameRate::Fps30Drop && skippedByDropFrame(tc)) tc.frames = 2;
    return tc;
}

// Drop-frame counting leaves 1798 labels in a minute that skips two, 17982 in ten minutes.
SimTimecode SimTimecode::advancedBy(FrameRate rate, std::int64_t frames) const {
    const std::int64_t fps = framesPerSecond(rate);
    const bool drop = rate == FrameRate::Fps30Drop;
    const std::int64_t totalMinutes = hours * 60 + minutes;
    // n counts labels since midnight: the nominal count less two for each minute not a multiple of
    // ten, e.g. 00:10:00:00 drop gives 18000 − 2 × 9 = 17982.
    std::int64_t n = ((hours * 3600 + minutes * 60 + seconds) * fps + this->frames) -
                     (drop ? 2 * (totalMinutes - totalMinutes / 10) : 0);
    const std::int64_t day = drop ? 24 * 6 * 17982 : 24 * 3600 * fps;
    // The double modulo keeps negative steps in 0 to day − 1: one frame back from 00:00:00:00
    // gives the last frame of the day.
    n = (((n + frames) % day) + day) % day;
    if (drop) {
        const std::int64_t rest = n % 17982;
        // Adds back the skipped labels, 18 per whole ten minutes plus 2 per minute past the first
        // in that block: n = 1800 gives rest 1800, so 1802, which is 00:01:00:02.
        n += 18 * (n / 17982) + (rest < 2 ? 0 : 2 * ((rest - 2) / 1798));
    }
    const std::int64_t s = n / fps;
    return SimTimecode{static_cast<int>((s / 3600) % 24), static_cast<int>((s / 60) % 60),
                       static_cast<int>(s % 60), static_cast<int>(n % fps)};
}

std::string SimTimecode::digits() const {
    std::string s;
    for (int v : {hours, minutes, seconds, frames}) {
        // The % 10 keeps two digits for values above 99, e.g. 123 gives "23".
        s += static_cast<char>('0' + (v / 10) % 10);
        s += static_cast<char>('0' + v % 10);
    }
    return s;
}

std::optional<int> fromBcdByte(std::uint8_t b) {
    if ((b >> 4) > 9 || (b & 0x0F) > 9) return std::nullopt;
    return (b >> 4) * 10 + (b & 0x0F);
}

std::uint8_t toBcdByte(int v) {
    // Negative and three-digit values wrap into 0–99 first: −1 gives 0x99, 123 gives 0x23.
    v = ((v % 100) + 100) % 100;
    return static_cast<std::uint8_t>((v / 10) << 4 | (v % 10));
}

std::optional<SimTimecode> SimTimecode::fromBcd(const std::uint8_t* bcd) {
    int v[4];
    for (int i = 0; i < 4; ++i) {
        const auto d = fromBcdByte(bcd[i]);
        if (!d) return std::nullopt;
        v[i] = *d;
    }
    // Only the digits are checked; a field such as 25 hours comes through, and its range is left
    // to validAt.
    return SimTimecode{v[0], v[1], v[2], v[3]};
}

std::optional<SimTimecode> SimTimecode::fromDigits(const std::uint8_t* text) {
    int v[4];
    for (int i = 0; i < 4; ++i) {
        const std::uint8_t hi = text[2 * i], lo = text[2 * i + 1];
        if (hi < '0' || hi > '9' || lo < '0' || lo > '9') return std::nullopt;
        v[i] = (hi - '0') * 10 + (lo - '0');
    }
    return SimTimecode{v[0], v[1], v[2], v[3]};
}
