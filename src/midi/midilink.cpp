// The MIDI link: port layer, receive path, display poll, counters and the port watch.
#include "midi/midilink.h"

#include "midi/midimessage.h"
#include "midi/portnames.h"
#include "utils/monotonic.h"

#include <QMetaObject>

namespace {

const QString inKey = QStringLiteral("minport");
const QString outKey = QStringLiteral("moutport");

const char* portWord(bool input) {
    return input ? "inport" : "outport";
}

// The row of the last entry equal to name (letter case ignored), or 0.
int rowOf(const QStringList& names, const QString& name) {
    int row = 0;
    if (name.isEmpty()) return 0;
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0) row = i + 1;
    return row;
}

} // namespace

MidiLink::MidiLink(std::unique_ptr<MidiService> service, MidiPreferences& preferences, MidiHost* h,
                   QObject* parent)
    : QObject(parent), svc(std::move(service)), prefs(preferences), host(h) {
    // Called on the service's thread: the block is copied into the queued call.
    svc->setDataHandler(
        [this](std::vector<std::uint8_t> bytes) { receivePath.post(std::move(bytes)); });
    receivePath.setSink(
        [this](const ByteBuffer& mb, std::int64_t arrivalNs) { received(mb, arrivalNs); });
    // The service's own reports become entries of the output list, on the GUI thread.
    svc->setErrorHandler([this](const std::string& text) {
        const std::int64_t at = monotonic::nowNs();
        QMetaObject::invokeMethod(
            this,
            [this, text, at] {
                monitor::Entry e = monitor::portLine(monitor::Direction::out, text, at);
                e.form = monitor::Form::service;
                emit traffic(e);
            },
            Qt::QueuedConnection);
    });

    pollTimer.setInterval(pollPeriodMs);
    connect(&pollTimer, &QTimer::timeout, this, &MidiLink::t1_Action);
    pollTimer.start();
    watchTimer.setInterval(watchPeriodMs);
    connect(&watchTimer, &QTimer::timeout, this, &MidiLink::watchSoon);
    listPool.setMaxThreadCount(1);
    // Called on the MIDI system's thread; the watch runs on this one.
    svc->setNoticeHandler(
        [this] { QMetaObject::invokeMethod(this, &MidiLink::watchSoon, Qt::QueuedConnection); });
    // Set for the moment the silence would begin, not polled: with replies coming in it wakes
    // once per silenceMs at most.
    silenceTimer.setSingleShot(true);
    connect(&silenceTimer, &QTimer::timeout, this, [this] {
        // What arrived but waits to be handed over is no silence.
        receivePath.takeArrived();
        checkSilence();
    });
    monotonic.start();
    now = [this] { return monotonic.elapsed(); };
    quietSince = now();
}

void MidiLink::setClock(std::function<qint64()> clock) {
    now = std::move(clock);
    quietSince = now();
    checkSilence();
}

void MidiLink::setLoopback(bool on) {
    loopback = on;
    checkSilence();
}

void MidiLink::setPolling(bool on) {
    pollingOn = on;
    checkSilence();
}

void MidiLink::setHost(MidiHost* h) {
    host = h;
    reported = Reported::nothing;
}

void MidiLink::portsDidChange() {
    emit portsChanged();
    checkSilence();
}

MidiLink::~MidiLink() {
    svc->setNoticeHandler({});
    listPool.waitForDone();
    // Stop deliveries before the receive path goes; nothing calls the handlers after that.
    svc->disconnectSource();
    svc->closeDestination();
    svc->setDataHandler({});
    svc->setErrorHandler({});
}

// ---- port layer ----

void MidiLink::start() {
    if (startedOnce) return;
    Refreshmidi();
}

bool MidiLink::createClient(bool quiet) {
    ++listEpoch;
    clientUp = svc->createClient("CoreMIDI");
    if (!clientUp) return false;
    if (const int code = svc->createOutputPort("outport"); code != 0 && !quiet)
        emit message(QStringLiteral("MidiClient MBS Init failed: ") + QString::number(code));
    if (const int code = svc->createInputPort("inport"); code != 0 && !quiet)
        emit message(QStringLiteral("MidiClient MBS Init failed: ") + QString::number(code));
    return true;
}

