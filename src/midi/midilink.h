// The MIDI link: the port layer (listing, opening, remembering and sending), the receive path,
// the display poll, the traffic counters, and the watch that notices a lost or returning port
// or MIDI service and a unit that stopped answering. Qt Core only: no window is needed for any
// of it, and the windows only show its state and call its operations.
#pragma once

#include "midi/midilinks.h"
#include "midi/midiservice.h"
#include "midi/receivepath.h"
#include "protocol/monitorentry.h"
#include "protocol/unitreports.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class MidiLink : public QObject, public MidiOut {
    Q_OBJECT
public:
    // The state of one side (input or output).
    enum class PortState {
        Closed, // nothing open, by choice or because nothing was there to open
        Open,
        Lost, // the remembered port or the MIDI service is gone; it reopens when it returns
    };

    static constexpr int pollPeriodMs = 1000;
    static constexpr int watchPeriodMs = 1000;
    // The watch's period while the MIDI system announces its ports: only a fallback then.
    static constexpr int slowWatchPeriodMs = 5000;
    // No reply for this long while requests go out: the unit is silent.
    static constexpr int silenceMs = 3000;

    // host and protocol may be set later; nothing is sent or parsed without them.
    MidiLink(std::unique_ptr<MidiService> service, MidiPreferences& prefs, MidiHost* host = nullptr,
             QObject* parent = nullptr);
    ~MidiLink() override;

    void setHost(MidiHost* h);
    // The parser and request builders (the unit model in the panel). Received blocks go to its
    // parsemidimb3 on the GUI thread.
    void setProtocol(MidiProtocol* p) { protocol = p; }
    MidiProtocol* protocolLink() const { return protocol; }
    MidiService& service() { return *svc; }
    const MidiService& service() const { return *svc; }

    // ---- port layer ----
    // The first Refreshmidi, once: the start-up's opening of the remembered ports.
    void start();
    bool started() const { return startedOnce; }
    // Rebuilds the client, both lists and reopens the remembered ports. A service that gives no
    // client is reported and waited for, as a lost port is.
    void Refreshmidi();
    // The display names of one side's endpoints; row r of the window's list is entry r - 1,
    // row 0 is "Select".
    const QStringList& portNames(bool input) const { return side(input).names; }
    int selectedRow(bool input) const { return side(input).row; }
    void selectRow(bool input, int row);
    // The user's choice of a row in a side's list. On an open side it takes effect at once: the
    // old port closes and the chosen one opens and is remembered ("Select" leaves the side
    // closed). On a closed or lost side it only selects.
    void chooseRow(bool input, int row);
    // Opens the selected row and remembers its name. False with "Select" chosen, or when the
    // service refused the connection: the side is then closed and nothing is remembered.
    bool openSelected(bool input);
    void close(bool input);
    PortState state(bool input) const { return side(input).state; }
    bool inputOpen() const { return inSide.state == PortState::Open; }
    bool outputOpen() const { return outSide.state == PortState::Open; }
    // True while the side has the simulated unit open.
    bool simulatedOpen(bool input) const {
        const Side& s = side(input);
        return s.state == PortState::Open && s.defaultRow > 0 && s.row == s.defaultRow;
    }
    bool hasClient() const { return clientUp; }
    void outlong(const ByteBuffer& mb) override;
    void Midiclose();
    // Tells the main window the ports' state: enabled, not enabled or disconnected, when it
    // differs from what it was told last.
    void reportMidiok();

    // "Loopback": sent messages go to the parser instead of the wire.
    void setLoopback(bool on);
    bool loopbackOn() const { return loopback; }

    // ---- display poll ----
    void t1_Action();
    const QTimer& t1() const { return pollTimer; }
    // "Cont Disp Upd".
    void setPolling(bool on);
    // Set while the unit information window is open from its menu command.
    bool fupdate = false;
    // True while a poll tick would send its request.
    bool pollAllowed() const;
    // Asks the unit for its generator-reset time when it answers for the first time after a port
    // opened or returned, and after a silence: the time is otherwise only sent on request. Off
    // unless turned on, so a client that asks only what it is told to (rx9ctl) sends nothing of its
    // own.
    void setAskGenrst(bool on) { askGenrst = on; }

    // ---- the watch ----
    // Compares the service and its port lists with what is open; marks lost ports and reopens
    // returning ones. Lists on the calling thread; runs after a failed send.
    void watch();
    // The same with the listing taken on a thread of the link's own, where the service offers
    // one; only the result comes back to this thread. Runs when the MIDI system announces a port
    // that came or went, and by a timer as a fallback (once a second, or every
    // slowWatchPeriodMs while the service announces its ports). Without such a listing it is
    // watch().
    void watchSoon();
    // Listings taken on the link's thread and applied so far (tests wait for them).
    std::uint64_t listingsApplied() const { return applied; }
    const QTimer& watchClock() const { return watchTimer; }
    bool unitSilent() const { return silent; }
    // Milliseconds since the last block from the unit; nothing before the first one.
    std::optional<qint64> msSinceReply() const;
    // Calls queued to the GUI thread by the receive path so far; each drains every block that
    // had arrived.
    std::uint64_t receiveCalls() const { return receivePath.queuedCalls(); }
    // Hands whatever has arrived and waits (held quarter frames) to the parser now.
    void takeArrived() { receivePath.takeArrived(); }
    // Re-evaluates the silence and sets the timer for the moment it would begin; the timer, a
    // change of the ports, of the loopback or of the poll, and the poll's tick call it.
    void checkSilence();
    // The single-shot timer set for that moment.
    const QTimer& silenceDeadline() const { return silenceTimer; }
    // The monotonic milliseconds the silence is measured in; tests set their own clock.
    void setClock(std::function<qint64()> clock);

    // kind 0: output, 1: input; the text of the service's error report.
    static QString errorText(int kind, int code);

