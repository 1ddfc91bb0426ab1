// One conversation with the unit for rx9ctl: the protocol module, the MIDI link on the chosen
// ports and the setup transfer, with the decoders' reports kept for the commands to read.
#pragma once

#include "midi/midilink.h"
#include "midi/midilinks.h"
#include "midi/midisrprotocol.h"
#include "protocol/midisr.h"
#include "protocol/receivers.h"
#include "setup/setuptransfer.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace ctl {

// The port names a link opens, kept in memory: opening a port never rewrites the panel's
// preferences.
class PortChoice : public MidiPreferences {
public:
    PortChoice(const QString& in, const QString& out);
    QString getstring(const QString& key) override;
    void putstring(const QString&, const QString&) override {}

private:
    std::map<QString, QString> values;
};

// Thrown by a wait that a stop (Ctrl-C, SIGTERM) ended before its answer came.
struct Interrupted {};

class UnitSession : public MainReceiver,
                    public MonitorReceiver,
                    public ConfigReceiver,
                    public UnitInfoReceiver,
                    public GpoReceiver,
                    public MessageReceiver,
                    public MidiOut,
                    private MidiProtocol {
public:
    using Line = std::function<void(const std::string&)>;
    using Raw = std::function<void(bool input, const ByteBuffer& bytes)>;

    // stop is asked while waiting; true ends every wait at once (Ctrl-C, SIGTERM).
    UnitSession(std::unique_ptr<MidiService> service, const QString& in, const QString& out,
                std::function<bool()> stop);
    ~UnitSession() override;

    // Opens both ports; false when one is not there.
    bool open();
    bool inputOpen() const { return link.inputOpen(); }
    bool outputOpen() const { return link.outputOpen(); }

    midisr& sr() { return module; }
    MidiLink& midiLink() { return link; }
    SetupTransfer& transfer() { return setup; }

    // Runs the event loop until done() holds or the time is up; done() once more. A stop ends
    // the wait by throwing Interrupted unless done() holds by then.
    bool waitFor(const std::function<bool()>& done, int ms);
    // Runs the event loop for ms; a stop throws Interrupted.
    void pause(int ms);
    // Runs the event loop for ms or until a stop, which is the normal end here (mtc, monitor).
    void runUntilStop(int ms);
    bool stopped() const;

    // What the decoders reported.
    std::optional<FrontPanel> panel;
    std::optional<GeneratorReset> reset;
    std::string corerev;
    std::string mainrev;
    std::optional<std::uint8_t> inputs;
    std::optional<int> rateCode;
    int positions = 0;
    int gpoConfigReports = 0;
    int gpoDataReports = 0;
    // Message boxes and service reports, and rows of messages the link did not send.
    std::vector<std::string> messages;
    std::vector<std::string> notSent;

    // Set while the monitor shows: every decoded line in and out, and the raw blocks.
    Line onInLine;
    Line onOutLine;
    Raw onRaw;
    // Called with every time code position as the display would show it.
    Line onPosition;

    // MainReceiver
    void Setled(const FrontPanel& p) override { panel = p; }
    void UpdGenrst(const GeneratorReset& r) override { reset = r; }
    void Updconfig() override {}
    void Dispstd(int code) override { rateCode = code; }
    void setMtcdispCaption(const std::string& text) override;
    void setMpozCaption(const std::string&) override {}
    std::string mpozCaption() const override { return {}; }
    // MonitorReceiver
    bool fvisible() const override { return true; }
    void addInLine(const std::string& line) override;
    void incack() override { link.incack(); }
    void pointerr() override { link.pointerr(); }
    void Frmerr() override { link.Frmerr(); }
    void Secerr() override { link.Secerr(); }
    bool mtcboxVisible() const override { return false; }
    int allmtcIndex() const override { return 8; }
    bool mtccaptureChecked() const override { return static_cast<bool>(onInLine); }
    void setMtcstr(int, const std::string&) override {}
    // ConfigReceiver
    void Updconf() override {}
    // UnitInfoReceiver
    void setCorerevCaption(const std::string& text) override { corerev = text; }
    void setMainrevCaption(const std::string& text) override { mainrev = text; }
    void gpinDisplay(std::uint8_t bits) override { inputs = bits; }
    // GpoReceiver
    bool gpoVisible() const override { return false; }
    void Updgpoutdata() override {}
    void setGototcCaption(const std::string&) override {}
    // MessageReceiver
    void msgBox(const std::string& text) override { messages.push_back(text); }
    // MidiOut: every message the protocol builds, and every typed one, leaves through here.
    void outlong(const ByteBuffer& mb) override;

private:
    // MidiProtocol: the link's way into the parser, with the raw blocks seen on the way.
    void parsemidimb3(const ByteBuffer& mb) override;
    void parsemidi(const ByteBuffer& mb) override { module.parsemidi(mb); }
    void cmd7e(int code) override { forward.cmd7e(code); }
    void rqconfig(int code, int start) override { forward.rqconfig(code, start); }
    void cmd7e2data(int code, int b, int c) override { forward.cmd7e2data(code, b, c); }
    void setunitconfig(int item, int value) override { forward.setunitconfig(item, value); }
    void mmcread(int field) override { forward.mmcread(field); }
    void rqallconfig() override { forward.rqallconfig(); }

    void outputRow(const std::string& row);

    Receivers receivers;
    midisr module;
    MidisrProtocol forward;
    PortChoice ports;
    MidiLink link;
    SetupTransfer setup;
    std::function<bool()> stopAsked;
};

} // namespace ctl
