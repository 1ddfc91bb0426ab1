// Time code labels at the four MIDI time code rates, and counting frames between them: the
// arithmetic the timecode watch checks a stream with. Plain C++.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace watch {

// The MIDI time code rate codes: 24, 25, 29.97 drop-frame and 30 frames per second.
enum class Rate : std::uint8_t { fps24 = 0, fps25 = 1, df30 = 2, fps30 = 3 };

// 24, 25, 30, 30: the frames a second of labels holds.
int labelsPerSecond(Rate rate);
// The length of one frame in nanoseconds; drop-frame runs at 30000/1001 frames a second.
double framePeriodNs(Rate rate);
// Frames in a day of labels, 00:00:00:00 to the last frame of 23:59:59.
std::int32_t framesPerDay(Rate rate);
// "24", "25", "29.97df", "30".
const char* rateName(Rate rate);
std::optional<Rate> rateFromName(std::string_view name);

struct Timecode {
    std::uint8_t hours = 0, minutes = 0, seconds = 0, frames = 0;

    bool operator==(const Timecode&) const = default;
    // HH:MM:SS:FF.
    std::string text() const;
};

// A label that exists at the rate: hours 0–23, minutes and seconds 0–59, frames below the
// rate's count, and at drop-frame not frames 00 or 01 of a minute that is not a multiple of ten.
bool validAt(const Timecode& tc, Rate rate);
// The frame's index in the day (0 at midnight). Only for a label valid at the rate.
std::int32_t frameIndex(const Timecode& tc, Rate rate);
// The label of a frame index, taken modulo a day.
Timecode fromFrameIndex(std::int64_t index, Rate rate);
// The label frames further on (or back, when negative), across midnight.
Timecode advance(const Timecode& tc, Rate rate, std::int64_t frames);
// Frames from one label to the other the short way round the day: positive forward, at most
// half a day either way. Both labels valid at the rate.
std::int32_t framesBetween(const Timecode& from, const Timecode& to, Rate rate);

} // namespace watch
