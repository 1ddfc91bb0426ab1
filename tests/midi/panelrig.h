// A MIDI window wired to a real protocol module, as the application wires them: the window is
// the protocol's way out and its monitor; a recorder stands in for the other windows.
#pragma once

#include "midi/midisrprotocol.h"
#include "midifixture.h"
#include "protocol/midisr.h"
#include "recorder.h"

#include <memory>

struct PanelRig {
    explicit PanelRig(std::unique_ptr<MidiService> service) {
        testApp();
        link = std::make_unique<MidiLink>(std::move(service), prefs, &host);
        window = std::make_unique<midiio>(*link);
        receivers = windows.receivers();
        receivers.out = link.get();
        receivers.monitor = window.get();
        protocol = std::make_unique<midisr>(receivers);
        protocol->init();
        protocolLink = std::make_unique<MidisrProtocol>(*protocol);
        window->setProtocol(protocolLink.get());
    }
    ~PanelRig() { window->setProtocol(nullptr); }

    DialogRecorder dlg;
    PrefsRecorder prefs;
    HostRecorder host;
    Recorder windows;
    Receivers receivers;
    std::unique_ptr<MidiLink> link;
    std::unique_ptr<midiio> window;
    std::unique_ptr<midisr> protocol;
    std::unique_ptr<MidisrProtocol> protocolLink;
};
