// A recorder standing in for every window the protocol reports to: it keeps each call in order,
// every monitor line and every sent message, and answers the reads from settable fields.
#pragma once

#include "protocol/receivers.h"
#include "utils/bytebuffer.h"
#include "utils/qvsr.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Recorder : public MidiOut,
                 public MainReceiver,
                 public MonitorReceiver,
                 public ConfigReceiver,
                 public UnitInfoReceiver,
                 public GpoReceiver,
                 public MessageReceiver {
public:
    // Calls in order, e.g. "Dispstd 1", "mtcdisp 10:20:30:12", "incack", "msgBox <text>".
    std::vector<std::string> calls;
    // Monitor lines in the order added (the window shows them newest first).
    std::vector<std::string> lines;
    std::vector<ByteBuffer> sent;
    FrontPanel setledPanel;
    GeneratorReset genrstReset;
    std::string mpoz, mtcdisp, corerev = "unset", mainrev = "unset", gototc = "unset";
    std::array<std::string, 24> mtcstr{};
    int acks = 0, pointErrors = 0, frameErrors = 0, secondErrors = 0;

    // Answers to the reads.
    bool monitorShown = true;
    bool mtcbox = false;
    int allmtc = 8;
    bool mtccapture = false;
    bool gpoShown = false;

    Receivers receivers() {
        Receivers r;
        r.out = this;
        r.main = this;
        r.monitor = this;
        r.config = this;
        r.unitInfo = this;
        r.gpo = this;
        r.messages = this;
        return r;
    }

    // Everything except the sent messages and the monitor lines, in order.
    std::string callText() const {
        std::string all;
        for (const auto& c : calls)
            all += (all.empty() ? "" : " | ") + c;
        return all;
    }

    void outlong(const ByteBuffer& mb) override { sent.push_back(mb); }

    void Setled(const FrontPanel& panel) override {
        setledPanel = panel;
        calls.push_back("Setled");
    }
    void UpdGenrst(const GeneratorReset& reset) override {
        genrstReset = reset;
        calls.push_back("UpdGenrst");
    }
    void Updconfig() override { calls.push_back("Updconfig"); }
    void Dispstd(int rateCode) override { calls.push_back("Dispstd " + std::to_string(rateCode)); }
    void setMtcdispCaption(const std::string& text) override {
        mtcdisp = text;
        calls.push_back("mtcdisp " + text);
    }
    void setMpozCaption(const std::string& text) override {
        mpoz = text;
        calls.push_back("mpoz " + text);
    }
    std::string mpozCaption() const override { return mpoz; }

    bool fvisible() const override { return monitorShown; }
    void addInLine(const std::string& line) override { lines.push_back(line); }
    void incack() override {
        ++acks;
        calls.push_back("incack");
    }
    void pointerr() override { ++pointErrors; }
    void Frmerr() override { ++frameErrors; }
    void Secerr() override { ++secondErrors; }
    bool mtcboxVisible() const override { return mtcbox; }
    int allmtcIndex() const override { return allmtc; }
    bool mtccaptureChecked() const override { return mtccapture; }
    void setMtcstr(int index, const std::string& text) override {
        mtcstr.at(static_cast<std::size_t>(index)) = text;
    }

    void Updconf() override { calls.push_back("Updconf"); }

    void setCorerevCaption(const std::string& text) override {
        corerev = text;
        calls.push_back("corerev " + text);
    }
    void setMainrevCaption(const std::string& text) override {
        mainrev = text;
        calls.push_back("mainrev " + text);
    }
    void gpinDisplay(std::uint8_t bits) override {
        calls.push_back("gpin " + qvsr::byte2hex(bits));
    }

    bool gpoVisible() const override { return gpoShown; }
    void Updgpoutdata() override { calls.push_back("Updgpoutdata"); }
    void setGototcCaption(const std::string& text) override {
        gototc = text;
        calls.push_back("gototc " + text);
    }

    void msgBox(const std::string& text) override { calls.push_back("msgBox " + text); }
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
