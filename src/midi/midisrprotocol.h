// The MIDI window's protocol link onto the protocol module midisr.
#pragma once

#include "midi/midilinks.h"
#include "protocol/midisr.h"

#include <cstdint>

class MidisrProtocol : public MidiProtocol {
public:
    // Only a reference is kept: the module must outlive this link.
    explicit MidisrProtocol(midisr& module) : m(module) {}

    // Each call passes straight to the module, with int arguments narrowed by byte.
    void parsemidimb3(const ByteBuffer& mb) override { m.parsemidimb3(mb); }
    void parsemidi(const ByteBuffer& mb) override { m.parsemidi(mb); }
    void cmd7e(int code) override { m.cmd7e(byte(code)); }
    void rqconfig(int code, int start) override { m.rqconfig(byte(code), byte(start)); }
    void cmd7e2data(int code, int b, int c) override { m.cmd7e2data(byte(code), byte(b), byte(c)); }
    void setunitconfig(int item, int value) override { m.setunitconfig(byte(item), byte(value)); }
    void mmcread(int field) override { m.mmcread(byte(field)); }
    void rqallconfig() override { m.rqallconfig(); }

private:
    // Keeps the low eight bits: 0x1F3 becomes 0xF3.
    static std::uint8_t byte(int v) { return static_cast<std::uint8_t>(v); }
    midisr& m;
};
