// Who may talk to the remote control and how fast: loopback always, plus the addresses and
// ranges the user lists; each sender at most a number of messages a second.
#pragma once

#include <QHostAddress>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace osc {

class ClientPolicy {
public:
    // Reads the allowed clients: addresses ("192.168.1.20", "::1") and CIDR ranges
    // ("192.168.1.0/24"). False, with the entry named in *error, when one is neither; the
    // list before the call then stays.
    bool setAllowed(const QStringList& entries, QString* error);
    // Loopback, or inside one of the listed ranges; an IPv4 sender seen through an IPv6 socket
    // is matched as IPv4.
    bool allowed(const QHostAddress& sender) const;

private:
    std::vector<std::pair<QHostAddress, int>> ranges;
};

// At most limit messages from one sender in any window of a second that starts with its first
// message; the excess is refused. Senders quiet for a while are forgotten.
class RateLimiter {
public:
    static constexpr int defaultLimit = 200;
    explicit RateLimiter(int limit = defaultLimit) : limit(limit) {}
    bool take(const QHostAddress& sender, std::int64_t nowMs);
    std::size_t senders() const { return windows.size(); }

private:
    struct Window {
        std::int64_t startMs = 0;
        int count = 0;
    };
    int limit;
    std::map<QString, Window> windows;
    std::int64_t lastSweepMs = 0;
};

// The sender's address as plain IPv4 where it is one.
QHostAddress plainAddress(const QHostAddress& a);

} // namespace osc
