// What the GPO editor needs from the windows around it: the shared keypad, the main window's
// time code display and locate point, and whether the MIDI output is open.
#pragma once

#include <QString>

#include <optional>

class GpoHost {
public:
    virtual ~GpoHost() = default;

    // Shows the timecode keypad modally. With clr2hours set, the keypad keeps the hours of its
    // own last text and shows zero minutes, seconds and frames (start is ignored); otherwise
    // it starts from start. The accepted text, or nothing when the keypad was aborted.
    virtual std::optional<QString> keypad(const QString& start, bool clr2hours) = 0;

    // Caption of the main window's MIDI time code display (the last received position).
    virtual QString mtcdispCaption() const = 0;
    // The main window's last locate point, shared with its locate key.
    virtual QString lastlocate() const = 0;
    virtual void setLastlocate(const QString& tc) = 0;
    // Whether the MIDI output is open (the port window's output key is lit).
    virtual bool midiOutputOpen() const = 0;
};
