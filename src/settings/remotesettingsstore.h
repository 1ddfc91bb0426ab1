// Remote control's settings in rx-9.ini, and the check of a whole set of them before it is used.
#pragma once

#include "remote/remotesettings.h"

#include <QString>

#include <optional>

class config;

namespace remoteprefs {

// The keys in rx-9.ini.
inline const QString onKey = QStringLiteral("remote_on");
inline const QString portKey = QStringLiteral("remote_port");
inline const QString bindKey = QStringLiteral("remote_bind");
inline const QString allowKey = QStringLiteral("remote_allow");
inline const QString controlKey = QStringLiteral("remote_control");

// What rx-9.ini holds, each value checked on its own: a missing or bad port is the default
// port, a bad bind address is loopback, an allowed-clients entry that is no address or range
// is left out, and the two switches are on only for "1".
RemoteSettings load(config& prefs);
// Stores every value (the allowed clients comma-separated).
void save(config& prefs, const RemoteSettings& s);

// The problem with a whole set of settings, in words for the user; nothing when it can be used.
std::optional<QString> problem(const RemoteSettings& s);

// Whether text is an address (IPv4 or IPv6) or a range of them ("192.168.1.0/24").
bool isAddressOrRange(const QString& text);
// The entries of a comma- (or blank-) separated list, trimmed, without empty ones.
QStringList splitList(const QString& text);

} // namespace remoteprefs
