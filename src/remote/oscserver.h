// Remote control over OSC: a UDP server on the GUI thread that answers queries about the unit,
// pushes its changes to subscribers and, when the user allows it, passes control commands to
// the unit model. The socket is bound to the address the user names; OSC messages are read and
// written with liblo; what arrives is handed to the OSC core, which decides.
#pragma once

#include "remote/remotesettings.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class DefinitionFile;
class UnitModel;
class QTimer;
class QUdpSocket;

namespace osc {
class Core;
class UdpFanout;
} // namespace osc

// Lives on the GUI thread, where the unit model is; the model outlives it.
class OscServer : public QObject {
    Q_OBJECT
public:
    explicit OscServer(UnitModel& model, QObject* parent = nullptr);
    ~OscServer() override;

    // Binds UDP s.bind:s.port (port 0: any free port) and starts serving; false with a sentence
    // in *error when the address is not one, the port is taken or an allowed client is no
    // address or range. A running server is stopped first. s.enabled is not looked at: the
    // caller starts the server when the user turned it on.
    bool start(const RemoteSettings& s, QString* error);
    // Closes the socket and forgets the subscribers; the dropped counts stay.
    void stop();
    bool running() const;
    // The bound port (useful with port 0 in tests); 0 when not running.
    std::uint16_t port() const;

    struct Subscriber {
        QString address;
        int port;
        qint64 expiresMs; // wall-clock ms since the epoch
    };
    std::vector<Subscriber> subscribers() const;

    struct Dropped {
        quint64 notAllowed = 0, rateLimited = 0, oversized = 0, malformed = 0, refused = 0;
    };
    Dropped dropped() const;

    // Config captions for /rx9/config/item come from the definition file the program loaded.
    // The captions are copied; nullptr forgets them.
    void setDefinitions(const DefinitionFile* defs);

    // Pushed to subscribers as /rx9/watch/event s s s.
    void pushWatchEvent(const QString& kind, const QString& timecode, const QString& details);

signals:
    void clientsChanged(); // subscribers came or went
    void droppedChanged();
    void remoteCommand(const QString& sender, const QString& address); // a control command was sent
    void logLine(const QString& text); // clients and refusals, for rx9ctl serve's stderr

private:
    void readPending();
    // The timer fires when the next subscription ends.
    void armExpiry();
    // The fan-out writes to the subscribers as they are now.
    void refreshFanout();

    std::unique_ptr<osc::Core> core;
    std::unique_ptr<QUdpSocket> socket;
    // Every change to all subscribers at once, from the socket; gone before the socket.
    std::unique_ptr<osc::UdpFanout> fanout;
    std::unique_ptr<QTimer> expiry;
};
