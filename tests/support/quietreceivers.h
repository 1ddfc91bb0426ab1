// The windows as the protocol decoders see them, for tests that look at other receivers: a
// main window that ignores every report, and closed, silent monitor and GPO windows.
#pragma once

#include "protocol/receivers.h"

#include <string>

class QuietMain : public MainReceiver {
public:
    void Setled(const FrontPanel&) override {}
    void UpdGenrst(const GeneratorReset&) override {}
    void Updconfig() override {}
    void Dispstd(int) override {}
    void setMtcdispCaption(const std::string&) override {}
    void setMpozCaption(const std::string&) override {}
    std::string mpozCaption() const override { return {}; }
};

class ClosedMonitor : public MonitorReceiver {
public:
    bool fvisible() const override { return false; }
    void addInLine(const std::string&) override {}
    void incack() override {}
    void pointerr() override {}
    void Frmerr() override {}
    void Secerr() override {}
    bool mtcboxVisible() const override { return false; }
    int allmtcIndex() const override { return 0; }
    bool mtccaptureChecked() const override { return false; }
    void setMtcstr(int, const std::string&) override {}
};

class HiddenGpo : public GpoReceiver {
public:
    bool gpoVisible() const override { return false; }
    void Updgpoutdata() override {}
    void setGototcCaption(const std::string&) override {}
};
