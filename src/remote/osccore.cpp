// The remote control's core: checks, answers, subscriptions and commands.
#include "remote/osccore.h"

#include "unit/unitmodel.h"
#include "utils/qvsr.h"

#include <algorithm>

namespace osc {

namespace {

// Nanoseconds in a second: monoNs returns nanoseconds, so subscription lengths and the one-second
// log window are scaled by this.
constexpr std::int64_t nsPerSecond = 1'000'000'000;

// The word /rx9/link carries for the model's link state; closed, and any value outside the three
// named cases, falls through to "closed".
const char* linkName(UnitModel::LinkState s) {
    switch (s) {
    case UnitModel::LinkState::open:
        return "open";
    case UnitModel::LinkState::lost:
        return "lost";
    case UnitModel::LinkState::closed:
        break;
    }
    return "closed";
}

// What the unit sends as text, as UTF-8.
std::string text(const std::string& latin1) {
    // Each byte is read as one Latin-1 character and re-encoded, so a byte of 0x80 or above
    // becomes two UTF-8 bytes and the OSC string stays valid UTF-8.
    return QString::fromLatin1(latin1.data(), static_cast<qsizetype>(latin1.size()))
        .toUtf8()
        .toStdString();
}

// Outside text for a log line: printable ASCII, the rest as '?'.
QString printable(const std::string& s) {
    QString out;
    // Only the first 80 characters are kept; each one outside 0x20-0x7E becomes '?'.
    for (const char c : s.substr(0, 80))
        out += c >= 0x20 && c < 0x7F ? QChar::fromLatin1(c) : QChar(u'?');
    return out;
}

} // namespace

QString Peer::text() const {
    // An IPv4-mapped sender is turned back into plain IPv4 first; an IPv6 host is bracketed so the
    // port's colon stays apart, as in [::1]:9000.
    const QHostAddress a = plainAddress(address);
    const QString host =
        a.protocol() == QAbstractSocket::IPv6Protocol ? u'[' + a.toString() + u']' : a.toString();
    return host + u':' + QString::number(port);
}

bool Peer::operator==(const Peer& o) const {
    // Addresses are compared through plainAddress, so one client seen as plain IPv4 and as its
    // IPv4-mapped IPv6 form on the same port is one peer; subscribe relies on this to find an
    // existing subscription.
    return port == o.port && plainAddress(address) == plainAddress(o.address);
}

// Both clocks start as the real ones until setClock or setHostClock replace them. Every connection
// uses the owned QObject as its context, so destroying the Core disconnects the lambdas that
// capture this.
Core::Core(UnitModel& model, Send send, SendToAll sendToAll)
    : model(model), send(std::move(send)), sendToAll(std::move(sendToAll)),
      monoNs([] { return UnitModel::monotonicNs(); }),
      hostNow([] { return QDateTime::currentDateTime(); }),
      connections(std::make_unique<QObject>()) {
    // No item value read as a byte can equal -1, so the first configurationChanged for each item
    // always counts as a change.
    lastConfig.fill(-1);
    QObject* c = connections.get();
    QObject::connect(&model, &UnitModel::frontPanelChanged, c, [this] { changed(Group::panel); });
    QObject::connect(&model, &UnitModel::generatorResetChanged, c,
                     [this] { changed(Group::genrst); });
    QObject::connect(&model, &UnitModel::positionArrived, c, [this] { changed(Group::timecode); });
    QObject::connect(&model, &UnitModel::fullFrameArrived, c, [this] { changed(Group::timecode); });
    QObject::connect(&model, &UnitModel::gpioChanged, c, [this] { changed(Group::gpio); });
    QObject::connect(&model, &UnitModel::linkChanged, c, [this] { changed(Group::link); });
    QObject::connect(&model, &UnitModel::revisionChanged, c, [this] { changed(Group::revision); });
    QObject::connect(&model, &UnitModel::configurationChanged, c,
                     [this](std::size_t start, std::size_t count) { configChanged(start, count); });
}

Core::~Core() = default;

void Core::receive(const std::uint8_t* data, std::size_t size, const Peer& from) {
    // Checks run cheapest first: sender, size, then parsing. A datagram dropped here never reaches
    // the heard set or the rate table.
    if (!policy.allowed(from.address)) return drop(&Dropped::notAllowed, "not allowed", from);
    if (size > maxPacketSize) return drop(&Dropped::oversized, "over 1 KB", from);
    std::string why;
    const auto messages = parsePacket(data, size, &why);
    if (!messages) return drop(&Dropped::malformed, "malformed", from);
    const QString client = from.text();
    if (!heard.contains(client)) {
        // The set is emptied whole at 256 entries, so a client heard before that is logged again
        // the next time it sends.
        if (heard.size() >= 256) heard.clear();
        heard.insert(client);
        log(QStringLiteral("client %1").arg(client));
    }
    // Milliseconds for the rate limiter, taken from the same replaceable monotonic clock.
    const std::int64_t nowMs = monoNs() / 1'000'000;
    // Each message of a bundle counts separately: with the default limit of 200, a packet of 250
    // messages from a fresh sender has its last 50 dropped, each counted.
    for (const Message& m : *messages) {
        if (!rate.take(from.address, nowMs))
            drop(&Dropped::rateLimited, "over the rate limit", from);
        else
            handle(m, from);
    }
}

void Core::handle(const Message& m, const Peer& from) {
    const auto address = addressOf(m.address);
    // Control addresses are refused before their arguments are read, so with control off a badly
    // typed control message is answered "control is not enabled", not with a type error.
    if (address && isControl(*address) && !control)
        return refuse(m.address, "control is not enabled", from);
    const auto read = readRequest(m);
    if (const auto* reason = std::get_if<std::string>(&read))
        return refuse(m.address, *reason, from);
    const Request& r = std::get<Request>(read);
    // Queries are answered here; every other request goes to execute.
    switch (r.what) {
    case Address::status:
        return status(from);
    case Address::configGet:
        return reply(from, configItem(r.number));
    case Address::subscribe:
        return subscribe(from, r.seconds);
    case Address::unsubscribe:
        return unsubscribe(from);
    default:
        return execute(r, m.address, from);
    }
}

// A control command, its arguments already checked: through the unit model's command, the bytes
// the panel sends for it.
void Core::execute(const Request& r, const std::string& address, const Peer& from) {
    if (!model.outputOpen())
        return refuse(address, "the MIDI output to the unit is not open", from);
    // Anything but a reported true refuses; the conditional then tells a reported absence of the
    // clock from no report at all.
    if (r.what == Address::rtcSet && model.clockFitted() != true)
        return refuse(address,
                      model.clockFitted() ? "the unit reports no real-time clock fitted"
                                          : "the unit has not reported whether it has a clock",
                      from);
    switch (r.what) {
    case Address::locate:
        model.locate(r.timecode);
        break;
    case Address::key:
        model.pressKey(r.key);
        break;
    case Address::genrst:
        // Read back at once, as rx9ctl genrst does, so subscribers see the new time.
        model.setGeneratorReset(r.timecode);
        model.requestGeneratorReset();
        break;
    case Address::gpoOut:
        model.setOutputs(r.number);
        break;
    case Address::gpoClear:
        model.setOutputs(0);
        break;
    case Address::configSet:
        model.setConfigItem(r.number, r.value);
        break;
    case Address::rtcSet:
        // Without a time argument, the host's clock at this moment is sent.
        model.setClock(r.time ? *r.time : hostNow());
        break;
    default:
        // Any other request sends nothing and is neither logged nor reported.
        return;
    }
    // Only a command that reached the model is logged and passed to onCommand.
    log(from.text() + QStringLiteral(" sent ") + printable(address));
    if (onCommand) onCommand(from.text(), QString::fromStdString(address));
}

void Core::refuse(const std::string& address, const std::string& reason, const Peer& from) {
    // The error goes to the sender only, carrying the refused address and the reason as its two
    // strings.
    reply(from, {"/rx9/error", {address, reason}});
    ++drops.refused;
    if (onDroppedChanged) onDroppedChanged();
    logOften("refused", QStringLiteral("refused %1 from %2: %3")
                            .arg(printable(address), from.text(), QString::fromStdString(reason)));
}

void Core::drop(quint64 Dropped::*counter, const char* what, const Peer& from) {
    // counter names the field of drops to count, e.g. &Dropped::oversized, so one function serves
    // each kind of drop.
    ++(drops.*counter);
    if (onDroppedChanged) onDroppedChanged();
    logOften(what,
             QStringLiteral("dropped a packet from %1: %2").arg(from.text(), QLatin1String(what)));
}

// Drops and refusals may come hundreds a second: one log line a second for each kind, with the
// count of those left out.
void Core::logOften(const char* kind, const QString& line) {
    const std::int64_t now = monoNs();
    // dropLog is keyed by the pointer value of kind; a kind not seen before starts at {0, 0}, and
    // last == 0 means never logged.
    auto& [last, quiet] = dropLog[kind];
    // Example: a line logged at 5.0 s sets last; drops at 5.2 s and 5.5 s are only counted; one at
    // 6.3 s is logged with "(and 2 more like it before)" and the count restarts.
    if (last != 0 && now - last < nsPerSecond) {
        ++quiet;
        return;
    }
    last = now;
    log(quiet > 0 ? line + QStringLiteral(" (and %1 more like it before)").arg(quiet) : line);
    quiet = 0;
}

void Core::subscribe(const Peer& from, int seconds) {
    // The end is measured from now, for a new subscription or a renewed one; seconds is widened to
    // 64 bits before the multiplication.
    const std::int64_t until = monoNs() + std::int64_t{seconds} * nsPerSecond;
    // A peer already subscribed only gets its time renewed: no new entry, no log, no state resent.
    for (Subscription& s : subs)
        if (s.peer == from) {
            s.expiresNs = until;
            return;
        }
    // The limit applies only to peers not yet subscribed, so renewals are never refused.
    if (subs.size() >= maxSubscribers)
        return refuse("/rx9/subscribe",
                      "too many subscribers: at most " + std::to_string(maxSubscribers), from);
    subs.push_back({from, until});
    log(QStringLiteral("%1 subscribed for %2 s").arg(from.text()).arg(seconds));
    if (onClientsChanged) onClientsChanged();
    // The new subscriber starts from the whole state; from here on, changes only.
    for (Group g :
         {Group::panel, Group::genrst, Group::timecode, Group::gpio, Group::link, Group::revision})
        for (const Out& o : values(g)) {
            auto bytes = buildMessage(o.address, o.args);
            send(from, bytes);
            // lastPushed is shared by all subscribers; recording what this one got means a later
            // changed() with the same value sends nothing.
            lastPushed[o.address] = std::move(bytes);
        }
}

void Core::unsubscribe(const Peer& from) {
    const auto it = std::find_if(subs.begin(), subs.end(),
                                 [&from](const Subscription& s) { return s.peer == from; });
    // Unsubscribing a peer that is not subscribed does nothing and sends no reply.
    if (it == subs.end()) return;
    subs.erase(it);
    log(QStringLiteral("%1 unsubscribed").arg(from.text()));
    if (onClientsChanged) onClientsChanged();
}

void Core::expire() {
    const std::int64_t now = monoNs();
    // The predicate logs each subscription it removes; one ends when its time is at or before now.
    const auto gone = std::remove_if(subs.begin(), subs.end(), [&](const Subscription& s) {
        if (s.expiresNs > now) return false;
        log(QStringLiteral("%1's subscription ended").arg(s.peer.text()));
        return true;
    });
    if (gone == subs.end()) return;
    subs.erase(gone, subs.end());
    // onClientsChanged is called once, however many subscriptions ended.
    if (onClientsChanged) onClientsChanged();
}

std::optional<std::int64_t> Core::nextExpiryNs() const {
    // The earliest end among the subscriptions, or nothing when there are none.
    std::optional<std::int64_t> next;
    for (const Subscription& s : subs)
        if (!next || s.expiresNs < *next) next = s.expiresNs;
    return next;
}

void Core::clearSubscriptions() {
    // onClientsChanged only when there was someone to forget.
    if (subs.empty()) return;
    subs.clear();
    if (onClientsChanged) onClientsChanged();
}

void Core::reply(const Peer& to, const Out& o) {
    send(to, buildMessage(o.address, o.args));
}

void Core::status(const Peer& to) {
    // The same groups in the same order a new subscriber receives, but sent only to the asker and
    // leaving lastPushed as it was.
    for (Group g :
         {Group::panel, Group::genrst, Group::timecode, Group::gpio, Group::link, Group::revision})
        for (const Out& o : values(g))
            reply(to, o);
}

// Each value as /rx9/status gives it; -1 or "" for what the unit has not reported yet.
std::vector<Core::Out> Core::values(Group g) const {
    switch (g) {
    case Group::panel: {
        const auto& p = model.frontPanel();
        // Nothing reported yet: placeholders with the same addresses and argument counts as the
        // real values.
        if (!p)
            return {{"/rx9/display", {std::string()}},
                    {"/rx9/lamps", {-1, -1}},
                    {"/rx9/mode", {std::string()}},
                    {"/rx9/userconfig", {-1}}};
        // A mode with no name is sent as its number, e.g. mode 30 as "30".
        const std::string name = FrontPanel::modeName(p->mode);
        return {{"/rx9/display", {text(p->displayText())}},
                {"/rx9/lamps", {std::int32_t{p->lamps} >> 4, std::int32_t{p->lamps} & 0x0F}},
                {"/rx9/mode", {name.empty() ? std::to_string(p->mode) : name}},
                {"/rx9/userconfig", {std::int32_t{p->config}}}};
    }
    case Group::genrst: {
        std::string tc;
        // An unreported time leaves tc empty; otherwise the four bytes are joined by colons.
        if (const auto& r = model.generatorReset())
            for (std::size_t i = 0; i < r->bcd.size(); ++i)
                tc += (i ? ":" : "") + qvsr::byte2hex(r->bcd[i]);
        return {{"/rx9/genrst", {tc}}};
    }
    case Group::timecode: {
        static const char* const rates[] = {"24", "25", "29.97df", "30"};
        const auto& p = model.position();
        if (!p) return {{"/rx9/timecode", {std::string()}}, {"/rx9/rate", {std::string()}}};
        return {{"/rx9/timecode", {p->text()}},
                {"/rx9/rate", {std::string(rates[p->rateCode & 3])}}};
    }
    case Group::gpio:
        // Without an inputs report both values are sent as -1, outputs included.
        if (!model.inputs()) return {{"/rx9/gpo/outputs", {-1}}, {"/rx9/gpo/inputs", {-1}}};
        return {{"/rx9/gpo/outputs", {std::int32_t{model.outputs()}}},
                {"/rx9/gpo/inputs", {std::int32_t{*model.inputs()}}}};
    case Group::link:
        return {{"/rx9/link", {std::string(linkName(model.linkState()))}},
                {"/rx9/unit", {std::string(model.unitAnswering() ? "answering" : "silent")}}};
    case Group::revision:
        return {{"/rx9/revision", {text(model.coreRevision()), text(model.mainRevision())}}};
    }
    return {};
}

Core::Out Core::configItem(std::uint8_t item) const {
    const std::uint8_t value = model.configItem(item);
    // The item number, its value and the caption the setup captions give for that value.
    return {"/rx9/config/item",
            {std::int32_t{item}, std::int32_t{value}, captions.valueCaption(item, value)}};
}

void Core::changed(Group g) {
    // With no subscribers nothing is encoded and lastPushed is left as it was.
    if (subs.empty()) return;
    for (const Out& o : values(g)) {
        auto bytes = buildMessage(o.address, o.args);
        auto& last = lastPushed[o.address];
        // An address never pushed compares against an empty vector and is always sent; one whose
        // bytes are unchanged is skipped.
        if (bytes == last) continue;
        pushToAll(bytes);
        last = std::move(bytes);
    }
}

void Core::configChanged(std::size_t start, std::size_t count) {
    // Bounded by the 128 entries of lastConfig as well as by the range. Unlike lastPushed,
    // lastConfig is updated even with no subscribers.
    for (std::size_t i = start; i < start + count && i < lastConfig.size(); ++i) {
        const std::int16_t value = model.configItem(i);
        if (value == lastConfig[i]) continue;
        lastConfig[i] = value;
        if (!subs.empty())
            pushToAll(buildMessage(configItem(static_cast<std::uint8_t>(i)).address,
                                   configItem(static_cast<std::uint8_t>(i)).args));
    }
}

void Core::pushWatchEvent(const QString& kind, const QString& timecode, const QString& details) {
    // Watch events carry no change tracking: each one reaches every subscriber.
    if (subs.empty()) return;
    pushToAll(buildMessage("/rx9/watch/event",
                           {kind.toStdString(), timecode.toStdString(), details.toStdString()}));
}

void Core::pushToAll(const std::vector<std::uint8_t>& packet) {
    // A sendToAll given to the constructor takes the packet whole; otherwise it goes to each
    // subscriber in turn.
    if (sendToAll) return sendToAll(packet);
    for (const Subscription& s : subs)
        send(s.peer, packet);
}

void Core::log(const QString& text) {
    // onLog may be empty; the line is then discarded.
    if (onLog) onLog(text);
}

} // namespace osc
