// Recorders for the MIDI link's links: the preferences, the main window and the protocol.
// Qt Core only, like the link.
#pragma once

#include "midi/midilinks.h"
#include "utils/qvsr.h"

#include <QMap>
#include <QString>

#include <initializer_list>
#include <string>
#include <vector>

struct PrefsRecorder : MidiPreferences {
    QMap<QString, QString> values;
    int writes = 0;
    QString getstring(const QString& key) override { return values.value(key); }
    void putstring(const QString& key, const QString& value) override {
        values[key] = value;
        ++writes;
    }
};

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

// Records each call as one line, e.g. "rqconfig 15 00" or "parsemidimb3 F0 7E ".
struct ProtocolRecorder : MidiProtocol {
    std::vector<std::string> calls;
    static std::string hex(int v) { return qvsr::byte2hex(static_cast<std::uint8_t>(v)); }
    void parsemidimb3(const ByteBuffer& mb) override {
        calls.push_back("parsemidimb3 " + qvsr::mb2hex(mb, mb.size()));
    }
    void parsemidi(const ByteBuffer& mb) override {
        calls.push_back("parsemidi " + qvsr::mb2hex(mb, mb.size()));
    }
    void cmd7e(int code) override { calls.push_back("cmd7e " + hex(code)); }
    void rqconfig(int code, int start) override {
        calls.push_back("rqconfig " + hex(code) + " " + hex(start));
    }
    void cmd7e2data(int code, int b, int c) override {
        calls.push_back("cmd7e2data " + hex(code) + " " + hex(b) + " " + hex(c));
    }
    void setunitconfig(int item, int value) override {
        calls.push_back("setunitconfig " + hex(item) + " " + hex(value));
    }
    void mmcread(int field) override { calls.push_back("mmcread " + hex(field)); }
    void rqallconfig() override { calls.push_back("rqallconfig"); }
};

inline std::vector<std::uint8_t> bytes(std::initializer_list<std::uint8_t> b) {
    return b;
}
