/*
 * Queues a description of one machine to a player, passing on only the bytes written.
 */
#include "net/net_queue.h"

namespace NetQueue {

bool Info(NetPlayer& player, u8 type, const NetPlayer& about) {
    NetPlayerInfo info;
    about.WriteInfo(info);
    u8 bytes[NetSlotBuffer::kCapacity];
    NetWriter w(bytes, sizeof bytes);
    // A failed write returns before anything is queued.
    if (!NetMessage::Write(w, type, info)) return false;
    return player.QueueMessage(bytes, w.used);
}

}  // namespace NetQueue
