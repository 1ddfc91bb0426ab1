// One datagram to many receivers from one UDP socket.
#include "remote/udpfanout.h"

#include <QUdpSocket>

#ifdef __linux__
#include <cerrno>
#include <cstring>
#endif

namespace osc {

UdpFanout::UdpFanout(QUdpSocket& socket) : socket(socket) {}

void UdpFanout::setReceivers(const std::vector<Receiver>& to) {
    peers = to;
#ifdef __linux__
    native = false;
    addresses.assign(to.size(), Address{});
    headers.assign(to.size(), mmsghdr{});
    const qintptr fd = socket.socketDescriptor();
    sockaddr_storage own{};
    socklen_t ownLength = sizeof own;
    if (fd < 0 ||
        ::getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&own), &ownLength) != 0)
        return;
    for (std::size_t i = 0; i < to.size(); ++i) {
        const auto& [address, port] = to[i];
        const auto protocol = address.protocol();
        socklen_t length = 0;
        // The socket address QUdpSocket would write to: through an IPv6 socket an IPv6 one (an
        // IPv4 receiver mapped into it), through an IPv4 socket an IPv4 one. A scoped IPv6
        // address names an interface that Qt looks up: such a receiver, or one of a family
        // the socket cannot reach, leaves every write to Qt.
        if (own.ss_family == AF_INET6 &&
            (protocol == QAbstractSocket::IPv6Protocol ||
             protocol == QAbstractSocket::IPv4Protocol) &&
            address.scopeId().isEmpty()) {
            sockaddr_in6& a = addresses[i].v6;
            a.sin6_family = AF_INET6;
            a.sin6_port = htons(port);
            const Q_IPV6ADDR bytes = address.toIPv6Address();
            std::memcpy(&a.sin6_addr, &bytes, sizeof a.sin6_addr);
            length = sizeof a;
        } else if (own.ss_family == AF_INET && protocol == QAbstractSocket::IPv4Protocol) {
            sockaddr_in& a = addresses[i].v4;
            a.sin_family = AF_INET;
            a.sin_port = htons(port);
            a.sin_addr.s_addr = htonl(address.toIPv4Address());
            length = sizeof a;
        } else {
            return;
        }
        msghdr& h = headers[i].msg_hdr;
        h.msg_name = &addresses[i];
        h.msg_namelen = length;
        h.msg_iov = &part;
        h.msg_iovlen = 1;
    }
    native = true;
#endif
}

bool UdpFanout::batched() const {
#ifdef __linux__
    return native;
#else
    return false;
#endif
}

void UdpFanout::send(const std::uint8_t* data, std::size_t size) {
#ifdef __linux__
    if (native) {
        // Every receiver's header points at this one part: the same bytes to each.
        part.iov_base = const_cast<std::uint8_t*>(data);
        part.iov_len = size;
        const int fd = static_cast<int>(socket.socketDescriptor());
        std::size_t at = 0;
        while (at < headers.size()) {
            const int sent = ::sendmmsg(fd, headers.data() + at,
                                        static_cast<unsigned>(headers.size() - at), MSG_NOSIGNAL);
            if (sent > 0)
                at += static_cast<std::size_t>(sent);
            else if (sent < 0 && errno == EINTR)
                continue;
            else
                ++at; // the system refused this receiver: the rest still get the datagram
        }
        return;
    }
#endif
    for (const auto& [address, port] : peers)
        socket.writeDatagram(reinterpret_cast<const char*>(data), static_cast<qint64>(size),
                             address, port);
}

} // namespace osc