void MidiLink::Refreshmidi() {
    startedOnce = true;
    watchTimer.start();
    if (!createClient(false)) {
        // No MIDI service now: say so once, then wait for it like for a lost port.
        for (bool input : {false, true}) {
            Side& s = side(input);
            s.names.clear();
            s.row = 0;
            s.openName = prefs.getstring(input ? inKey : outKey);
            s.state = s.openName.isEmpty() ? PortState::Closed : PortState::Lost;
        }
        emit listsChanged();
        portsDidChange();
        emit message(QStringLiteral("Couldn't create a MIDI Client..."));
        return;
    }
    setupList(false);
    setupList(true);
    emit listsChanged();
    portsDidChange();
}

// Fills one side's list from the service, selects the remembered port and opens it. With
// nothing remembered the first real endpoint is chosen, and the simulated unit only when no
// real one is listed; a remembered port that is not there is waited for.
void MidiLink::setupList(bool input) {
    Side& s = side(input);
    closeService(input);
    s.state = PortState::Closed;
    relist(input);
    const QString saved = prefs.getstring(input ? inKey : outKey);
    int row = rowOf(s.names, saved);
    if (row == 0 && !saved.isEmpty()) {
        s.row = 0;
        s.openName = saved;
        s.state = PortState::Lost;
        portRow(input, std::string(portWord(input)) + ": waiting for " + saved.toStdString());
        return;
    }
    if (row == 0 && !s.names.isEmpty()) row = s.defaultRow == 1 && s.names.size() > 1 ? 2 : 1;
    s.row = row;
    if (openRow(input, row)) s.state = PortState::Open;
}

// Lists one side again; true when the names changed. The service's indices refer to this
// listing from now on, so every listing goes through here.
bool MidiLink::relist(bool input) {
    ++listEpoch;
    if (!clientUp) return relistFrom(input, {});
    return relistFrom(input, input ? svc->sources() : svc->destinations());
}

bool MidiLink::relistFrom(bool input, const std::vector<MidiEndpointInfo>& endpoints) {
    Side& s = side(input);
    QStringList names;
    s.defaultRow = 0;
    for (const auto& e : endpoints) {
        names << QString::fromStdString(portnames::displayName(e));
        if (e.preferredDefault) s.defaultRow = static_cast<int>(names.size());
    }
    if (names == s.names) return false;
    const QString selected = s.row > 0 && s.row <= s.names.size() ? s.names[s.row - 1] : QString();
    s.names = names;
    // The selected row follows its name; a vanished one leaves "Select".
    s.row = selected.isEmpty() ? 0 : static_cast<int>(names.lastIndexOf(selected)) + 1;
    return true;
}

void MidiLink::selectRow(bool input, int row) {
    Side& s = side(input);
    if (row < 0 || row > s.names.size()) row = 0;
    s.row = row;
}

void MidiLink::chooseRow(bool input, int row) {
    Side& s = side(input);
    const int before = s.row;
    selectRow(input, row);
    if (s.state != PortState::Open || s.row == before) return;
    openSelected(input);
    reportMidiok();
}

// The port open before, if any, is let go first: one side never holds two ports.
bool MidiLink::openSelected(bool input) {
    Side& s = side(input);
    closeService(input);
    if (s.row < 1) {
        s.state = PortState::Closed;
        portsDidChange();
        return false;
    }
    const bool ok = openRow(input, s.row);
    s.state = ok ? PortState::Open : PortState::Closed;
    portsDidChange();
    return ok;
}

// Connects the row's endpoint and remembers it. The result code always shows in a line; a code
// other than 0 is a connection the service refused: the side stays closed, the user is told,
// and the name is not remembered.
bool MidiLink::openRow(bool input, int row) {
    Side& s = side(input);
    if (row < 1 || row > s.names.size() || !clientUp) return false;
    const auto index = static_cast<std::size_t>(row - 1);
    const int code = input ? svc->connectSource(index) : svc->openDestination(index);
    const std::string line =
        std::string(portWord(input)) + ".connectSource " + std::to_string(code);
    portRow(input, line);
    if (code != 0) {
        closeService(input);
        emit message(errorText(input ? 1 : 0, code));
        return false;
    }
    s.openName = s.names[row - 1];
    prefs.putstring(input ? inKey : outKey, s.openName);
    if (!input) restartSilenceClock();
    // Another port, or the same one back, may lead to a unit that restarted.
    genrstDue = true;
    return true;
}

void MidiLink::portRow(bool input, const std::string& row) {
    emit traffic(monitor::portLine(input ? monitor::Direction::in : monitor::Direction::out, row,
                                   monotonic::nowNs()));
}

void MidiLink::sendEntry(monitor::Form form, const ByteBuffer& mb) {
    emit traffic(monitor::outbound(form, std::span(mb.data(), mb.size()), monotonic::nowNs()));
}

