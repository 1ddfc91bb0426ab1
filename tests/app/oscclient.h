// A test's OSC client on loopback: liblo builds and reads the messages, a UDP socket bound to
// 127.0.0.1 sends them and receives the answers (bundles are opened into their messages).
#pragma once

#include <QHostAddress>
#include <QStringList>
#include <QTest>
#include <QUdpSocket>

#include <lo/lo.h>

#include <cstring>
#include <functional>
#include <optional>
#include <vector>

class OscClient {
public:
    struct Received {
        QString path;
        QStringList args; // each argument as text
    };

    OscClient() { sock.bind(QHostAddress(QHostAddress::LocalHost), 0); }
    quint16 port() const { return sock.localPort(); }

    // Sends path with the arguments added by fill (nothing when none) to 127.0.0.1:to.
    void send(quint16 to, const char* path, const std::function<void(lo_message)>& fill = {}) {
        lo_message m = lo_message_new();
        if (fill) fill(m);
        size_t size = 0;
        void* data = lo_message_serialise(m, path, nullptr, &size);
        sock.writeDatagram(static_cast<const char*>(data), static_cast<qint64>(size),
                           QHostAddress(QHostAddress::LocalHost), to);
        std::free(data);
        lo_message_free(m);
    }
    void sendRaw(quint16 to, const QByteArray& bytes) {
        sock.writeDatagram(bytes, QHostAddress(QHostAddress::LocalHost), to);
    }

    // Waits (at most ms) until a message with path has arrived; returns the first one not
    // taken before, or nothing.
    std::optional<Received> waitFor(const QString& path, int ms = 2000) {
        std::optional<Received> found;
        QTest::qWaitFor(
            [&] {
                readAll();
                for (std::size_t i = 0; i < got.size(); ++i)
                    if (!taken[i] && got[i].path == path) {
                        taken[i] = true;
                        found = got[i];
                        return true;
                    }
                return false;
            },
            ms);
        return found;
    }
    const std::vector<Received>& all() {
        readAll();
        return got;
    }

private:
    void readAll() {
        while (sock.hasPendingDatagrams()) {
            QByteArray d(static_cast<int>(sock.pendingDatagramSize()), '\0');
            sock.readDatagram(d.data(), d.size());
            take(d);
        }
        taken.resize(got.size(), false);
    }
    void take(const QByteArray& d) {
        if (d.startsWith(QByteArray("#bundle", 8))) {
            // "#bundle", a time tag, then elements each led by its size (big-endian).
            int at = 16;
            while (at + 4 <= d.size()) {
                const auto* p = reinterpret_cast<const unsigned char*>(d.constData() + at);
                const int n = int(p[0]) << 24 | int(p[1]) << 16 | int(p[2]) << 8 | int(p[3]);
                if (n <= 0 || at + 4 + n > d.size()) return;
                take(d.mid(at + 4, n));
                at += 4 + n;
            }
            return;
        }
        int result = 0;
        lo_message m = lo_message_deserialise(const_cast<char*>(d.constData()),
                                              static_cast<size_t>(d.size()), &result);
        if (!m) return;
        Received r;
        r.path = QString::fromUtf8(d.constData());
        const char* types = lo_message_get_types(m);
        lo_arg** argv = lo_message_get_argv(m);
        for (int i = 0; types && types[i]; ++i) {
            if (types[i] == 's')
                r.args << QString::fromUtf8(&argv[i]->s);
            else if (types[i] == 'i')
                r.args << QString::number(argv[i]->i);
            else
                r.args << QStringLiteral("?%1").arg(QLatin1Char(types[i]));
        }
        lo_message_free(m);
        got.push_back(r);
    }

    QUdpSocket sock;
    std::vector<Received> got;
    std::vector<bool> taken;
};
