// What the main window needs from the windows beside and above it; the application implements
// it, tests use a fake.
#pragma once

class QWidget;

class MainHost {
public:
    virtual ~MainHost() = default;

    // The MIDI link opens the remembered ports (once; no window is shown for it).
    virtual void midiStart() = 0;
    // The MIDI port window.
    virtual void midiSetvisible(bool visible) = 0;
    virtual void midiTogvisible() = 0;
    // True when the MIDI link has both its input and its output port open.
    virtual bool midiPortsOpen() const = 0;
    // True while a remembered port or the MIDI service is gone and awaited.
    virtual bool midiPortLost() const = 0;

    // The configuration editor, called by Showconfig in this order: ask the unit for the
    // configuration, select the normal section, refresh the lit state, then show it as a sheet
    // over the main window.
    virtual void configRqconfig() = 0;
    virtual void configSetSumode(int mode) = 0;
    virtual void configUpdlit() = 0;
    virtual void configShowSheet(QWidget* over) = 0;

    // The GPO editor window.
    virtual void showGpo() = 0;
};
