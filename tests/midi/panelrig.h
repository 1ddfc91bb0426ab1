// A MIDI window wired to a real protocol module, as the application wires them: the window is
// the protocol's way out and its monitor; a recorder stands in for the other windows.
#pragma once

#include "midifixture.h"
#include "midisr.h"
#include "midisrprotocol.h"
#include "recorder.h"

#include <memory>

struct PanelRig {
    explicit PanelRig(std::unique_ptr<MidiService> service) {
        testApp();
        window = std::make_unique<midiio>(std::move(service), prefs, &host);
        receivers = windows.receivers();
        receivers.out = window.get();
        receivers.monitor = window.get();
        protocol = std::make_unique<midisr>(receivers);
        protocol->init();
        link = std::make_unique<MidisrProtocol>(*protocol);
        window->setProtocol(link.get());
    }
    ~PanelRig() { window->setProtocol(nullptr); }

    DialogRecorder dlg;
    PrefsRecorder prefs;
    HostRecorder host;
    Recorder windows;
    Receivers receivers;
    std::unique_ptr<midiio> window;
    std::unique_ptr<midisr> protocol;
    std::unique_ptr<MidisrProtocol> link;
};
