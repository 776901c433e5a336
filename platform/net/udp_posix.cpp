// The system's datagram sockets over POSIX, and the interface list from
// getifaddrs.
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/net/posix_socket.h"
#include "platform/net/udp_socket.h"

namespace Plat::Udp {

// Copying bytes, not shifting, puts a first in memory on any machine: Ipv4(127, 0, 0, 1) is
// 0x0100007F as a number on a little-endian one.
u32 Ipv4(u8 a, u8 b, u8 c, u8 d) {
    const u8 bytes[4] = {a, b, c, d};
    u32 ip;
    std::memcpy(&ip, bytes, 4);
    return ip;
}

// The mask keeps the index in 0..3, so 4 reads byte 0 again.
u8 Ipv4Byte(u32 ip, int index) {
    u8 bytes[4];
    std::memcpy(bytes, &ip, 4);
    return bytes[index & 3];
}

namespace udp_posix {

// Only the port is swapped: Endpoint holds the address in network order already.
sockaddr_in ToSockaddr(Endpoint endpoint) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = endpoint.ip;
    address.sin_port = htons(endpoint.port);
    return address;
}

// Gives 0 for a missing or non-IPv4 address, which lets Interfaces pass a netmask that may be
// null. The copy avoids reading the bytes through a pointer of another type.
u32 SockaddrIp(const sockaddr* address) {
    if (!address || address->sa_family != AF_INET) return 0;
    sockaddr_in in;
    std::memcpy(&in, address, sizeof in);
    return in.sin_addr.s_addr;
}

class PosixTransport final : public Transport {
public:
    // Each step that fails after the socket exists closes it before returning, so a failed Open
    // leaves no descriptor behind. With port 0 the system picks the port at bind, and LocalPort
    // reads it back.
    Socket Open(u16 port, bool broadcast, const char** error) override {
        const char* dummy = nullptr;
        if (!error) error = &dummy;
        const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            *error = "socket failed";
            return kNoSocket;
        }
        const int on = 1;
        if (broadcast && setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) {
            *error = "broadcast option refused";
            close(fd);
            return kNoSocket;
        }
        // No SO_REUSEADDR: two programs sharing a datagram port would each get
        // some of the other's datagrams.
        const sockaddr_in address = ToSockaddr(Endpoint{htonl(INADDR_ANY), port});
        if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            *error = errno == EADDRINUSE ? "port in use" : "bind failed";
            close(fd);
            return kNoSocket;
        }
        if (!PosixSocket::SetNonBlocking(fd)) {
            *error = "non-blocking mode failed";
            close(fd);
            return kNoSocket;
        }
        return fd;
    }

    void Close(Socket socket) override {
        if (socket >= 0) close(socket);
    }

    u16 LocalPort(Socket socket) override {
        sockaddr_in address{};
        socklen_t length = sizeof address;
        if (getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
        return ntohs(address.sin_port);
    }

    long SendTo(Socket socket, const void* data, size_t size, Endpoint to) override {
        const sockaddr_in address = ToSockaddr(to);
        for (;;) {
            const ssize_t n = sendto(socket, data, size, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&address),
                                     sizeof address);
            if (n >= 0) return long(n);
            if (errno == EINTR) continue;
            return PosixSocket::IsWouldBlock(errno) ? kWouldBlock : kFailed;
        }
    }

    // A result of 0 is an empty datagram, not an end of stream. One of 1500 bytes read into a
    // buffer of 1200 gives n = 1500 and so kTruncated, with *from left untouched; the system has
    // already removed it, so the next call reads the next one.
    long ReceiveFrom(Socket socket, void* buffer, size_t capacity, Endpoint* from) override {
        for (;;) {
            sockaddr_in address{};
            socklen_t length = sizeof address;
            // MSG_TRUNC: the datagram's real size, so that a cut one is known.
            const ssize_t n =
                recvfrom(socket, buffer, capacity, MSG_TRUNC, reinterpret_cast<sockaddr*>(&address), &length);
            if (n >= 0) {
                if (size_t(n) > capacity) return kTruncated;
                if (from) *from = Endpoint{address.sin_addr.s_addr, ntohs(address.sin_port)};
                return long(n);
            }
            if (errno == EINTR) continue;
            return PosixSocket::IsWouldBlock(errno) ? kWouldBlock : kFailed;
        }
    }

    int Interfaces(Interface* out, int max) override {
        ifaddrs* list = nullptr;
        if (getifaddrs(&list) != 0) return -1;
        int count = 0;
        for (const ifaddrs* entry = list; entry && count < max; entry = entry->ifa_next) {
            // The list has one entry per address, so a card with two IPv4 addresses fills two
            // records; entries with no address or another family use up none of max.
            if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET) continue;
            Interface& record = out[count++];
            const unsigned flags = entry->ifa_flags;
            record.flags = ((flags & IFF_UP) ? kInterfaceUp : 0) | ((flags & IFF_BROADCAST) ? kInterfaceBroadcast : 0) |
                           ((flags & IFF_LOOPBACK) ? kInterfaceLoopback : 0) |
                           ((flags & IFF_POINTOPOINT) ? kInterfacePointToPoint : 0) |
                           ((flags & IFF_MULTICAST) ? kInterfaceMulticast : 0);
            record.address = SockaddrIp(entry->ifa_addr);
            record.netmask = SockaddrIp(entry->ifa_netmask);
            // The broadcast field shares its storage with the point-to-point peer address, so it
            // is read only when the flag says which it holds.
            record.broadcast = (flags & IFF_BROADCAST) ? SockaddrIp(entry->ifa_broadaddr) : 0;
        }
        freeifaddrs(list);
        return count;
    }
};

}  // namespace udp_posix

// Built on the first call and shared by all callers after it.
Transport& System() {
    static udp_posix::PosixTransport transport;
    return transport;
}

}  // namespace Plat::Udp
