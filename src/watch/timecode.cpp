// Time code labels at the four MIDI time code rates, and counting frames between them.
#include "watch/timecode.h"

namespace watch {

namespace {

// Drop-frame counting leaves out frames 00 and 01 of every minute but each tenth: 1798 frames
// in such a minute, 17982 in ten minutes.
constexpr std::int32_t dfTenMinutes = 17982;
// 30 × 60 labels less the two left out.
constexpr std::int32_t dfMinute = 1798;

} // namespace

int labelsPerSecond(Rate rate) {
    switch (rate) {
    case Rate::fps24:
        return 24;
    case Rate::fps25:
        return 25;
    case Rate::df30:
    case Rate::fps30:
        return 30;
    }
    // Reached only for a value outside the four rates.
    return 30;
}

double framePeriodNs(Rate rate) {
    // About 33,366,667 ns against 33,333,333 at 30.
    if (rate == Rate::df30) return 1001e9 / 30000.0;
    return 1e9 / labelsPerSecond(rate);
}

std::int32_t framesPerDay(Rate rate) {
    // 2,589,408 frames, against 2,592,000 at 30.
    if (rate == Rate::df30) return 24 * 6 * dfTenMinutes;
    return 24 * 3600 * labelsPerSecond(rate);
}

const char* rateName(Rate rate) {
    switch (rate) {
    case Rate::fps24:
        return "24";
    case Rate::fps25:
        return "25";
    case Rate::df30:
        return "29.97df";
    case Rate::fps30:
        return "30";
    }
    return "?";
}

std::optional<Rate> rateFromName(std::string_view name) {
    for (Rate r : {Rate::fps24, Rate::fps25, Rate::df30, Rate::fps30})
        if (name == rateName(r)) return r;
    return std::nullopt;
}

std::string Timecode::text() const {
    std::string t;
    t.reserve(11);
    for (int v : {int(hours), int(minutes), int(seconds), int(frames)}) {
        if (!t.empty()) t += ':';
        // Each field is written as its last two decimal digits.
        t += static_cast<char>('0' + (v / 10) % 10);
        t += static_cast<char>('0' + v % 10);
    }
    return t;
}

bool validAt(const Timecode& tc, Rate rate) {
    if (tc.hours > 23 || tc.minutes > 59 || tc.seconds > 59 || tc.frames >= labelsPerSecond(rate))
        return false;
    // Rejects only frames 00 and 01 of a minute that is not a multiple of ten.
    return rate != Rate::df30 || tc.seconds != 0 || tc.frames > 1 || tc.minutes % 10 == 0;
}

std::int32_t frameIndex(const Timecode& tc, Rate rate) {
    const std::int32_t fps = labelsPerSecond(rate);
    const std::int32_t labels = (tc.hours * 3600 + tc.minutes * 60 + tc.seconds) * fps + tc.frames;
    if (rate != Rate::df30) return labels;
    const std::int32_t minutes = tc.hours * 60 + tc.minutes;
    // Example: at 00:11:00:02 there are 660 × 30 + 2 = 19802 labels, less 2 × (11 − 1) = 20
    // skipped, giving 19782.
    return labels - 2 * (minutes - minutes / 10);
}

Timecode fromFrameIndex(std::int64_t index, Rate rate) {
    const std::int64_t day = framesPerDay(rate);
    // The double modulo folds negative indices too: −1 becomes the last frame of the day.
    std::int64_t n = ((index % day) + day) % day;
    if (rate == Rate::df30) {
        // Put back the labels skipped before this frame, then count as at 30.
        const std::int64_t tens = n / dfTenMinutes;
        const std::int64_t rest = n % dfTenMinutes;
        // Example: n = 19782 gives tens 1 and rest 1800, so n gains 18 + 2 = 20 and becomes 19802,
        // which is 00:11:00:02 again. A rest below 2 falls on frame 00 or 01 of a ten-minute mark,
        // where nothing was skipped.
        n += 18 * tens + (rest < 2 ? 0 : 2 * ((rest - 2) / dfMinute));
    }
    const std::int64_t fps = labelsPerSecond(rate);
    Timecode tc;
    tc.frames = static_cast<std::uint8_t>(n % fps);
    const std::int64_t s = n / fps;
    tc.seconds = static_cast<std::uint8_t>(s % 60);
    tc.minutes = static_cast<std::uint8_t>((s / 60) % 60);
    tc.hours = static_cast<std::uint8_t>((s / 3600) % 24);
    return tc;
}

Timecode advance(const Timecode& tc, Rate rate, std::int64_t frames) {
    return fromFrameIndex(frameIndex(tc, rate) + frames, rate);
}

std::int32_t framesBetween(const Timecode& from, const Timecode& to, Rate rate) {
    const std::int32_t day = framesPerDay(rate);
    // Example at 25: from 23:59:59:24 (index 2159999) to 00:00:00:00 (index 0) gives −2159999,
    // which wraps to 1.
    std::int32_t d = (frameIndex(to, rate) - frameIndex(from, rate)) % day;
    if (d < 0) d += day;
    // A distance beyond half a day is counted backwards instead.
    return d > day / 2 ? d - day : d;
}

} // namespace watch
