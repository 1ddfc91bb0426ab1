// Helpers for the simulated-unit tests: hex text to bytes and a recorder of what the unit sends.
#pragma once

#include "sim/simunit.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// "F0 7E 7F" → {0xF0, 0x7E, 0x7F}
inline Bytes hex(const std::string& text) {
    Bytes out;
    std::istringstream in(text);
    std::string tok;
    while (in >> tok)
        out.push_back(static_cast<std::uint8_t>(std::stoul(tok, nullptr, 16)));
    return out;
}

inline std::string toHex(const Bytes& b) {
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (i) s += ' ';
        s += digits[b[i] >> 4];
        s += digits[b[i] & 0x0F];
    }
    return s;
}

// A unit whose every sent message is kept, as hex text (SysEx) or raw (quarter frames).
struct RecordingUnit {
    std::vector<Bytes> sent;
    SimUnit unit{[this](Bytes msg) { sent.push_back(std::move(msg)); }};

    void feedHex(const std::string& text) { unit.feed(hex(text)); }
    // The SysEx messages sent so far, as hex text, leaving the quarter frames out.
    std::vector<std::string> sysex() const {
        std::vector<std::string> out;
        for (const auto& m : sent)
            if (!m.empty() && m[0] == 0xF0) out.push_back(toHex(m));
        return out;
    }
    std::vector<std::uint8_t> quarterFrames() const {
        std::vector<std::uint8_t> out;
        for (const auto& m : sent)
            if (m.size() == 2 && m[0] == 0xF1) out.push_back(m[1]);
        return out;
    }
};

// True when every message is a well-formed MIDI message: a SysEx is F0, data bytes below
// 0x80, F7; a quarter frame is F1 and one data byte.
inline bool wellFormed(const Bytes& m) {
    if (m.empty()) return false;
    if (m[0] == 0xF1) return m.size() == 2 && m[1] < 0x80;
    if (m[0] != 0xF0 || m.size() < 3 || m.back() != 0xF7) return false;
    for (std::size_t i = 1; i + 1 < m.size(); ++i)
        if (m[i] >= 0x80) return false;
    return true;
}
