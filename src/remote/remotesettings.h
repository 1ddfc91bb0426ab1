// What the user set for remote control over OSC: off until turned on, loopback by default,
// queries and subscriptions only unless control is switched on.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

struct RemoteSettings {
    static constexpr std::uint16_t defaultPort = 9009;

    bool enabled = false;
    std::uint16_t port = defaultPort;
    // The address the server binds to; loopback unless the user names another.
    QString bind = QStringLiteral("127.0.0.1");
    // Further clients allowed besides loopback: addresses or CIDR ranges ("192.168.1.0/24").
    QStringList allow;
    // Commands that change the unit (locate, keys, outputs, configuration, clock).
    bool allowControl = false;
};