void MidiLink::closeService(bool input) {
    if (input)
        svc->disconnectSource();
    else
        svc->closeDestination();
}

void MidiLink::close(bool input) {
    closeService(input);
    side(input).state = PortState::Closed;
    portsDidChange();
}

// Only a change reaches the main window: this runs for every message sent.
void MidiLink::reportMidiok() {
    if (!host) return;
    Reported state = Reported::closed;
    if (inSide.state == PortState::Lost || outSide.state == PortState::Lost)
        state = Reported::lost;
    else if (inputOpen() && outputOpen())
        state = Reported::ok;
    if (state == reported) return;
    reported = state;
    if (state == Reported::lost)
        host->setmidilost();
    else
        host->setmidiok(state == Reported::ok);
}

// Loopback and a successful send count as sent; anything else is logged as not sent, so the
// monitor never shows a message that did not leave.
void MidiLink::outlong(const ByteBuffer& mb) {
    reportMidiok();
    using monitor::Form;
    if (loopback) {
        sendEntry(Form::sent, mb);
        if (protocol && !mb.empty()) protocol->parsemidi(mb, monotonic::nowNs());
        return;
    }
    if (!outputOpen()) {
        sendEntry(outSide.state == PortState::Lost ? Form::notSentLost : Form::notSentClosed, mb);
        return;
    }
    if (!midimessage::isComplete(mb)) {
        sendEntry(Form::notSentIncomplete, mb);
        return;
    }
    const int code = svc->send(mb.data(), mb.size());
    if (code == 0) {
        sendEntry(Form::sent, mb);
        return;
    }
    sendEntry(Form::notSentRefused, mb);
    // A refused send may mean the port or the service went: look now.
    watch();
    if (outputOpen()) emit message(errorText(0, code));
}

void MidiLink::Midiclose() {
    svc->closeDestination();
    outSide.state = PortState::Closed;
    portsDidChange();
}

QString MidiLink::errorText(int kind, int code) {
    QString text = QString::number(code);
    if (kind == 0)
        text += code == 1 ? QStringLiteral(": Output In Use") : QStringLiteral(": Output unknown");
    else
        text += code == 4 ? QStringLiteral(": Input In Use") : QStringLiteral(": Input unknown");
    return text;
}

// ---- display poll ----

bool MidiLink::pollAllowed() const {
    if ((host && host->gpoVisible()) || fupdate || !pollingOn) return false;
    // A lost port is not polled; the poll resumes when it returns.
    return inSide.state != PortState::Lost && outSide.state != PortState::Lost;
}

void MidiLink::t1_Action() {
    // The poll's pause is not announced (a window opening, the GPO editor shown): it is seen
    // here, once a second, and the silence clock follows it.
    if (!asking() || (!silent && !silenceTimer.isActive())) checkSilence();
    if (!pollAllowed()) return;
    ++pollCounter;
    if (!protocol) {
        if (pollCounter == 4) pollCounter = 0;
        return;
    }
    if (pollCounter == 2) {
        protocol->pollUnitConfig(0);
    } else if (pollCounter == 4) {
        pollCounter = 0;
        protocol->pollUnitConfig(8);
    } else {
        protocol->pollDisplay();
    }
}

// ---- receive path and silence ----

void MidiLink::received(const ByteBuffer& mb, std::int64_t arrivalNs) {
    lastReply = quietSince = now();
    if (silent) {
        silent = false;
        emit unitSilentChanged(false);
        if (host) host->setunitsilent(false);
        checkSilence();
    }
    if (!protocol) return;
    protocol->parsemidimb3(mb, arrivalNs);
    // After the block is decoded: a block the decoder fails on leaves the request due.
    if (askGenrst && genrstDue && outputOpen() && !loopback && pollAllowed()) {
        genrstDue = false;
        protocol->requestGeneratorReset();
    }
}

void MidiLink::restartSilenceClock() {
    quietSince = now();
}

std::optional<qint64> MidiLink::msSinceReply() const {
    if (!lastReply) return std::nullopt;
    return now() - *lastReply;
}

bool MidiLink::asking() const {
    return inputOpen() && outputOpen() && !loopback && pollAllowed();
}

