// The unit model on a MIDI service whose far end is an in-process simulated unit, as the panel
// and rx9ctl wire the setup transfer: what the panel sends reaches the unit at once, and the
// unit's answers come back through the link's receive path, in order. The unit can be told to
// stop answering after a number of messages, or not to hear some of them.
#pragma once

#include "midi/midilink.h"
#include "midi/midiservice.h"
#include "prefsrecorder.h"
#include "setup/setuptransfer.h"
#include "sim/simunit.h"
#include "unit/unitmodel.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>
#include <memory>
#include <vector>

class SetupRig {
public:
    using Bytes = std::vector<std::uint8_t>;

    SetupRig() {
        unit.setSender([this](Bytes bytes) { reply(std::move(bytes)); });
        link->setPolling(false);
        link->start();
        transfer.setTiming({200, 20});
    }

    // Delivers bytes from the unit's side, as its port would.
    void reply(Bytes bytes) { wire->reply(std::move(bytes)); }

    // The unit hears only the next count messages (-1: all of them).
    void stopAnsweringAfter(int count) {
        heard = 0;
        answerLimit = count;
    }

    // The messages sent with a command code: F0 7E id code …
    std::vector<Bytes> sentWithCode(std::uint8_t code) const {
        std::vector<Bytes> out;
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

    // Every message the panel sent, whether the unit heard it or not.
    std::vector<Bytes> sent;
    // Messages for which this holds do not reach the unit.
    std::function<bool(const Bytes&)> unheard;

private:
    // One source and one destination: the simulated unit.
    class Wire : public MidiService {
    public:
        explicit Wire(SetupRig& r) : rig(r) {}
        void reply(Bytes bytes) { deliver(std::move(bytes)); }
        bool createClient(const std::string&) override { return true; }
        int createOutputPort(const std::string&) override { return 0; }
        int createInputPort(const std::string&) override { return 0; }
        std::vector<MidiEndpointInfo> sources() override { return {{"RX-9", "MIDI", ""}}; }
        std::vector<MidiEndpointInfo> destinations() override { return {{"RX-9", "MIDI", ""}}; }
        int connectSource(std::size_t) override { return 0; }
        void disconnectSource() override {}
        int openDestination(std::size_t) override { return 0; }
        void closeDestination() override {}
        int send(const std::uint8_t* data, std::size_t size) override {
            rig.toUnit(Bytes(data, data + size));
            return 0;
        }

    private:
        SetupRig& rig;
    };

    std::unique_ptr<MidiLink> makeLink() {
        auto w = std::make_unique<Wire>(*this);
        wire = w.get();
        return std::make_unique<MidiLink>(std::move(w), prefs);
    }

    void toUnit(Bytes bytes) {
        sent.push_back(bytes);
        if (unheard && unheard(bytes)) return;
        if (answerLimit >= 0 && heard >= answerLimit) return;
        ++heard;
        unit.feed(bytes);
    }

    int answerLimit = -1;
    int heard = 0;
    Wire* wire = nullptr;
    PrefsRecorder prefs;

public:
    SimUnit unit;
    std::unique_ptr<MidiLink> link{makeLink()};
    std::unique_ptr<UnitModel> model{std::make_unique<UnitModel>(*link)};
    SetupTransfer transfer{*model};
};
