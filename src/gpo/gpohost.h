// What the GPO editor needs from the rest of the program: the shared keypad, the main
// window's time code display and locate point, the MIDI output and the unit's output bits.
#pragma once

#include "bytebuffer.h"

#include <QString>

#include <cstdint>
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
    // Sends the MIDI Machine Control locate command to tc.
    virtual void midilocate(const QString& tc) = 0;

    // Whether the MIDI output is open (the port window's output key is lit).
    virtual bool midiOutputOpen() const = 0;
    // Sends one whole message as it stands.
    virtual void outlong(const ByteBuffer& mb) = 0;
    // Output bits of the unit's last general-purpose in/out report; bit k - 1 = output k on.
    virtual std::uint8_t gpoutdata() const = 0;
};
