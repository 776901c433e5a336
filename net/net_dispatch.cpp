/*
 * Takes a received datagram apart and routes its messages by this machine's role, host or client.
 * The datagram is walked twice, first for its lengths and then to dispatch, so handlers run just
 * on one whose lengths add up. A handler's false ends the walk and refuses the datagram, but
 * messages dispatched before it keep their effect.
 */
#include "net/net_dispatch.h"

#include "net/net_bytes.h"
#include "net/net_datagram.h"
#include "net/net_messages.h"

namespace NetDispatch {

bool HostTakes(u8 type) {
    switch (type) {
    case NetMsg::kAck:
    case NetMsg::kRiderSetup:
    case NetMsg::kJoin:
    case NetMsg::kPlayerInfo:
    case NetMsg::kProgress:
    case NetMsg::kLeave: return true;
    default: return false;
    }
}

bool ClientTakes(u8 type) {
    // These are ranges over the message numbers, so renumbering a type or adding one between the
    // bounds changes what a client takes.
    return type <= NetMsg::kSlotLast || type == NetMsg::kJoinAccepted ||
           (type >= NetMsg::kHostInfo && type <= NetMsg::kHostStatus) ||
           (type >= NetMsg::kLeave && type <= NetMsg::kSessionClosed);
}

namespace {

// One message; false refuses the datagram.
bool DispatchNetMessage(u8 type, NetReader& message, NetPlayer*& sender, NetHandlers& handlers) {
    if (type == NetMsg::kEndOfData) return false;
    if (type == NetMsg::kGameState) return sender && handlers.OnGameState(*sender, message);
    if (type == NetMsg::kChat) return sender && handlers.OnChat(*sender, message);
    if (handlers.IsHost()) {
        if (!HostTakes(type)) return false;
        // A host hears an unknown machine through Join alone; another type from one refuses the
        // datagram.
        if (!sender && type != NetMsg::kJoin) return false;
        return handlers.OnHostMessage(sender, type, message);
    }
    if (!ClientTakes(type)) return false;
    // From anybody but the host a client's message is passed over, not refused.
    const NetPlayer* host = handlers.HostPlayer();
    if (!sender || sender != host) return true;
    return handlers.OnClientMessage(*sender, type, message);
}

}  // namespace

bool ParseDatagram(const NetReader& datagram, NetPlayer* sender, NetHandlers& handlers) {
    NetReader message;
    u8 type;
    // The lengths first, so that a datagram whose tail is damaged changes nothing.
    NetMessageWalk check;
    if (!check.Begin(datagram)) return false;
    while (check.Next(message, type)) {
    }
    // Next returns false at the regular end and at a bad length alike; this flag tells them apart.
    if (check.malformed) return false;
    NetMessageWalk walk;
    walk.Begin(datagram);
    while (walk.Next(message, type))
        if (!DispatchNetMessage(type, message, sender, handlers)) return false;
    return !walk.malformed;
}

}  // namespace NetDispatch
