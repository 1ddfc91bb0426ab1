// Recorders for the MIDI window's links, and a window on the in-memory service.
#pragma once

#include "dialogrecorder.h"
#include "linkfixture.h"
#include "midi/inprocessmidiservice.h"
#include "midiwindow/midiio.h"
#include "midi/midilink.h"
#include "midiwindow/monitorlist.h"
#include "utils/qvsr.h"

#include <QApplication>
#include <QMap>
#include <QStringList>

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
        out.emplace_back(list.rows().row(i));
    return out;
}

// A link on the in-memory service and its window, as the application builds them.
struct LinkedWindow {
    LinkedWindow(MidiPreferences& prefs, MidiHost* host) {
        auto s = std::make_unique<InProcessMidiService>();
        svc = s.get();
        link = std::make_unique<MidiLink>(std::move(s), prefs, host);
        window = std::make_unique<midiio>(*link);
    }
    InProcessMidiService* svc;
    std::unique_ptr<MidiLink> link;
    std::unique_ptr<midiio> window;
};
