// An OSC client for the tests: a UDP socket on loopback, messages and bundles written with liblo
// and the answers read with it. Everything it receives is kept as "address|arg|arg" lines.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QString>
#include <QThread>
#include <QUdpSocket>

#include <lo/lo.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace osctest {

using Arg = std::variant<std::int32_t, std::string, float>;

// The wire form of one message.
inline std::vector<std::uint8_t> message(const std::string& address, const std::vector<Arg>& args) {
    lo_message m = lo_message_new();
    for (const Arg& a : args) {
        if (const auto* i = std::get_if<std::int32_t>(&a))
            lo_message_add_int32(m, *i);
        else if (const auto* f = std::get_if<float>(&a))
            lo_message_add_float(m, *f);
        else
            lo_message_add_string(m, std::get<std::string>(a).c_str());
    }
    std::size_t size = lo_message_length(m, address.c_str());
    std::vector<std::uint8_t> out(size);
    lo_message_serialise(m, address.c_str(), out.data(), &size);
    lo_message_free(m);
    return out;
}

struct Msg {
    std::string address;
    std::vector<Arg> args;
};

// A bundle of messages, to be handled at once.
inline std::vector<std::uint8_t> bundle(const std::vector<Msg>& messages) {
    lo_bundle b = lo_bundle_new(LO_TT_IMMEDIATE);
    std::vector<lo_message> parts;
    for (const Msg& msg : messages) {
        lo_message m = lo_message_new();
        for (const Arg& a : msg.args) {
            if (const auto* i = std::get_if<std::int32_t>(&a))
                lo_message_add_int32(m, *i);
            else
                lo_message_add_string(m, std::get<std::string>(a).c_str());
        }
        lo_bundle_add_message(b, msg.address.c_str(), m);
        parts.push_back(m);
    }
    std::size_t size = lo_bundle_length(b);
    std::vector<std::uint8_t> out(size);
    lo_bundle_serialise(b, out.data(), &size);
    lo_bundle_free(b);
    for (lo_message m : parts)
        lo_message_free(m);
    return out;
}

// The received message as "address|arg|arg", or "malformed".
inline std::string describe(const QByteArray& d) {
    std::vector<char> copy(d.begin(), d.end());
    int result = 0;
    lo_message m = lo_message_deserialise(copy.data(), copy.size(), &result);
    if (!m) return "malformed";
    std::string line(d.constData());
    const char* types = lo_message_get_types(m);
    lo_arg** argv = lo_message_get_argv(m);
    for (int k = 0; k < lo_message_get_argc(m); ++k) {
        line += '|';
        // The arguments lie at four-byte steps: read as bytes, not through lo_arg.
        const auto* raw = reinterpret_cast<const char*>(argv[k]);
        if (types[k] == LO_INT32) {
            std::int32_t i = 0;
            std::memcpy(&i, raw, sizeof i);
            line += std::to_string(i);
        } else if (types[k] == LO_STRING)
            line += raw;
        else
            line += std::string("?") + types[k];
    }
    lo_message_free(m);
    return line;
}

class Client {
public:
    explicit Client(quint16 serverPort) : serverPort(serverPort) {
        socket.bind(QHostAddress(QHostAddress::LocalHost), 0);
    }
    quint16 port() const { return socket.localPort(); }

    void sendRaw(const std::vector<std::uint8_t>& bytes) {
        socket.writeDatagram(reinterpret_cast<const char*>(bytes.data()),
                             static_cast<qint64>(bytes.size()), QHostAddress(QHostAddress::LocalHost),
                             serverPort);
    }
    void send(const std::string& address, const std::vector<Arg>& args = {}) {
        sendRaw(message(address, args));
    }

    // Runs the event loop (the server lives on this thread) and reads what came, until done()
    // holds or ms have passed; done() then.
    bool pumpUntil(const std::function<bool()>& done, int ms = 2000) {
        QElapsedTimer t;
        t.start();
        for (;;) {
            QCoreApplication::processEvents();
            read();
            if (done && done()) return true;
            if (t.elapsed() >= ms) return done && done();
            QThread::usleep(500);
        }
    }
    // Everything that comes in ms.
    void pump(int ms) { pumpUntil({}, ms); }
    // Waits for count more messages than were received before; the new ones.
    std::vector<std::string> next(std::size_t count, int ms = 2000) {
        const std::size_t from = received.size();
        pumpUntil([&] { return received.size() >= from + count; }, ms);
        return {received.begin() + static_cast<std::ptrdiff_t>(from), received.end()};
    }

    std::vector<std::string> received;

private:
    void read() {
        while (socket.hasPendingDatagrams()) {
            QByteArray d(static_cast<qsizetype>(socket.pendingDatagramSize()), 0);
            const qint64 n = socket.readDatagram(d.data(), d.size());
            if (n >= 0) received.push_back(describe(d.left(n)));
        }
    }

    QUdpSocket socket;
    quint16 serverPort;
};

} // namespace osctest
