// Delivery between the machines of a session: what the host sends each
// machine every frame (peer information, flagged slots, status), what a
// client sends back (its rider set-up and acknowledgements), and the receive
// loop that hands every waiting datagram to the session and answers a
// refused one.
//
// Pacing: a machine gets at most one flagged slot, peer-info, Ack or set-up
// message per 8 frames (besides slot 2 in the 6 frames after the host's own
// state changed), a status every 61 frames, and only when data is due to it.
#pragma once

#include "core/types.h"
#include "net/net_dispatch.h"

struct NetAck;
struct NetAddress;
struct NetHostStatus;
struct NetMachine;
struct NetPacket;
struct NetPlayer;
struct NetPlayerInfo;
struct NetRiderSetup;
struct NetSession;

namespace NetDelivery {

constexpr i32 kSlotPace = 8;     // frames between slot-like messages to a machine
constexpr i32 kStatusPace = 61;  // frames between statuses
constexpr i32 kStateWindow = 6;  // frames slot 2 follows a change of the host's state

// Host, after the slots: peer information, slots and status for one machine.
void HostSend(NetSession& session, NetPlayer& player);
// Host: an Ack flags every slot the machine is behind on and keeps the ids
// it asked about.
void OnAck(NetSession& session, NetPlayer& player, const NetAck& ack);
// Host: a RiderSetup no older than the last one gives the machine's riders
// their looks and values.
void OnRiderSetup(NetSession& session, NetPlayer& player, const NetRiderSetup& setup);
// Client: a HostStatus says whether an Ack is needed and whether the host
// holds this machine's set-up; the set-up message is rebuilt.
void OnHostStatus(NetSession& session, const NetHostStatus& status);
// Client: rebuilds the RiderSetup message from the local riders; a change
// raises its sequence and marks it for sending.
void RebuildRiderSetup(NetSession& session);
// Client: queues the set-up and the Ack to the host when they are wanted,
// data is due and the pace allows.
void ClientSend(NetSession& session);
// Client: a machine the host described; a record is taken for it when it is
// new. False when no record is free.
bool ApplyPeerInfo(NetSession& session, const NetPlayerInfo& info);
// Datagrams the receive loop takes in one frame at most (the rest wait).
constexpr i32 kMostPerFrame = 4096;
// The length of the Leave that answers a refused datagram.
constexpr u32 kRefusalLength = 3;

// Receives every waiting datagram on the game socket (at most kMostPerFrame)
// and dispatches it; a refused one is answered as AnswerRefused says.
void ReceiveAll(NetSession& session, NetHandlers& handlers);
// Whether a refused datagram from the address is answered with a Leave
// (session: the one it reached, or null): not when it began with a Leave
// itself, not when it is shorter than the answer, and not when the address
// is a machine of the session (a stranger may send in its name).
bool AnswersRefused(const NetSession* session, const NetPacket& packet, const NetAddress& from);
void AnswerRefused(NetMachine& machine, const NetSession* session, const NetPacket& packet, const NetAddress& from);

}  // namespace NetDelivery

// The messages delivery owns, on both sides: slot updates, HostStatus and
// PeerInfo on a client; Ack and RiderSetup on the host. Every other message
// is read (so that a malformed one refuses its datagram) and left to the
// session (On... overrides); by default it changes nothing.
class NetDeliveryHandlers : public NetHandlers {
public:
    explicit NetDeliveryHandlers(NetSession& session) : session_(session) {}

    bool IsHost() const override;
    const NetPlayer* HostPlayer() const override;
    bool OnGameState(NetPlayer& sender, NetReader& message) override;
    bool OnChat(NetPlayer& sender, NetReader& message) override;
    bool OnHostMessage(NetPlayer*& sender, u8 type, NetReader& message) override;
    bool OnClientMessage(NetPlayer& host, u8 type, NetReader& message) override;

protected:
    // Messages of the session proper (joining, leaving, progress, host info):
    // already read whole and found well-formed.
    virtual bool OnSessionMessage(NetPlayer*& sender, u8 type, NetReader& message);
    NetSession& session_;
};
