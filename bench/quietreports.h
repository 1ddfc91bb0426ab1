// A receiver for the decoders that keeps nothing of what they report, so a figure measured
// through it is the parser's own.
#pragma once

#include "protocol/midisr.h"
#include "protocol/unitreports.h"

class QuietReports : public UnitReports, public MidiOut {
public:
    void outlong(const ByteBuffer&) override {}
    void frontPanel(const FrontPanel&) override {}
    void generatorReset(const GeneratorReset&) override {}
    void configItems(std::size_t, std::span<const std::uint8_t>) override {}
    void otherConfig(std::uint8_t) override {}
    void revision(const std::string&, const std::string&) override {}
    void gpInOut(std::uint8_t, std::uint8_t) override {}
    void acknowledged() override {}
    void quarterFrame(const QuarterFrame&) override {}
    void position(const TimecodePosition&) override {}
    void fullFrame(const TimecodePosition&) override {}
    void gpoConfigReport(const std::string&) override {}
    void gpoDataReport() override {}
    void message(const std::string&) override {}
    void traffic(monitor::Entry) override {}
};
