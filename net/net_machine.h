// Everything of network play that belongs to the program rather than to one
// session: the transport and the two sockets, the interface list, this
// machine's own and public IPv4, the pool of 23 player records, and the
// session whose local player's id heads every datagram sent.
//
// The game has one (Net::Program(), over the system's sockets); a test may
// make several over a virtual network, one per machine it plays.
#pragma once

#include "core/types.h"
#include "net/net_address.h"
#include "net/net_packet.h"
#include "net/net_player.h"
#include "platform/net/udp_socket.h"

class NetGameSession;
struct NetSession;

struct NetInterfaceList {
    static constexpr int kMax = 10;
    Plat::Udp::Interface records[kMax];
    i32 count = 0;
};

struct NetMachine {
    static constexpr int kPoolSize = 23;

    explicit NetMachine(Plat::Udp::Transport& transport, u16 gamePort = NetAddress::kGamePort,
                        u16 broadcastPort = NetAddress::kBroadcastPort);
    ~NetMachine();
    NetMachine(const NetMachine&) = delete;
    NetMachine& operator=(const NetMachine&) = delete;

    // A free record of the pool for the session, reset; null when all 23 are held.
    NetPlayer* TakePlayer(NetSession& session);
    // Gives a record back to the pool.
    void ReturnPlayer(NetPlayer& player);
    // The id the socket layer writes into every datagram sent: the current
    // session's local player's, else 0.
    u16 LocalPlayerId() const;

    Plat::Udp::Transport* transport;
    i32 sockets[2] = {Plat::Udp::kNoSocket, Plat::Udp::kNoSocket};
    u16 ports[2];
    NetInterfaceList interfaces;
    u32 ownIp = 0;     // chosen from the interface list when a session starts
    u32 publicIp = 0;  // as a host saw this machine; 0: not behind a translator
    NetSession* session = nullptr;
    // The session the pump shows, and one waiting to become current.
    NetGameSession* current = nullptr;
    NetGameSession* pending = nullptr;
    u16 idCounter = 0;  // the player id counter (ids are its values times 4)
    // Where a LAN search goes: 255.255.255.255 at the game port, or the
    // places "VELKOR_NET_LAN" names.
    static constexpr int kMaxLanTargets = 8;
    Plat::Udp::Endpoint lanTargets[kMaxLanTargets] = {{Plat::Udp::kBroadcastIp, NetAddress::kGamePort}};
    i32 lanTargetCount = 1;
    NetPacket received;  // the receive loop's buffer
    NetPlayer pool[kPoolSize];
};

namespace Net {
// The program's own machine, over the system's sockets.
NetMachine& Program();
// Writes the lines the network switches left when they were read (ports,
// search targets, refused values) into the log, once it is open.
void LogSwitches();
}  // namespace Net
