// The receive loop, and the messages delivery takes on each side.
#include "core/shell/log.h"
#include "net/net_address.h"
#include "net/net_bytes.h"
#include "net/net_datagram.h"
#include "net/net_delivery.h"
#include "net/net_machine.h"
#include "net/net_messages.h"
#include "net/net_session.h"
#include "net/net_slots.h"
#include "net/net_socket.h"

namespace NetDelivery {

bool AnswersRefused(const NetSession* s, const NetPacket& packet, const NetAddress& from) {
    // A notice that a machine leaves is never answered: two machines would
    // answer each other for ever.
    if (packet.length > 2 && packet.bytes[2] == NetMsg::kLeave) return false;
    // An answer no larger than what it answers: a datagram of the header
    // alone gets none.
    if (packet.length < kRefusalLength) return false;
    // The source of a datagram can be forged: a machine of the session is
    // never told from here that this one leaves, or a stranger could end
    // its membership with a few bytes sent in its name.
    if (s) {
        for (int i = 0; i < s->playerCount; ++i) {
            const NetPlayer* p = s->players[i];
            if (p != s->local && p->address.ip == from.ip && p->address.port == from.port) return false;
        }
    }
    return true;
}

void AnswerRefused(NetMachine& machine, const NetSession* s, const NetPacket& packet, const NetAddress& from) {
    if (!AnswersRefused(s, packet, from)) return;
    u8 answer[kRefusalLength];
    const u8 leave = NetMsg::kLeave;
    const u32 length = NetDatagram::Single(answer, sizeof answer, &leave, 1);
    NetSocket::Send(machine, answer, length, &from, NetSocket::kGame);
}

void ReceiveAll(NetSession& s, NetHandlers& handlers) {
    NetMachine& machine = *s.machine;
    NetPacket& packet = machine.received;
    NetAddress from;
    for (i32 n = 0; n < kMostPerFrame && NetSocket::Receive(machine, packet, NetSocket::kGame, &from); ++n) {
        const NetReader datagram = packet.Reader();
        if (handlers.TakeWhole(datagram)) continue;
        NetPlayer* sender = s.FindSender(from.ip, from.port, from.senderId);
        if (sender) {
            sender->framesSinceReceive = 0;
            sender->address.senderId = from.senderId;
            // Anything but a notice from it: a notice heard in its name was
            // not its own.
            if (sender->noticeHeard && packet.length > 2 &&
                !NetMsg::IsLeaveNotice(u8(packet.bytes[2] & NetMsg::kTypeMask))) {
                if (!sender->noticeDoubted)
                    Log::Printf("Net: player %d talks on after a notice in its name\n", i32(sender->id));
                sender->noticeDoubted = 1;
                sender->noticeHeard = 0;
            }
        }
        if (NetDispatch::ParseDatagram(datagram, sender, handlers)) continue;
        ++s.refusedDatagrams;
        AnswerRefused(machine, &s, packet, from);
    }
}

}  // namespace NetDelivery

namespace {

// Reads a message whole to check it; the reader goes back to the first field.
template <typename Message>
bool WellFormedNetMessage(NetReader& message) {
    Message parsed;
    const bool ok = NetMessage::Read(message, parsed);
    message.cursor = 1;
    message.failed = false;
    return ok;
}

}  // namespace

bool NetDeliveryHandlers::IsHost() const { return session_.isHost != 0; }

const NetPlayer* NetDeliveryHandlers::HostPlayer() const { return session_.host; }

bool NetDeliveryHandlers::OnGameState(NetPlayer&, NetReader& message) {
    return WellFormedNetMessage<NetGameState>(message);
}

bool NetDeliveryHandlers::OnChat(NetPlayer&, NetReader& message) { return WellFormedNetMessage<NetChat>(message); }

bool NetDeliveryHandlers::OnHostMessage(NetPlayer*& sender, u8 type, NetReader& message) {
    bool ok = true;
    switch (type) {
    case NetMsg::kAck: {
        NetAck ack;
        if (!NetMessage::Read(message, ack)) return false;
        if (sender) NetDelivery::OnAck(session_, *sender, ack);
        return true;
    }
    case NetMsg::kRiderSetup: {
        NetRiderSetup setup;
        if (!NetMessage::Read(message, setup)) return false;
        if (sender) NetDelivery::OnRiderSetup(session_, *sender, setup);
        return true;
    }
    case NetMsg::kJoin: ok = WellFormedNetMessage<NetJoin>(message); break;
    case NetMsg::kPlayerInfo: {
        NetPlayerInfo info;
        ok = info.Read(message);
        message.cursor = 1;
        message.failed = false;
        break;
    }
    case NetMsg::kProgress: ok = WellFormedNetMessage<NetProgress>(message); break;
    default: break;  // Leave: no fields
    }
    return ok && OnSessionMessage(sender, type, message);
}

bool NetDeliveryHandlers::OnClientMessage(NetPlayer& host, u8 type, NetReader& message) {
    if (type <= NetMsg::kSlotLast) {
        NetSlotUpdate update;
        if (!NetMessage::Read(message, type, update)) return false;
        return NetSlots::Apply(session_, update, message.data, message.length);
    }
    bool ok = true;
    switch (type) {
    case NetMsg::kHostStatus: {
        NetHostStatus status;
        if (!NetMessage::Read(message, status)) return false;
        NetDelivery::OnHostStatus(session_, status);
        return true;
    }
    case NetMsg::kPeerInfo: {
        NetPlayerInfo info;
        if (!info.Read(message)) return false;
        NetDelivery::ApplyPeerInfo(session_, info);
        return true;
    }
    case NetMsg::kJoinAccepted: ok = WellFormedNetMessage<NetJoinAccepted>(message); break;
    case NetMsg::kHostInfo: ok = WellFormedNetMessage<NetHostInfo>(message); break;
    default: break;  // Leave to SessionClosed: no fields
    }
    NetPlayer* sender = &host;
    return ok && OnSessionMessage(sender, type, message);
}

bool NetDeliveryHandlers::OnSessionMessage(NetPlayer*&, u8, NetReader&) { return true; }