// Silent: both sides open, requests going out, and nothing heard for silenceMs. While the poll
// is paused or a side is not open the clock starts again, so a pause is never taken for silence.
// A reply does not touch the timer: when it fires early it is only set again for what is left.
void MidiLink::checkSilence() {
    if (!asking()) {
        silenceTimer.stop();
        quietSince = now();
        if (silent) {
            silent = false;
            emit unitSilentChanged(false);
            if (host) host->setunitsilent(false);
        }
        return;
    }
    if (silent) {
        silenceTimer.stop();
        return;
    }
    const qint64 left = quietSince + silenceMs - now();
    if (left > 0) {
        silenceTimer.start(static_cast<int>(left));
        return;
    }
    silenceTimer.stop();
    silent = true;
    genrstDue = true;
    emit unitSilentChanged(true);
    if (host) host->setunitsilent(true);
}

// ---- the watch ----

void MidiLink::markLost(bool input, const char* why) {
    Side& s = side(input);
    closeService(input);
    s.state = PortState::Lost;
    portRow(input, std::string(portWord(input)) + ": " + why + " " + s.openName.toStdString());
}

bool MidiLink::reopenLost(bool input) {
    Side& s = side(input);
    const int row = rowOf(s.names, s.openName);
    if (row == 0) return false;
    s.row = row;
    if (!openRow(input, row)) return false;
    s.state = PortState::Open;
    portRow(input, std::string(portWord(input)) + ": reopened " + s.openName.toStdString());
    return true;
}

// Both sides back: the unit's state may have changed meanwhile, so ask for all of it, and for
// the display at once rather than at the poll's next turn for it.
void MidiLink::resumeAfterReturn() {
    restartSilenceClock();
    if (!protocol || !outputOpen()) return;
    protocol->rqallconfig();
    protocol->pollDisplay();
}

void MidiLink::watch() {
    if (!startedOnce) return;
    watchAfter(!clientUp || svc->serviceChanged());
}

void MidiLink::watchAfter(bool renew) {
    bool listed = false;
    if (renew) {
        const bool wasUp = clientUp;
        // Sides that were open are cut off by the new client; they reopen below.
        for (bool input : {false, true})
            if (side(input).state == PortState::Open)
                markLost(input, wasUp ? "MIDI service changed, waiting for" : "waiting for");
        // Still no service: keep waiting quietly.
        if (!createClient(true) && !wasUp) {
            watchTimer.setInterval(watchPeriodMs);
            return;
        }
        listed = true;
    }
    const bool changed = relist(false) | relist(true);
    if (changed || listed) emit listsChanged();
    reconcile(listed);
}

void MidiLink::watchSoon() {
    if (!startedOnce) return;
    if (listing) {
        listAgain = true;
        return;
    }
    // A service that went, or no client yet, is dealt with here: that is no listing.
    if (!clientUp || svc->serviceChanged()) {
        watchAfter(true);
        return;
    }
    MidiService::Lister lister = svc->lister();
    if (!lister) {
        watchAfter(false);
        return;
    }
    listing = true;
    listAgain = false;
    const std::uint64_t gen = listEpoch;
    listPool.start([this, gen, lister = std::move(lister)] {
        std::optional<MidiListing> result = lister();
        QMetaObject::invokeMethod(
            this, [this, gen, r = std::move(result)]() mutable { applyListing(gen, std::move(r)); },
            Qt::QueuedConnection);
    });
}

void MidiLink::applyListing(std::uint64_t gen, std::optional<MidiListing> result) {
    listing = false;
    // A listing taken here since, or a new client, is newer than this one: it is dropped.
    if (gen == listEpoch && clientUp) {
        if (!result) {
            // The service went while listing: the watch finds out how.
            watch();
        } else {
            ++applied;
            svc->adopt(*result);
            const bool changed =
                relistFrom(false, result->destinations) | relistFrom(true, result->sources);
            if (changed) emit listsChanged();
            reconcile(false);
        }
    }
    if (listAgain) {
        listAgain = false;
        watchSoon();
    }
}

void MidiLink::reconcile(bool listed) {
    watchTimer.setInterval(svc->announcesPorts() ? slowWatchPeriodMs : watchPeriodMs);
    bool stateChanged = false;
    bool returned = false;
    for (bool input : {false, true}) {
        Side& s = side(input);
        if (s.state == PortState::Open && rowOf(s.names, s.openName) == 0) {
            markLost(input, "lost");
            stateChanged = true;
        }
        if (s.state == PortState::Lost && reopenLost(input)) {
            stateChanged = returned = true;
        }
    }
    if (!stateChanged && !listed) return;
    portsDidChange();
    reportMidiok();
    if (returned && inSide.state != PortState::Lost && outSide.state != PortState::Lost)
        resumeAfterReturn();
}
