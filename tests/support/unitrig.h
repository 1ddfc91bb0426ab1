// A unit model on the in-memory MIDI service with both ports open and the display poll off, as
// a window sees it: what the windows send reaches sent(), and feed() delivers the unit's bytes
// through the receive path.
#pragma once

#include "midi/inprocessmidiservice.h"
#include "midi/midilink.h"
#include "midi/midilinks.h"
#include "prefsrecorder.h"
#include "unit/unitmodel.h"

#include <QCoreApplication>

#include <cstdint>
#include <memory>
#include <vector>

class UnitRig {
public:
    using Bytes = std::vector<std::uint8_t>;

    UnitRig() {
        auto s = std::make_unique<InProcessMidiService>();
        svc = s.get();
        svc->addSource({"RX-9", "MIDI", ""});
        svc->addDestination({"RX-9", "MIDI", ""});
        link = std::make_unique<MidiLink>(std::move(s), prefs);
        link->setPolling(false);
        unit = std::make_unique<UnitModel>(*link);
        link->start();
    }

    // The messages that reached the unit since the last clearSent().
    std::vector<Bytes> sent() const {
        const auto& all = svc->destination(0).received;
        return {all.begin() + static_cast<std::ptrdiff_t>(mark), all.end()};
    }
    void clearSent() { mark = svc->destination(0).received.size(); }

    // One block from the unit, decoded on this (the GUI) thread before feed returns.
    void feed(Bytes block) {
        svc->feed(0, std::move(block));
        QCoreApplication::processEvents();
    }

    PrefsRecorder prefs;
    InProcessMidiService* svc = nullptr;
    std::unique_ptr<MidiLink> link;
    std::unique_ptr<UnitModel> unit;

private:
    std::size_t mark = 0;
};
