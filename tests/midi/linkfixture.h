// Recorders for the MIDI link's links: the preferences, the main window and the protocol.
// Qt Core only, like the link.
#pragma once

#include "midi/midilinks.h"
#include "prefsrecorder.h"
#include "utils/qvsr.h"

#include <QCoreApplication>

#include <initializer_list>
#include <string>
#include <vector>

// The program's one QCoreApplication, made by the first test that needs it.
inline QCoreApplication& coreApp() {
    static int argc = 1;
    static char name[] = "midilink_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    return *app;
}

struct HostRecorder : MidiHost {
    std::vector<bool> midiok;
    int lost = 0;
    std::vector<bool> silent;
    bool gpo = false;
    void setmidiok(bool ok) override { midiok.push_back(ok); }
    void setmidilost() override { ++lost; }
    void setunitsilent(bool s) override { silent.push_back(s); }
    bool gpoVisible() const override { return gpo; }
};

// Records each call as one line, e.g. "pollUnitConfig 00" or "parsemidimb3 F0 7E ", and the
// arrival time of every received block.
struct ProtocolRecorder : MidiProtocol {
    std::vector<std::string> calls;
    std::vector<std::int64_t> arrivals;
    static std::string hex(int v) { return qvsr::byte2hex(static_cast<std::uint8_t>(v)); }
    void parsemidimb3(const ByteBuffer& mb, std::int64_t arrivalNs) override {
        calls.push_back("parsemidimb3 " + qvsr::mb2hex(mb, mb.size()));
        arrivals.push_back(arrivalNs);
    }
    void parsemidi(const ByteBuffer& mb, std::int64_t) override {
        calls.push_back("parsemidi " + qvsr::mb2hex(mb, mb.size()));
    }
    void pollDisplay() override { calls.push_back("pollDisplay"); }
    void pollUnitConfig(int start) override { calls.push_back("pollUnitConfig " + hex(start)); }
    void rqallconfig() override { calls.push_back("rqallconfig"); }
    void requestGeneratorReset() override { calls.push_back("requestGeneratorReset"); }
};

inline std::vector<std::uint8_t> bytes(std::initializer_list<std::uint8_t> b) {
    return b;
}
