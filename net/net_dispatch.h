// Taking a received datagram apart and handing each message to the session:
// which messages a host and a client take, from whom, and when a datagram
// counts as refused (its source is then told that this machine leaves).
#pragma once

#include "core/types.h"

struct NetPlayer;
struct NetReader;

// What a session does with the messages of a datagram. Each handler returns
// false to refuse the datagram.
class NetHandlers {
public:
    virtual ~NetHandlers() = default;
    virtual bool IsHost() const = 0;
    // The client's host machine (null on the host).
    virtual const NetPlayer* HostPlayer() const = 0;
    // A datagram the session takes whole before parsing (a LAN search
    // while it hosts); true when it took it.
    virtual bool TakeWhole(const NetReader&) { return false; }
    // GameState (0x1B) and Chat (0x1E) from a known machine.
    virtual bool OnGameState(NetPlayer& sender, NetReader& message) = 0;
    virtual bool OnChat(NetPlayer& sender, NetReader& message) = 0;
    // Host: a message of a type the host takes, from a known machine, or a
    // Join from an unknown one (sender null; the handler may point it at the
    // machine it takes in, for the rest of the datagram).
    virtual bool OnHostMessage(NetPlayer*& sender, u8 type, NetReader& message) = 0;
    // Client: a message of a type a client takes, from its host.
    virtual bool OnClientMessage(NetPlayer& host, u8 type, NetReader& message) = 0;
};

namespace NetDispatch {
// The types a host takes: Ack, RiderSetup, Join, PlayerInfo, Progress, Leave.
bool HostTakes(u8 type);
// The types a client takes: the slot updates, JoinAccepted, HostInfo,
// PeerInfo, HostStatus, and Leave to SessionClosed.
bool ClientTakes(u8 type);
// Walks the datagram's messages (bytes 0-1 holding its length minus 2) and
// dispatches them; false as soon as one is refused or the datagram's
// lengths do not add up. sender: the known machine it came from, or null.
bool ParseDatagram(const NetReader& datagram, NetPlayer* sender, NetHandlers& handlers);
}  // namespace NetDispatch
