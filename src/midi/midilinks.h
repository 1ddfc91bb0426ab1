// What the MIDI link needs from the rest of the panel: the preferences, the main window and
// the GPO editor, and the protocol. The application wires them; tests use recorders.
#pragma once

#include "utils/bytebuffer.h"

#include <QString>

#include <cstdint>

// The two preference operations the port layer uses ("minport", "moutport").
class MidiPreferences {
public:
    virtual ~MidiPreferences() = default;
    // The stored value, or an empty text.
    virtual QString getstring(const QString& key) = 0;
    virtual void putstring(const QString& key, const QString& value) = 0;
};

// The windows the link reports to or looks at.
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

// The protocol operations the link calls: the parser's entry points and the requests of the
// display poll and of a returning port. In the panel the unit model implements them.
class MidiProtocol {
public:
    virtual ~MidiProtocol() = default;
    // One received block, whatever it holds; arrivalNs is when it arrived (host monotonic
    // clock, taken on the MIDI service's thread).
    virtual void parsemidimb3(const ByteBuffer& mb, std::int64_t arrivalNs) = 0;
    // A whole message the panel sent while "Loopback" is on.
    virtual void parsemidi(const ByteBuffer& mb, std::int64_t arrivalNs) = 0;
    // The display poll's requests.
    virtual void pollDisplay() = 0;
    virtual void pollUnitConfig(int start) = 0;
    // Every configuration request and the revision request, as "Update Config" sends them.
    virtual void rqallconfig() = 0;
    // The generator-reset time, asked when the unit answers.
    virtual void requestGeneratorReset() = 0;
};
