#include "net/net_player.h"

#include <cstring>

#include "core/tweak/tweak_kinds.h"
#include "net/chat.h"
#include "net/net_session.h"
#include "net/net_socket.h"

namespace NetVars {
TweakInt bandwidth("net/bandwidth", 64, 1, 65535);
}  // namespace NetVars

void NetPlayer::Reset() {
    NetSession* const owner = session;
    *this = NetPlayer();
    session = owner;
    // Lines typed before the machine arrived are never sent to it.
    chatConfirmed = Chat::Counter();
    bandwidth = u16(NetVars::bandwidth.Clamp(NetVars::bandwidth.Get()));
}

bool NetPlayer::QueueMessage(const u8* message, u32 length) {
    switch (out.Check(length)) {
    case NetOutgoing::Fit::TooLong: return false;
    case NetOutgoing::Fit::FlushFirst:
        Flush();
        break;
    case NetOutgoing::Fit::Fits: break;
    }
    out.Append(message, length);
    return true;
}

bool NetPlayer::Flush() {
    const u32 length = out.Finish();
    const bool sent = session && session->machine &&
                      NetSocket::Send(*session->machine, out.bytes, length, &address, NetSocket::kGame);
    out.Clear();
    framesSinceFlush = 0;
    return sent;
}

bool NetPlayer::HasDataDue() const {
    if (out.HasData()) return true;
    return session && session->gameStateTimer > session->gameStateInterval;
}

void NetPlayer::Reject(u8 reason) {
    if (reason != 11 && session && session->machine) {
        u8 datagram[3];
        const u8 message = reason;
        const u32 length = NetDatagram::Single(datagram, sizeof datagram, &message, 1);
        for (int i = 0; i < 6; ++i) NetSocket::Send(*session->machine, datagram, length, &address, NetSocket::kGame);
    }
    state = kStateLeft;
}

void NetPlayer::HearNotice(u8 type) {
    if (!noticeHeard) framesSinceNotice = 0;
    if (!noticeHeard || noticeHeard == NetMsg::kLeave) noticeHeard = type;
}

u8 NetPlayer::StateByte() const {
    u8 b = u8(state & 0x0F);
    for (int i = 0; i < NetMsg::kMaxRiders; ++i)
        if (riders[i].ready) b = u8(b | 0x10 << i);
    return b;
}

void NetPlayer::SetStateByte(u8 stateByte) {
    state = stateByte & 0x0F;
    for (int i = 0; i < NetMsg::kMaxRiders; ++i) riders[i].ready = (stateByte >> (4 + i)) & 1;
}

void NetPlayer::WriteInfo(NetPlayerInfo& info) const {
    info.id = id;
    info.riderCount = u8(riderCount < 0 ? 0 : riderCount > NetMsg::kMaxRiders ? NetMsg::kMaxRiders : riderCount);
    info.address = address;
    info.bandwidth = bandwidth;
    for (int i = 0; i < info.riderCount; ++i) {
        NetPlayerInfo::Rider& r = info.riders[i];
        std::memcpy(r.name, riders[i].name, sizeof r.name);
        r.key[0] = riders[i].key[0];
        r.key[1] = riders[i].key[1];
        r.flag = riders[i].flag;
        r.colour = u8(riders[i].colour);
    }
}

void NetPlayer::ReadInfo(const NetPlayerInfo& info) {
    riderCount = info.riderCount > NetMsg::kMaxRiders ? NetMsg::kMaxRiders : info.riderCount;
    const u16 seen = address.senderId;
    address = info.address;
    address.senderId = seen;
    bandwidth = info.bandwidth;
    for (int i = 0; i < riderCount; ++i) {
        NetRider& r = riders[i];
        std::memcpy(r.name, info.riders[i].name, sizeof r.name);
        r.name[sizeof r.name - 1] = 0;
        r.key[0] = info.riders[i].key[0];
        r.key[1] = info.riders[i].key[1];
        r.flag = info.riders[i].flag;
        // A colour index from a peer is held to the table's 1..19.
        r.colour = info.riders[i].colour < kFirstColour   ? kFirstColour
                   : info.riders[i].colour > kLastColour ? kLastColour
                                                          : info.riders[i].colour;
        r.seen = 0;
    }
}
