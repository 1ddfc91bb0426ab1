// The interfaces through which the protocol decoders reach the windows, and the one way out.
// The windows implement them; tests implement them with recorders. No Qt here.
#pragma once

#include "protocol/replies.h"
#include "utils/bytebuffer.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// The one send operation of the MIDI window: every built message leaves through it.
class MidiOut {
public:
    virtual ~MidiOut() = default;
    virtual void outlong(const ByteBuffer& mb) = 0;
};

// The main window: front panel mirror, status group and the two position displays.
class MainReceiver {
public:
    virtual ~MainReceiver() = default;
    // The decoded front-panel reply.
    virtual void Setled(const FrontPanel& panel) = 0;
    // The decoded generator-reset reply.
    virtual void UpdGenrst(const GeneratorReset& reset) = 0;
    virtual void Updconfig() = 0;
    // MIDI time code rate code: 0 = 24, 1 = 25, 2 = 30 drop-frame, 3 = 30 frames per second.
    virtual void Dispstd(int rateCode) = 0;
    virtual void setMtcdispCaption(const std::string& text) = 0;
    virtual void setMpozCaption(const std::string& text) = 0;
    virtual std::string mpozCaption() const = 0;
};

// The MIDI monitor window: receive list, counters and the time code capture row.
class MonitorReceiver {
public:
    virtual ~MonitorReceiver() = default;
    // Set while the monitor window is shown through its setvisible.
    virtual bool fvisible() const = 0;
    // Inserts a row at the top of the receive list eListin (newest first).
    virtual void addInLine(const std::string& line) = 0;
    virtual void incack() = 0;
    virtual void pointerr() = 0;
    virtual void Frmerr() = 0;
    virtual void Secerr() = 0;
    // The time code group mtcbox, its piece selector allmtc (0-7 one piece, 8 all) and the
    // "MTC Disp" box mtccapture.
    virtual bool mtcboxVisible() const = 0;
    virtual int allmtcIndex() const = 0;
    virtual bool mtccaptureChecked() const = 0;
    // Capture cell mtcstr(index), index 0..23.
    virtual void setMtcstr(int index, const std::string& text) = 0;
};

// The configuration window; created at its first use, which may be this call.
class ConfigReceiver {
public:
    virtual ~ConfigReceiver() = default;
    virtual void Updconf() = 0;
};

// The unit information window.
class UnitInfoReceiver {
public:
    virtual ~UnitInfoReceiver() = default;
    virtual void setCorerevCaption(const std::string& text) = 0;
    virtual void setMainrevCaption(const std::string& text) = 0;
    // display of the general-purpose input strip gpin.
    virtual void gpinDisplay(std::uint8_t bits) = 0;
};

// The GPO editor window.
class GpoReceiver {
public:
    virtual ~GpoReceiver() = default;
    virtual bool gpoVisible() const = 0;
    virtual void Updgpoutdata() = 0;
    // Caption of the go-to button gototc.
    virtual void setGototcCaption(const std::string& text) = 0;
};

// Message boxes shown by the protocol.
class MessageReceiver {
public:
    virtual ~MessageReceiver() = default;
    virtual void msgBox(const std::string& text) = 0;
};

// Whoever saves, restores or compares the unit's setup: told of every configuration reply, every
// acknowledgement and every revision reply as they are decoded.
class SetupReceiver {
public:
    virtual ~SetupReceiver() = default;
    // The values of the items from start on, as a unit-configuration reply reported them.
    virtual void configItemsArrived(std::size_t start, std::span<const std::uint8_t> values) = 0;
    virtual void acknowledged() = 0;
    // The two revision captions, as the unit information window shows them (main may be empty).
    virtual void revisionArrived(const std::string& core, const std::string& main) = 0;
};

// Everything the decoders call, handed to midisr and midi7d at construction. The application
// points these at its windows; tests at recorders. None may be null while messages flow.
struct Receivers {
    MidiOut* out = nullptr;
    MainReceiver* main = nullptr;
    MonitorReceiver* monitor = nullptr;
    ConfigReceiver* config = nullptr;
    UnitInfoReceiver* unitInfo = nullptr;
    GpoReceiver* gpo = nullptr;
    MessageReceiver* messages = nullptr;
    // Optional: null when nothing is saving, restoring or comparing a setup.
    SetupReceiver* setup = nullptr;
};
