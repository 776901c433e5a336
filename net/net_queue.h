// Queuing one message to a machine: built by its writer in a scratch
// buffer, then appended to the machine's outgoing datagram.
#pragma once

#include "net/net_bytes.h"
#include "net/net_messages.h"
#include "net/net_player.h"
#include "net/net_session.h"

namespace NetQueue {

// False when the message did not fit its buffer or the datagram.
template <typename Message>
bool Send(NetPlayer& player, const Message& message) {
    u8 bytes[NetSlotBuffer::kCapacity];
    NetWriter w(bytes, sizeof bytes);
    if (!NetMessage::Write(w, message)) return false;
    return player.QueueMessage(bytes, w.used);
}

// The machine about, described as PlayerInfo or PeerInfo (type).
bool Info(NetPlayer& player, u8 type, const NetPlayer& about);

}  // namespace NetQueue
