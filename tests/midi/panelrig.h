// The MIDI window, the link and the unit model as the application wires them, with recorders
// for the dialogs, the preferences and the main window; the model's own state stands in for the
// other windows.
#pragma once

#include "midifixture.h"

#include <memory>

struct PanelRecorders {
    PanelRecorders() { testApp(); }
    DialogRecorder dlg;
    PrefsRecorder prefs;
    HostRecorder host;
};

struct PanelRig : PanelRecorders, LinkedWindow {
    explicit PanelRig(std::unique_ptr<MidiService> service)
        : LinkedWindow(std::move(service), prefs, &host) {
        QObject::connect(unit.get(), &UnitModel::frontPanelChanged, unit.get(),
                         [this] { ++frontPanels; });
    }
    // Front-panel replies decoded so far.
    int frontPanels = 0;
};
