// One datagram to many receivers from one UDP socket, as the remote control pushes each change
// to its subscribers: on Linux in one system call for all of them (sendmmsg on the socket's
// descriptor), elsewhere one QUdpSocket write each. Either way each receiver gets the same bytes,
// and the receivers are written in the order they were given.
#pragma once

#include <QHostAddress>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#ifdef __linux__
#include <netinet/in.h>
#include <sys/socket.h>
#endif

class QUdpSocket;

namespace osc {

// Lives on the socket's thread; the socket outlives it.
class UdpFanout {
public:
    explicit UdpFanout(QUdpSocket& socket);
    // The prepared headers point into the object.
    UdpFanout(const UdpFanout&) = delete;
    UdpFanout& operator=(const UdpFanout&) = delete;

    using Receiver = std::pair<QHostAddress, quint16>;
    // The receivers every datagram goes to from now on, in this order; their socket addresses
    // are worked out here, once, not at each send.
    void setReceivers(const std::vector<Receiver>& to);
    std::size_t receivers() const { return peers.size(); }
    // Sends the datagram to each receiver. A receiver the system refuses is skipped, as a failed
    // QUdpSocket write is, and the rest still get it.
    void send(const std::uint8_t* data, std::size_t size);
    // True when send() writes to all in one call (Linux, every receiver an address the socket
    // can reach directly); false when it writes one datagram at a time.
    bool batched() const;

private:
    QUdpSocket& socket;
    std::vector<Receiver> peers;
#ifdef __linux__
    union Address {
        sockaddr_in v4;
        sockaddr_in6 v6;
    };
    std::vector<Address> addresses;
    // One header a receiver, prepared with its address; the datagram's bytes are the one part
    // they all point at, set at each send, so a send allocates nothing.
    std::vector<mmsghdr> headers;
    iovec part{};
    bool native = false;
#endif
};

} // namespace osc
