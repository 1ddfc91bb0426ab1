// Recorders for the MIDI window's links, and the link, the unit model and the MIDI window on a
// MIDI service as the application builds them.
#pragma once

#include "dialogrecorder.h"
#include "linkfixture.h"
#include "midi/inprocessmidiservice.h"
#include "midi/midilink.h"
#include "midiwindow/midiio.h"
#include "midiwindow/monitorlist.h"
#include "unit/unitmodel.h"

#include <QApplication>

#include <memory>
#include <string>
#include <vector>

inline QApplication& testApp() {
    static int argc = 1;
    static char name[] = "midi_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = qApp ? nullptr : new QApplication(argc, argv);
    (void)app;
    return *static_cast<QApplication*>(QApplication::instance());
}

inline std::vector<std::string> rowsOf(const MonitorList& list) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < list.rowCount(); ++i)
        out.push_back(list.rows().text(i));
    return out;
}

// svc is set when the service is the in-memory one.
struct LinkedWindow {
    LinkedWindow(MidiPreferences& prefs, MidiHost* host)
        : LinkedWindow(std::make_unique<InProcessMidiService>(), prefs, host) {}
    LinkedWindow(std::unique_ptr<MidiService> service, MidiPreferences& prefs, MidiHost* host) {
        svc = dynamic_cast<InProcessMidiService*>(service.get());
        link = std::make_unique<MidiLink>(std::move(service), prefs, host);
        unit = std::make_unique<UnitModel>(*link);
        window = std::make_unique<midiio>(*link, *unit);
    }
    InProcessMidiService* svc = nullptr;
    std::unique_ptr<MidiLink> link;
    std::unique_ptr<UnitModel> unit;
    std::unique_ptr<midiio> window;
};
