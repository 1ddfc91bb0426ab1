// Timecode positions of the simulated unit at its four frame rates, and the BCD bytes it speaks.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>

// The MIDI time code rate codes, which are also the values of the unit's frame-rate item.
enum class FrameRate : std::uint8_t { Fps24 = 0, Fps25 = 1, Fps30Drop = 2, Fps30 = 3 };

// Nominal frames per second: 24, 25, 30, 30.
int framesPerSecond(FrameRate rate);
// The value of a frame-rate item: 0–3 as the rate codes, anything else 25.
FrameRate frameRateFromItem(std::uint8_t value);

struct SimTimecode {
    int hours = 0, minutes = 0, seconds = 0, frames = 0;

    auto operator<=>(const SimTimecode&) const = default;

    // A label that exists at the rate: hours 0–23, minutes and seconds 0–59, frames below the
    // rate, and not one of the two labels that drop-frame counting skips each minute.
    bool validAt(FrameRate rate) const;
    // The nearest label at the rate: frames cut to the last frame, skipped labels moved to
    // frame 2.
    SimTimecode normalisedTo(FrameRate rate) const;
    // The next frame at the rate; 23:59:59 and the last frame go on to 00:00:00:00.
    SimTimecode next(FrameRate rate) const;
    // The label frames further on (back when negative), round the day. Only for a label
    // valid at the rate.
    SimTimecode advancedBy(FrameRate rate, std::int64_t frames) const;
    // "HHMMSSFF".
    std::string digits() const;

    // Four BCD bytes hh mm ss ff; nothing when a nibble is not a decimal digit.
    static std::optional<SimTimecode> fromBcd(const std::uint8_t* bcd);
    // Eight ASCII digits HHMMSSFF; nothing when one is not a digit.
    static std::optional<SimTimecode> fromDigits(const std::uint8_t* text);
};

std::optional<int> fromBcdByte(std::uint8_t b);
std::uint8_t toBcdByte(int v);
