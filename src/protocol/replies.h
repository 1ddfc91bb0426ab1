// The decoded forms of the replies whose fields windows show: what crosses the receiver
// interfaces instead of a reply buffer. Each type holds its reply's layout in one place.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

// Front-panel display data, reply 0x2E; its data bytes (after unpacking):
//   d0      lamps: bits 7-4 the DISPLAY lamps LTC, USB, MIDI, SELECTED; bits 3-0 the
//           STANDARD lamps SMPE, DROP, 25, 24
//   d1-d8   the eight characters of the unit's display, left to right
//   d9      high nibble the selected user configuration, low nibble the display format
//           (0 timecode, 1-8 a point after that many characters, 9-15 as they stand)
//   d10     bit 7 real-time clock fitted, bits 6-0 display mode
struct FrontPanel {
    static constexpr std::size_t dataCount = 11;

    std::uint8_t lamps = 0;
    std::array<char, 8> chars{};
    std::uint8_t config = 0; // 0-15
    std::uint8_t format = 0; // 0-15
    bool rtcFitted = false;
    std::uint8_t mode = 0; // 0-127

    // DISPLAY lamp i (0 LTC … 3 SELECTED) and STANDARD lamp i (0 SMPE … 3 24).
    bool displayLamp(int i) const { return (lamps >> (7 - i)) & 1; }
    bool standardLamp(int i) const { return (lamps >> (3 - i)) & 1; }

    // d holds dataCount bytes.
    static FrontPanel fromData(const std::uint8_t* d) {
        FrontPanel p;
        p.lamps = d[0];
        for (std::size_t i = 0; i < p.chars.size(); ++i)
            p.chars[i] = static_cast<char>(d[1 + i]);
        p.config = d[9] >> 4;
        p.format = d[9] & 0x0F;
        p.rtcFitted = d[10] & 0x80;
        p.mode = d[10] & 0x7F;
        return p;
    }
    // The eight characters as the display shows them: a timecode with colons (format 0), a point
    // after that many characters (1-8), or as they stand (9-15).
    std::string displayText() const {
        const std::string c(chars.begin(), chars.end());
        if (format == 0)
            return c.substr(0, 2) + ':' + c.substr(2, 2) + ':' + c.substr(4, 2) + ':' +
                   c.substr(6, 2);
        if (format <= 8) return c.substr(0, format) + '.' + c.substr(format);
        return c;
    }
    // The name of display mode m (0-21); empty for any other number.
    static const char* modeName(int m) {
        static const char* const names[] = {
            "Virtual Machine",
            "5pin Midi",
            "USB Midi",
            "LTC Position",
            "Generator",
            "LTC User",
            "RTC",
            "Biphase",
            "Config",
            "Set Locate Point",
            "Set RTC",
            "Test/Ref Freq",
            "Test/WClock Freq",
            "Test/LTC Phase",
            "Test/Din Midi Phase",
            "Test/USB Midi Phase",
            "Test/Virtual Mcn-LTC",
            "Test/Virtual Mcn-USB Midi",
            "Test/Virtual Mcn-Din Midi",
            "Test/LTC-USB Midi",
            "Test/LTC-Din Midi",
            "Test/USB Midi-Din Midi",
        };
        if (m < 0 || m >= static_cast<int>(std::size(names))) return "";
        return names[m];
    }
    std::array<std::uint8_t, dataCount> data() const {
        std::array<std::uint8_t, dataCount> d{};
        d[0] = lamps;
        for (std::size_t i = 0; i < chars.size(); ++i)
            d[1 + i] = static_cast<std::uint8_t>(chars[i]);
        d[9] = static_cast<std::uint8_t>((config & 0x0F) << 4 | (format & 0x0F));
        d[10] = static_cast<std::uint8_t>((rtcFitted ? 0x80 : 0) | (mode & 0x7F));
        return d;
    }
};

// Generator-reset time code, reply 0x40: d0-d3 hours, minutes, seconds, frames in BCD.
struct GeneratorReset {
    std::array<std::uint8_t, 4> bcd{};
};
