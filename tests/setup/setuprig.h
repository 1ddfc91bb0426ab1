// The protocol module wired to an in-process simulated unit, as a MIDI link wires them: what the
// panel sends reaches the unit at once, and the unit's answers come back through the event loop,
// in order. The unit can be told to stop answering after a number of messages.
#pragma once

#include "protocol/midisr.h"
#include "quietreceivers.h"
#include "protocol/receivers.h"
#include "setup/setuptransfer.h"
#include "sim/simunit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <vector>

class SetupRig : public MidiOut,
                 public ConfigReceiver,
                 public UnitInfoReceiver,
                 public MessageReceiver {
public:
    SetupRig() {
        receivers.out = this;
        receivers.main = &mainWindow;
        receivers.monitor = &monitor;
        receivers.config = this;
        receivers.unitInfo = this;
        receivers.gpo = &gpoWindow;
        receivers.messages = this;
        receivers.setup = &transfer;
        sr.init();
        unit.setSender([this](std::vector<std::uint8_t> bytes) {
            QTimer::singleShot(0, &context, [this, bytes] { sr.parsemidimb3(ByteBuffer(bytes)); });
        });
        transfer.setTiming({200, 20});
    }

    // MidiOut: every message the panel sends, recorded, then fed to the unit unless it has
    // stopped answering (it then hears nothing, as if its cable were pulled).
    void outlong(const ByteBuffer& mb) override {
        sent.emplace_back(mb.data(), mb.data() + mb.size());
        if (answerLimit >= 0 && heard >= answerLimit) return;
        ++heard;
        unit.feed(mb.data(), mb.size());
    }
    void Updconf() override {}
    void setCorerevCaption(const std::string&) override {}
    void setMainrevCaption(const std::string&) override {}
    void gpinDisplay(std::uint8_t) override {}
    void msgBox(const std::string&) override {}

    // The unit hears only the next count messages.
    void stopAnsweringAfter(int count) {
        heard = 0;
        answerLimit = count;
    }

    // The messages sent with a command code: F0 7E id code …
    std::vector<std::vector<std::uint8_t>> sentWithCode(std::uint8_t code) const {
        std::vector<std::vector<std::uint8_t>> out;
        for (const auto& m : sent)
            if (m.size() > 3 && m[1] == 0x7E && m[3] == code) out.push_back(m);
        return out;
    }

    // Runs the event loop until done() holds or timeoutMs passes.
    static bool waitFor(const std::function<bool()>& done, int timeoutMs = 10000) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < timeoutMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return done();
    }

    QObject context;
    QuietMain mainWindow;
    ClosedMonitor monitor;
    HiddenGpo gpoWindow;
    Receivers receivers;
    midisr sr{receivers};
    SimUnit unit;
    SetupTransfer transfer{sr};
    std::vector<std::vector<std::uint8_t>> sent;

private:
    int answerLimit = -1;
    int heard = 0;
};
