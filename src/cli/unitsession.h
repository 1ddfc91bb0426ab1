// One conversation with the unit for rx9ctl: the MIDI link on the chosen ports, the unit model
// and the setup transfer, with what the unit reported kept for the commands to read.
#pragma once

#include "midi/midilink.h"
#include "midi/midilinks.h"
#include "setup/setuptransfer.h"
#include "unit/unitmodel.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

class UnitSession {
public:
    using Line = std::function<void(const std::string&)>;
    using Raw = std::function<void(bool input, const ByteBuffer& bytes)>;
    using EntrySink = std::function<void(const monitor::Entry&)>;

    // stop is asked while waiting; true ends every wait at once (Ctrl-C, SIGTERM).
    UnitSession(std::unique_ptr<MidiService> service, const QString& in, const QString& out,
                std::function<bool()> stop);
    ~UnitSession();

    // Opens both ports; false when one is not there.
    bool open();
    bool inputOpen() const { return link.inputOpen(); }
    bool outputOpen() const { return link.outputOpen(); }

    UnitModel& unit() { return model; }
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

    // What the unit reported during the session.
    std::optional<FrontPanel> panel;
    std::optional<GeneratorReset> reset;
    std::string corerev;
    std::string mainrev;
    std::optional<std::uint8_t> inputs;
    std::optional<int> rateCode;
    int positions = 0;
    int gpoConfigReports = 0;
    int gpoDataReports = 0;
    // Messages for the user and service reports, and the texts of messages that were not sent.
    std::vector<std::string> messages;
    std::vector<std::string> notSent;

    // Set while the monitor runs: every monitor entry, and the raw blocks in and out.
    EntrySink onEntry;
    Raw onRaw;
    // Called with every time code position as the display would show it.
    Line onPosition;

private:
    void entry(const monitor::Entry& e);

    PortChoice ports;
    MidiLink link;
    UnitModel model;
    SetupTransfer setup;
    std::function<bool()> stopAsked;
};

} // namespace ctl