signals:
    // A monitor entry: what was sent or not sent, and the port layer's own lines.
    void traffic(const monitor::Entry& entry);
    // A port list or a selected row changed.
    void listsChanged();
    // A side opened, closed, was lost or came back.
    void portsChanged();
    void unitSilentChanged(bool silent);
    // Something the user must be told in a message box.
    void message(const QString& text);

private:
    struct Side {
        QStringList names;
        // The row of the simulated unit; 0 for none.
        int defaultRow = 0;
        int row = 0;
        PortState state = PortState::Closed;
        // The name opened last; the name a lost side waits for.
        QString openName;
    };

    Side& side(bool input) { return input ? inSide : outSide; }
    const Side& side(bool input) const { return input ? inSide : outSide; }
    bool createClient(bool quiet);
    bool relist(bool input);
    void setupList(bool input);
    bool openRow(bool input, int row);
    void closeService(bool input);
    // A line for the side's own list: the input list for the input, the output list otherwise.
    void portRow(bool input, const std::string& row);
    void sendEntry(monitor::Form form, const ByteBuffer& mb);
    void markLost(bool input, const char* why);
    bool reopenLost(bool input);
    void resumeAfterReturn();
    // Adopts a listing from the link's thread (started at listEpoch gen) and acts on it as the
    // watch does.
    void applyListing(std::uint64_t gen, std::optional<MidiListing> listing);
    // The watch once it is known whether the client must be made again.
    void watchAfter(bool renew);
    // The part of the watch after the listing: lost and returning sides.
    void reconcile(bool listed);
    bool relistFrom(bool input, const std::vector<MidiEndpointInfo>& endpoints);
    void received(const ByteBuffer& mb, std::int64_t arrivalNs);
    void restartSilenceClock();
    // Both sides open and requests going out: an answer is due.
    bool asking() const;
    // Emits portsChanged and re-evaluates the silence.
    void portsDidChange();

    // Declared before the service: the service is destroyed first, so no delivery outlives
    // the receive path.
    ReceivePath receivePath;
    // The listing's thread; the destructor waits for a listing under way.
    QThreadPool listPool;
    bool listing = false;
    bool listAgain = false;
    // Counts the listings taken on this thread and the clients made.
    std::uint64_t listEpoch = 0;
    std::uint64_t applied = 0;
    std::unique_ptr<MidiService> svc;
    MidiPreferences& prefs;
    MidiHost* host;
    MidiProtocol* protocol = nullptr;
    Side inSide;
    Side outSide;
    bool clientUp = false;
    bool startedOnce = false;
    bool loopback = false;
    bool pollingOn = true;
    QTimer pollTimer;
    QTimer watchTimer;
    QTimer silenceTimer;
    int pollCounter = 0;
    QElapsedTimer monotonic;
    std::function<qint64()> now;
    // When the last reply came, or the silence watch last (re)started.
    qint64 quietSince = 0;
    std::optional<qint64> lastReply;
    bool silent = false;
    bool askGenrst = false;
    // What the main window was told last.
    enum class Reported { nothing, ok, closed, lost } reported = Reported::nothing;
    // The unit's next answer is to be followed by the generator-reset request.
    bool genrstDue = true;
};
