// Remote control over OSC: the UDP socket and what it hands the OSC core.
#include "remote/oscserver.h"

#include "files/definitionfile.h"
#include "unit/unitmodel.h"

#include <QHostAddress>
#include <QUdpSocket>

namespace osc {
class Core {};
} // namespace osc

OscServer::OscServer(UnitModel& model, QObject* parent) : QObject(parent), model(model) {}

OscServer::~OscServer() = default;

bool OscServer::start(const RemoteSettings& s, QString* error) {
    stop();
    QHostAddress address;
    if (!address.setAddress(s.bind)) {
        if (error) *error = QStringLiteral("\"%1\" is not an IP address.").arg(s.bind);
        return false;
    }
    auto sock = std::make_unique<QUdpSocket>();
    if (!sock->bind(address, s.port, QAbstractSocket::DontShareAddress)) {
        if (error) *error = sock->errorString();
        return false;
    }
    socket = std::move(sock);
    connect(socket.get(), &QUdpSocket::readyRead, this, &OscServer::readPending);
    return true;
}

void OscServer::stop() {
    socket.reset();
}

bool OscServer::running() const {
    return socket != nullptr;
}

std::uint16_t OscServer::port() const {
    return socket ? socket->localPort() : 0;
}

std::vector<OscServer::Subscriber> OscServer::subscribers() const {
    return {};
}

OscServer::Dropped OscServer::dropped() const {
    return {};
}

void OscServer::setDefinitions(const DefinitionFile*) {}

void OscServer::pushWatchEvent(const QString&, const QString&, const QString&) {}

void OscServer::readPending() {
    while (socket && socket->hasPendingDatagrams()) {
        char buffer[1];
        socket->readDatagram(buffer, sizeof buffer);
    }
}
