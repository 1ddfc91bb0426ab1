// Who may talk to the remote control, and how fast.
#include "remote/clientpolicy.h"

#include "settings/remotesettingsstore.h"

namespace osc {

QHostAddress plainAddress(const QHostAddress& a) {
    bool ok = false;
    const quint32 v4 = a.toIPv4Address(&ok);
    return ok ? QHostAddress(v4) : a;
}

bool ClientPolicy::setAllowed(const QStringList& entries, QString* error) {
    std::vector<std::pair<QHostAddress, int>> read;
    for (const QString& raw : entries) {
        const QString e = raw.trimmed();
        if (e.isEmpty()) continue;
        // Written as the panel's dialog takes them: IPv4 as four decimal numbers, ranges with a
        // length; Qt alone would read "192.168.1" as 192.168.0.1 and "010.0.0.1" as octal.
        std::pair<QHostAddress, int> range;
        if (!remoteprefs::isAddressOrRange(e)) {
            range = {};
        } else if (e.contains(u'/')) {
            range = QHostAddress::parseSubnet(e);
        } else {
            QHostAddress a;
            if (a.setAddress(e))
                range = {a, a.protocol() == QAbstractSocket::IPv6Protocol ? 128 : 32};
        }
        if (range.first.isNull() || range.second < 0) {
            if (error)
                *error = QStringLiteral("\"%1\" is neither an IP address nor a CIDR range such as "
                                        "192.168.1.0/24.")
                             .arg(e);
            return false;
        }
        range.first = plainAddress(range.first);
        read.push_back(range);
    }
    ranges = std::move(read);
    return true;
}

bool ClientPolicy::allowed(const QHostAddress& sender) const {
    const QHostAddress a = plainAddress(sender);
    if (a.isLoopback()) return true;
    for (const auto& r : ranges)
        if (a.isInSubnet(r.first, r.second)) return true;
    return false;
}

bool RateLimiter::take(const QHostAddress& sender, std::int64_t nowMs) {
    // Once a second the windows that have ended are dropped, so a changing crowd of senders
    // does not grow the table.
    if (nowMs - lastSweepMs >= 1000) {
        windows.removeIf([nowMs](const auto& it) { return nowMs - it.value().startMs >= 1000; });
        lastSweepMs = nowMs;
    }
    Window& w = windows[plainAddress(sender)];
    if (w.count == 0 || nowMs - w.startMs >= 1000 || nowMs < w.startMs) {
        w.startMs = nowMs;
        w.count = 0;
    }
    if (w.count >= limit) return false;
    ++w.count;
    return true;
}

} // namespace osc
