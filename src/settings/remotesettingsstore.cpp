// Remote control's settings in rx-9.ini, and the check of a whole set of them before it is used.
#include "settings/remotesettingsstore.h"

#include "settings/config.h"

#include <QHostAddress>
#include <QRegularExpression>

namespace remoteprefs {

bool isAddressOrRange(const QString& text) {
    if (text.contains(QLatin1Char('/'))) {
        // Qt takes "10.0.0.1/255.0.0.0" as a range too; ranges here are written with a length.
        const QString length = text.section(QLatin1Char('/'), 1);
        bool ok = false;
        length.toInt(&ok);
        if (!ok) return false;
        const auto range = QHostAddress::parseSubnet(text);
        return !range.first.isNull() && range.second >= 0;
    }
    QHostAddress a;
    // A scope ("fe80::1%eth0") names an interface of this host, not a client.
    return !text.contains(QLatin1Char('%')) && a.setAddress(text);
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
    QHostAddress a;
    if (!bind.contains(QLatin1Char('/')) && !bind.contains(QLatin1Char('%')) && a.setAddress(bind))
        s.bind = bind;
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
    QHostAddress a;
    if (s.bind.trimmed().isEmpty())
        return QStringLiteral("Give the address to listen on, such as 127.0.0.1.");
    if (s.bind.contains(QLatin1Char('/')) || s.bind.contains(QLatin1Char('%')) ||
        !a.setAddress(s.bind.trimmed()))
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
