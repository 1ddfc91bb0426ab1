// Remote control's settings in rx-9.ini, and the check of a whole set of them before it is used.
#include "settings/remotesettingsstore.h"

#include "settings/config.h"

#include <QHostAddress>
#include <QRegularExpression>

namespace remoteprefs {

namespace {

// An address as written here: IPv4 only as four decimal numbers (Qt also reads "192.168.1" as
// 192.168.0.1 and "010.0.0.1" as octal, neither what a user typing them means), IPv6 as Qt
// reads it, without an interface scope ("fe80::1%eth0" names this host's interface).
bool isAddress(const QString& text) {
    static const QRegularExpression dottedQuad(
        QStringLiteral("^((25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])\\.){3}"
                       "(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])$"));
    if (!text.contains(QLatin1Char(':'))) return dottedQuad.match(text).hasMatch();
    QHostAddress a;
    return !text.contains(QLatin1Char('%')) && a.setAddress(text);
}

} // namespace

bool isAddressOrRange(const QString& text) {
    if (!isAddress(text.section(QLatin1Char('/'), 0, 0))) return false;
    if (text.contains(QLatin1Char('/'))) {
        // Qt takes "10.0.0.1/255.0.0.0" as a range too; ranges here are written with a length.
        const QString length = text.section(QLatin1Char('/'), 1);
        bool ok = false;
        length.toInt(&ok);
        if (!ok) return false;
        const auto range = QHostAddress::parseSubnet(text);
        return !range.first.isNull() && range.second >= 0;
    }
    return true;
}

QStringList splitList(const QString& text) {
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    return text.split(separators, Qt::SkipEmptyParts);
}

RemoteSettings load(config& prefs) {
    RemoteSettings s;
    s.enabled = prefs.getstring(onKey).trimmed() == QLatin1String("1");
    bool ok = false;
    const int port = prefs.getstring(portKey).trimmed().toInt(&ok);
    if (ok && port >= 1 && port <= 65535) s.port = static_cast<std::uint16_t>(port);
    const QString bind = prefs.getstring(bindKey).trimmed();
    if (isAddress(bind)) s.bind = bind;
    for (const QString& entry : splitList(prefs.getstring(allowKey)))
        if (isAddressOrRange(entry)) s.allow << entry;
    s.allowControl = prefs.getstring(controlKey).trimmed() == QLatin1String("1");
    return s;
}

void save(config& prefs, const RemoteSettings& s) {
    prefs.putconfig(onKey, s.enabled ? 1 : 0);
    prefs.putconfig(portKey, int{s.port});
    prefs.putconfig(bindKey, s.bind);
    prefs.putconfig(allowKey, s.allow.join(QLatin1Char(',')));
    prefs.putconfig(controlKey, s.allowControl ? 1 : 0);
}

std::optional<QString> problem(const RemoteSettings& s) {
    if (s.port == 0) return QStringLiteral("The port must be between 1 and 65535.");
    if (s.bind.trimmed().isEmpty())
        return QStringLiteral("Give the address to listen on, such as 127.0.0.1.");
    if (!isAddress(s.bind.trimmed()))
        return QStringLiteral("The address to listen on, \"%1\", is not an IP address of this "
                              "computer such as 127.0.0.1 or 0.0.0.0.")
            .arg(s.bind);
    for (const QString& entry : s.allow)
        if (!isAddressOrRange(entry.trimmed()))
            return QStringLiteral("The allowed client \"%1\" is neither an address (192.168.1.20) "
                                  "nor a range (192.168.1.0/24).")
                .arg(entry);
    return std::nullopt;
}

} // namespace remoteprefs
