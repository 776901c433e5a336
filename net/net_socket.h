// The two UDP sockets of network play: the game socket (port 41455) carries
// every session datagram; the broadcast socket (port 41456) sends LAN
// searches to the whole local network. Sockets are made on first use; one
// that cannot be made is tried again at the next use.
#pragma once

#include "core/types.h"
#include "platform/net/udp_socket.h"

struct NetAddress;
struct NetMachine;
struct NetPacket;

namespace NetSocket {

constexpr i32 kGame = 0;
constexpr i32 kBroadcast = 1;

// The socket, made on first use; -1 when making, configuring or binding it
// failed (the half-made socket is closed and the next call tries again).
i32 Get(NetMachine& machine, i32 which);
// Datagrams one call passes over (master-server queries handed to their
// handler, datagrams too long or too short) before it gives up until the
// next call.
constexpr i32 kMostPassedOver = 4096;

// Receives one datagram of network play into the packet, handing each
// master-server query met on the way to its handler and reading on. False
// when nothing more waits, the socket is unusable, or kMostPassedOver
// datagrams were passed over. On the game socket the sender id is taken out
// of bytes 0-1 and the length minus 2 put there. The source goes into the
// packet and, when given, into *from.
bool Receive(NetMachine& machine, NetPacket& packet, i32 which, NetAddress* from);
// Sends one datagram of length bytes whose bytes 0-1 hold its length minus 2.
// No address: broadcast to port 41455 on the broadcast socket. On the game
// socket bytes 0-1 carry the local player's id while it goes out and the
// length again afterwards. True when the whole datagram went out.
bool Send(NetMachine& machine, u8* datagram, u32 length, const NetAddress* to, i32 which);
// Where a datagram for the address goes: its public IPv4 and port, or its
// private IPv4 at port 41455 when it sits behind the same address translator
// as this machine; no address: 255.255.255.255 at port 41455.
Plat::Udp::Endpoint Target(const NetMachine& machine, const NetAddress* to);

}  // namespace NetSocket

namespace NetInterfaces {

// Fills the machine's interface list (at most 10) through the given socket;
// true when at least one was listed. On failure the list is empty.
bool Query(NetMachine& machine, i32 socket);
bool IsOwnAddress(const NetMachine& machine, u32 ip);
// The first listed address that is neither 10.x, 127.x nor 192.168.x; else
// the first that is not 127.x; else 0.
u32 OwnAddress(const NetMachine& machine);

}  // namespace NetInterfaces
