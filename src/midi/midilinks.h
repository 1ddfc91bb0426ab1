// What the MIDI window needs from the rest of the panel: the preferences, the main window and
// the GPO editor, and the protocol module. The application wires them; tests use recorders.
#pragma once

#include "utils/bytebuffer.h"

#include <QString>

// The two preference operations the port layer uses ("minport", "moutport").
class MidiPreferences {
public:
    virtual ~MidiPreferences() = default;
    // The stored value, or an empty text.
    virtual QString getstring(const QString& key) = 0;
    virtual void putstring(const QString& key, const QString& value) = 0;
};

// The windows the MIDI window reports to or looks at.
class MidiHost {
public:
    virtual ~MidiHost() = default;
    // The main window's indicator of both ports open.
    virtual void setmidiok(bool ok) = 0;
    // The same indicator when a remembered port or the MIDI service is gone and awaited.
    virtual void setmidilost() = 0;
    // True while the unit has not answered for a few seconds although requests go out.
    virtual void setunitsilent(bool silent) = 0;
    // True while the GPO editor window is visible; the display poll pauses then.
    virtual bool gpoVisible() const = 0;
};

// The protocol operations the MIDI window calls: the parser's entry points and the few
// requests it sends itself. In the panel these forward to midisr.
class MidiProtocol {
public:
    virtual ~MidiProtocol() = default;
    // One received block, whatever it holds.
    virtual void parsemidimb3(const ByteBuffer& mb) = 0;
    // A whole message the panel sent while "Loopback" is on.
    virtual void parsemidi(const ByteBuffer& mb) = 0;
    virtual void cmd7e(int code) = 0;
    virtual void rqconfig(int code, int start) = 0;
    virtual void cmd7e2data(int code, int b, int c) = 0;
    virtual void setunitconfig(int item, int value) = 0;
    virtual void mmcread(int field) = 0;
    // Every configuration request and the revision request, as "Update Config" sends them.
    virtual void rqallconfig() = 0;
};
