// Remote control over OSC: the UDP socket and what it hands the OSC core.
#include "remote/oscserver.h"

#include "settings/remotesettingsstore.h"

#include "files/definitionfile.h"
#include "files/setupfile.h"
#include "remote/osccore.h"
#include "remote/udpfanout.h"
#include "unit/unitmodel.h"

#include <QHostAddress>
#include <QTimer>
#include <QUdpSocket>

#include <algorithm>

// The core gets two senders: one to a single peer through the socket, one to all subscribers
// through the fan-out; both do nothing while stopped, when socket and fanout are null.
OscServer::OscServer(UnitModel& model, QObject* parent)
    : QObject(parent), expiry(std::make_unique<QTimer>()) {
    core = std::make_unique<osc::Core>(
        model,
        [this](const osc::Peer& to, const std::vector<std::uint8_t>& packet) {
            if (socket)
                socket->writeDatagram(reinterpret_cast<const char*>(packet.data()),
                                      static_cast<qint64>(packet.size()), to.address, to.port);
        },
        [this](const std::vector<std::uint8_t>& packet) {
            if (fanout) fanout->send(packet.data(), packet.size());
        });
    core->onLog = [this](const QString& text) { emit logLine(text); };
    core->onCommand = [this](const QString& sender, const QString& address) {
        emit remoteCommand(sender, address);
    };
    // The fan-out is re-targeted before listeners hear of the change, so a push made in response
    // reaches the new set.
    core->onClientsChanged = [this] {
        refreshFanout();
        emit clientsChanged();
    };
    core->onDroppedChanged = [this] { emit droppedChanged(); };
    // Each timeout drops the subscriptions that have ended and re-arms for the next one.
    expiry->setSingleShot(true);
    connect(expiry.get(), &QTimer::timeout, this, [this] {
        core->expire();
        armExpiry();
    });
}

OscServer::~OscServer() {
    // No signal reaches a half-destroyed server.
    core->onLog = {};
    core->onCommand = {};
    core->onClientsChanged = {};
    core->onDroppedChanged = {};
}

// The receivers are rebuilt from the core's current subscriptions each time; while stopped there
// is no fan-out to update.
void OscServer::refreshFanout() {
    if (!fanout) return;
    std::vector<osc::UdpFanout::Receiver> to;
    for (const osc::Subscription& s : core->subscriptions())
        to.emplace_back(s.peer.address, s.peer.port);
    fanout->setReceivers(to);
}

bool OscServer::start(const RemoteSettings& s, QString* error) {
    // Stopping first means a start that fails leaves the server stopped rather than still on the
    // old socket.
    stop();
    QString why;
    // The allow list is checked before any socket is opened, so a bad entry binds nothing.
    if (!core->setAllowed(s.allow, &why)) {
        if (error) *error = why;
        return false;
    }
    QHostAddress address;
    const QString bind = s.bind.trimmed();
    // "localhost" in any case means loopback; text containing a slash, such as a range, is refused
    // even if the range check would accept it.
    if (bind.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        address = QHostAddress(QHostAddress::LocalHost);
    else if (bind.contains(QLatin1Char('/')) || !remoteprefs::isAddressOrRange(bind) ||
             !address.setAddress(bind)) {
        if (error)
            *error = QStringLiteral("\"%1\" is not an IP address to listen on (for example "
                                    "127.0.0.1, or 0.0.0.0 for every network).")
                         .arg(s.bind);
        return false;
    }
    // The socket is kept only once bind succeeds; on failure it is destroyed on return.
    auto sock = std::make_unique<QUdpSocket>();
    // Another program on the same port is an error, not a shared port.
    if (!sock->bind(address, s.port, QAbstractSocket::DontShareAddress)) {
        if (error)
            *error = QStringLiteral("Cannot listen on %1 port %2: %3.")
                         .arg(address.toString())
                         .arg(s.port)
                         .arg(sock->errorString());
        return false;
    }
    socket = std::move(sock);
    // The fan-out holds a reference to the socket, so it is made after it here and reset before it
    // in stop.
    fanout = std::make_unique<osc::UdpFanout>(*socket);
    // Control is switched on only after a successful bind; stop switches it off again.
    core->setControl(s.allowControl);
    connect(socket.get(), &QUdpSocket::readyRead, this, &OscServer::readPending);
    emit logLine(QStringLiteral("listening for OSC on %1 port %2%3")
                     .arg(address.toString())
                     .arg(port())
                     .arg(s.allowControl ? QStringLiteral(", control on")
                                         : QStringLiteral(", queries and subscriptions only")));
    return true;
}

void OscServer::stop() {
    expiry->stop();
    core->clearSubscriptions();
    core->setControl(false);
    fanout.reset();
    socket.reset();
}

bool OscServer::running() const {
    return socket != nullptr;
}

std::uint16_t OscServer::port() const {
    return socket ? socket->localPort() : 0;
}

// Expiry times are on the monotonic clock and are shown on the wall clock by adding the time left:
// an end 5 000 000 000 ns away shows as now plus 5000 ms.
std::vector<OscServer::Subscriber> OscServer::subscribers() const {
    const qint64 wallNow = QDateTime::currentMSecsSinceEpoch();
    const std::int64_t monoNow = UnitModel::monotonicNs();
    std::vector<Subscriber> out;
    for (const osc::Subscription& s : core->subscriptions()) {
        out.push_back({osc::plainAddress(s.peer.address).toString(), s.peer.port,
                       wallNow + (s.expiresNs - monoNow) / 1'000'000});
    }
    return out;
}

OscServer::Dropped OscServer::dropped() const {
    const osc::Dropped& d = core->dropped();
    return {d.notAllowed, d.rateLimited, d.oversized, d.malformed, d.refused};
}

void OscServer::setDefinitions(const DefinitionFile* defs) {
    core->setCaptions(defs ? SetupCaptions(*defs) : SetupCaptions());
}

void OscServer::pushWatchEvent(const QString& kind, const QString& timecode,
                               const QString& details) {
    core->pushWatchEvent(kind, timecode, details);
}

void OscServer::readPending() {
    // One byte more than the largest datagram taken: a datagram that fills it is over the limit.
    std::uint8_t buffer[osc::maxPacketSize + 1];
    // A flood is read a batch at a time, so the rest of the program keeps its turn; the socket
    // tells again while datagrams wait.
    for (int batch = 0; batch < 256 && socket && socket->hasPendingDatagrams(); ++batch) {
        osc::Peer from;
        const qint64 n = socket->readDatagram(reinterpret_cast<char*>(buffer), sizeof buffer,
                                              &from.address, &from.port);
        // A read error ends the batch; datagrams still waiting are read at the next readyRead.
        if (n < 0) break;
        core->receive(buffer, static_cast<std::size_t>(n), from);
    }
    // Run after each batch so subscriptions that ended during a flood are dropped before the timer
    // is re-armed.
    core->expire();
    armExpiry();
}

// The extra millisecond lets the timer fire after the deadline rather than just before it: 2 500
// 000 ns away gives 3 ms, and a deadline already past by 1 ms or more gives 0.
void OscServer::armExpiry() {
    const auto next = core->nextExpiryNs();
    if (!next) {
        expiry->stop();
        return;
    }
    const std::int64_t ms =
        std::max<std::int64_t>(0, (*next - UnitModel::monotonicNs()) / 1'000'000 + 1);
    // Capped at an hour to fit the timer's int; when that fires early, expire finds nothing due
    // and the timer is simply re-armed.
    expiry->start(static_cast<int>(std::min<std::int64_t>(ms, 3'600'000)));
}
