// One datagram to many receivers, as the server pushes each change: every receiver gets every
// datagram, byte for byte and in order, over IPv4 and IPv6 loopback; a receiver the system
// refuses costs the others nothing; a new list of receivers takes effect at once.
#include "remote/udpfanout.h"

#include <QElapsedTimer>
#include <QThread>
#include <QUdpSocket>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Datagram = std::vector<std::uint8_t>;

struct Receiver {
    explicit Receiver(const QHostAddress& at) {
        bound = socket.bind(at, 0);
        socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, QVariant(1 << 20));
    }
    void read() {
        while (socket.hasPendingDatagrams()) {
            Datagram d(static_cast<std::size_t>(socket.pendingDatagramSize()));
            const qint64 n = socket.readDatagram(reinterpret_cast<char*>(d.data()),
                                                 static_cast<qint64>(d.size()));
            if (n >= 0) got.push_back(Datagram(d.begin(), d.begin() + n));
        }
    }
    QUdpSocket socket;
    bool bound = false;
    std::vector<Datagram> got;
};

// Distinct datagrams of several lengths, each telling its number.
std::vector<Datagram> datagrams(int count) {
    std::vector<Datagram> out;
    for (int k = 0; k < count; ++k) {
        Datagram d(4 + static_cast<std::size_t>(k % 5) * 4, static_cast<std::uint8_t>(k));
        d[0] = '/';
        out.push_back(d);
    }
    return out;
}

// Reads what comes until receiver i has want[i] datagrams, or a second has passed.
void readAll(std::vector<std::unique_ptr<Receiver>>& rs, const std::vector<std::size_t>& want) {
    QElapsedTimer t;
    t.start();
    for (;;) {
        bool all = true;
        for (std::size_t i = 0; i < rs.size(); ++i) {
            rs[i]->read();
            all = all && rs[i]->got.size() >= want[i];
        }
        if (all || t.elapsed() > 1000) return;
        QThread::usleep(500);
    }
}

class UdpFanoutTest : public ::testing::TestWithParam<const char*> {};

TEST_P(UdpFanoutTest, EveryReceiverGetsEveryDatagramInOrder) {
    const QHostAddress loopback(QString::fromLatin1(GetParam()));
    QUdpSocket sender;
    if (!sender.bind(loopback, 0)) GTEST_SKIP() << "no " << GetParam() << " on this machine";
    std::vector<std::unique_ptr<Receiver>> receivers;
    std::vector<osc::UdpFanout::Receiver> to;
    for (int i = 0; i < 16; ++i) {
        receivers.push_back(std::make_unique<Receiver>(loopback));
        ASSERT_TRUE(receivers.back()->bound);
        to.emplace_back(loopback, receivers.back()->socket.localPort());
    }
    // One the system refuses, among the others: port 0 is no receiver.
    to.insert(to.begin() + 5, {loopback, quint16{0}});
    osc::UdpFanout fanout(sender);
    fanout.setReceivers(to);
    EXPECT_EQ(fanout.receivers(), 17u);
#ifdef __linux__
    EXPECT_TRUE(fanout.batched());
#endif
    const auto sent = datagrams(40);
    for (const Datagram& d : sent)
        fanout.send(d.data(), d.size());
    std::vector<std::size_t> want(receivers.size(), sent.size());
    readAll(receivers, want);
    for (std::size_t i = 0; i < receivers.size(); ++i)
        EXPECT_EQ(receivers[i]->got, sent) << "receiver " << i;

    // The first leaves and a newcomer comes: from now on the list given, and only it.
    auto newcomer = std::make_unique<Receiver>(loopback);
    to.erase(to.begin());
    to.emplace_back(loopback, newcomer->socket.localPort());
    fanout.setReceivers(to);
    receivers.push_back(std::move(newcomer));
    const auto more = datagrams(3);
    for (const Datagram& d : more)
        fanout.send(d.data(), d.size());
    want.assign(receivers.size(), sent.size() + more.size());
    want.front() = sent.size();
    want.back() = more.size();
    readAll(receivers, want);
    EXPECT_EQ(receivers.front()->got, sent) << "the one that left";
    for (std::size_t i = 1; i + 1 < receivers.size(); ++i) {
        auto expected = sent;
        expected.insert(expected.end(), more.begin(), more.end());
        EXPECT_EQ(receivers[i]->got, expected) << "receiver " << i;
    }
    EXPECT_EQ(receivers.back()->got, more) << "the newcomer";
}

INSTANTIATE_TEST_SUITE_P(Loopback, UdpFanoutTest, ::testing::Values("127.0.0.1", "::1"),
                         [](const auto& p) {
                             return std::string(p.param[0] == ':' ? "IPv6" : "IPv4");
                         });

} // namespace
