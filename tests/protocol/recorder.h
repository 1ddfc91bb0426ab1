// A recorder of what the decoders report: each report in order as one line, every monitor entry
// and every sent message. It stands in for the unit model; it keeps no state of its own.
#pragma once

#include "protocol/monitorentry.h"
#include "protocol/unitreports.h"
#include "utils/bytebuffer.h"
#include "utils/qvsr.h"

#include <cstdint>
#include <string>
#include <vector>

class Recorder : public UnitReports, public MidiOut {
public:
    // Reports in order, e.g. "frontPanel", "position 10:20:30:12 rate 1", "acknowledged",
    // "message <text>". Quarter frames are kept apart, in quarters.
    std::vector<std::string> calls;
    std::vector<monitor::Entry> entries;
    std::vector<ByteBuffer> sent;
    std::vector<QuarterFrame> quarters;
    // Positions from quarter frames (also in calls).
    std::vector<TimecodePosition> positions;
    FrontPanel panel;
    TimecodePosition lastPosition;

    // Everything in calls, joined with " | ".
    std::string callText() const {
        std::string all;
        for (const auto& c : calls)
            all += (all.empty() ? "" : " | ") + c;
        return all;
    }
    // The monitor texts of the entries, in the order made.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const auto& e : entries)
            out.push_back(monitor::monitorText(e));
        return out;
    }
    void clear() {
        calls.clear();
        entries.clear();
        sent.clear();
        quarters.clear();
        positions.clear();
    }

    void outlong(const ByteBuffer& mb) override { sent.push_back(mb); }

    void frontPanel(const FrontPanel& p) override {
        panel = p;
        calls.push_back("frontPanel");
    }
    void generatorReset(const GeneratorReset& r) override {
        calls.push_back("generatorReset " + hex(r.bcd.data(), r.bcd.size()));
    }
    void configItems(std::size_t start, std::span<const std::uint8_t> values) override {
        calls.push_back("configItems " + std::to_string(start) + ": " +
                        hex(values.data(), values.size()));
    }
    void otherConfig(std::uint8_t replyCode) override {
        calls.push_back("otherConfig " + qvsr::byte2hex(replyCode));
    }
    void revision(const std::string& core, const std::string& main) override {
        calls.push_back("revision " + core + " / " + main);
    }
    void gpInOut(std::uint8_t inputs, std::uint8_t outputs) override {
        calls.push_back("gpInOut " + qvsr::byte2hex(inputs) + " " + qvsr::byte2hex(outputs));
    }
    void acknowledged() override { calls.push_back("acknowledged"); }
    void quarterFrame(const QuarterFrame& q) override { quarters.push_back(q); }
    void position(const TimecodePosition& p) override {
        lastPosition = p;
        positions.push_back(p);
        calls.push_back("position " + describe(p));
    }
    void fullFrame(const TimecodePosition& p) override {
        lastPosition = p;
        calls.push_back("fullFrame " + describe(p));
    }
    void gpoConfigReport(const std::string& gototc) override {
        calls.push_back("gpoConfigReport " + gototc);
    }
    void gpoDataReport() override { calls.push_back("gpoDataReport"); }
    void message(const std::string& text) override { calls.push_back("message " + text); }
    void traffic(monitor::Entry entry) override { entries.push_back(std::move(entry)); }

private:
    static std::string hex(const std::uint8_t* b, std::size_t n) {
        std::string s = qvsr::mb2hex(ByteBuffer(b, n), n);
        if (!s.empty()) s.pop_back();
        return s;
    }
    static std::string describe(const TimecodePosition& p) {
        std::string s = p.text() + " rate " + std::to_string(p.rateCode);
        if (p.frameError) s += " frame error";
        if (p.secondError) s += " second error";
        return s;
    }
};

// Bytes from text such as "F0 7E 7F 11 00 F7".
inline ByteBuffer hexBytes(const std::string& text) {
    std::vector<std::uint8_t> v;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        v.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    return ByteBuffer(std::move(v));
}

// Text from bytes, the same form hexBytes reads (no trailing blank).
inline std::string hexText(const ByteBuffer& mb) {
    std::string s = qvsr::mb2hex(mb, mb.size());
    if (!s.empty()) s.pop_back();
    return s;
}
