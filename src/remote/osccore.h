// The remote control's core, without a socket: a datagram and its sender in, answers and pushes
// out through one send function, commands to the unit model. The server hands it what its socket
// reads; the tests and the fuzz target drive the same code.
//
// What it does with a datagram, in order: a sender that is not allowed, a datagram over 1 KB and
// one that is not OSC are dropped and counted; each message then counts against its sender's
// rate, and the excess is dropped and counted; a message that is refused (unknown address, wrong
// types, out of range, control off, too many subscribers) is answered with /rx9/error and counted.
#pragma once

#include "files/setupfile.h"
#include "remote/clientpolicy.h"
#include "remote/oscpacket.h"
#include "remote/oscrequest.h"

#include <QDateTime>
#include <QHostAddress>
#include <QObject>
#include <QSet>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class UnitModel;

namespace osc {

struct Peer {
    QHostAddress address;
    quint16 port = 0;
    // "127.0.0.1:9000"; an IPv4 sender seen through an IPv6 socket as IPv4.
    QString text() const;
    bool operator==(const Peer& o) const;
};

struct Dropped {
    quint64 notAllowed = 0, rateLimited = 0, oversized = 0, malformed = 0, refused = 0;
};

struct Subscription {
    Peer peer;
    std::int64_t expiresNs = 0; // host monotonic clock
};

class Core {
public:
    static constexpr std::size_t maxSubscribers = 16;
    using Send = std::function<void(const Peer& to, const std::vector<std::uint8_t>& packet)>;
    // The same packet to every subscriber, in the order of subscriptions().
    using SendToAll = std::function<void(const std::vector<std::uint8_t>& packet)>;

    // A change goes to the subscribers through sendToAll, encoded once; without it, through
    // send to each in turn.
    Core(UnitModel& model, Send send, SendToAll sendToAll = {});
    ~Core();

    // Control commands are refused unless this is on (off at first).
    void setControl(bool on) { control = on; }
    bool controlOn() const { return control; }
    // Loopback is always allowed; see ClientPolicy.
    bool setAllowed(const QStringList& entries, QString* error) {
        return policy.setAllowed(entries, error);
    }
    void setCaptions(SetupCaptions c) { captions = std::move(c); }
    // The monotonic clock (ns) subscriptions and the rate are measured on, and the host's clock
    // /rx9/rtc/set sends without an argument; tests set their own.
    void setClock(std::function<std::int64_t()> nowNs) { monoNs = std::move(nowNs); }
    void setHostClock(std::function<QDateTime()> now) { hostNow = std::move(now); }

    // One datagram of size bytes from a sender; data holds min(size, maxPacketSize + 1) bytes
    // (a larger datagram is dropped unread).
    void receive(const std::uint8_t* data, std::size_t size, const Peer& from);
    // Ends the subscriptions whose time is up; when the next one ends.
    void expire();
    std::optional<std::int64_t> nextExpiryNs() const;
    // Forgets every subscriber (the server stopped).
    void clearSubscriptions();
    const std::vector<Subscription>& subscriptions() const { return subs; }
    const Dropped& dropped() const { return drops; }

    void pushWatchEvent(const QString& kind, const QString& timecode, const QString& details);

    // Told of what happened; each may be empty.
    std::function<void(const QString& text)> onLog;
    std::function<void(const QString& sender, const QString& address)> onCommand;
    // Called at once whenever a subscriber comes or goes, before anything more is pushed.
    std::function<void()> onClientsChanged;
    std::function<void()> onDroppedChanged;

    // The groups of values a subscriber is told of, each with the model's signal that changes it.
    enum class Group { panel, genrst, timecode, gpio, link, revision };

private:
    struct Out {
        std::string address;
        std::vector<Value> args;
    };
    void handle(const Message& m, const Peer& from);
    void execute(const Request& r, const std::string& address, const Peer& from);
    void refuse(const std::string& address, const std::string& reason, const Peer& from);
    void subscribe(const Peer& from, int seconds);
    void unsubscribe(const Peer& from);
    void drop(quint64 Dropped::*counter, const char* what, const Peer& from);
    void reply(const Peer& to, const Out& o);
    std::vector<Out> values(Group g) const;
    Out configItem(std::uint8_t item) const;
    void status(const Peer& to);
    // Sends the group's values that changed since they were last pushed to every subscriber.
    void changed(Group g);
    void configChanged(std::size_t start, std::size_t count);
    void pushToAll(const std::vector<std::uint8_t>& packet);
    void log(const QString& text);
    // At most one line a second of the kind; the next one counts those left out.
    void logOften(const char* kind, const QString& line);

    UnitModel& model;
    Send send;
    SendToAll sendToAll;
    ClientPolicy policy;
    RateLimiter rate;
    SetupCaptions captions;
    bool control = false;
    std::function<std::int64_t()> monoNs;
    std::function<QDateTime()> hostNow;
    std::vector<Subscription> subs;
    Dropped drops;
    // What each address last pushed, so only changes go out.
    std::map<std::string, std::vector<std::uint8_t>> lastPushed;
    std::array<std::int16_t, 128> lastConfig{};
    // The clients heard so far, each logged the first time (forgotten all at once past a few
    // hundred, so a crowd of ports cannot grow it).
    QSet<QString> heard;
    // When each kind of drop or refusal was last logged and how many followed unlogged.
    std::map<const char*, std::pair<std::int64_t, quint64>> dropLog;
    std::unique_ptr<QObject> connections;
};

} // namespace osc
