// Datagram sockets and the list of local network interfaces, in place of the
// system's socket calls. A transport is a table of operations: the system's
// (POSIX sockets and getifaddrs) is what the game uses; the virtual network
// (platform/net/virtual_network.h) gives tests several machines in one process
// over a network that loses, repeats, reorders and delays datagrams.
//
// IPv4 addresses travel in network byte order (the four bytes of the address
// in memory order, as a socket address holds them); ports in host order.
// Every socket a transport hands out is non-blocking.
#pragma once

#include <cstddef>

#include "platform/types.h"

namespace Plat::Udp {

using Socket = int;
constexpr Socket kNoSocket = -1;

struct Endpoint {
    u32 ip = 0;    // network byte order
    u16 port = 0;  // host order
};

// Results of SendTo and ReceiveFrom besides a byte count.
constexpr long kFailed = -1;
constexpr long kWouldBlock = -2;
// The datagram was longer than the buffer; it has been consumed and dropped.
constexpr long kTruncated = -3;

// One IPv4 interface of this machine.
struct Interface {
    u32 flags = 0;  // kInterface... bits
    u32 address = 0;
    u32 broadcast = 0;
    u32 netmask = 0;
};
constexpr u32 kInterfaceUp = 0x1;
constexpr u32 kInterfaceBroadcast = 0x2;
constexpr u32 kInterfaceLoopback = 0x4;
constexpr u32 kInterfacePointToPoint = 0x8;
constexpr u32 kInterfaceMulticast = 0x10;

class Transport {
public:
    virtual ~Transport() = default;
    // A socket bound to every local address at port (0: the system picks one),
    // with the broadcast option when asked. On failure kNoSocket, with *error
    // (when given) pointing at a short reason.
    virtual Socket Open(u16 port, bool broadcast, const char** error) = 0;
    virtual void Close(Socket socket) = 0;
    // The port a socket is bound to; 0 when it cannot be read.
    virtual u16 LocalPort(Socket socket) = 0;
    // Bytes sent, kFailed or kWouldBlock.
    virtual long SendTo(Socket socket, const void* data, size_t size, Endpoint to) = 0;
    // One waiting datagram: its size and source, kWouldBlock when none waits,
    // kTruncated when it did not fit, kFailed on an error.
    virtual long ReceiveFrom(Socket socket, void* buffer, size_t capacity, Endpoint* from) = 0;
    // Up to max IPv4 interfaces; their count, or -1 when the list cannot be read.
    virtual int Interfaces(Interface* out, int max) = 0;
};

// The system's sockets.
Transport& System();

// The address a.b.c.d in network byte order, and its bytes back.
u32 Ipv4(u8 a, u8 b, u8 c, u8 d);
u8 Ipv4Byte(u32 ip, int index);
constexpr u32 kBroadcastIp = 0xFFFFFFFFu;

}  // namespace Plat::Udp
