/*
 * Keeps the record of one machine in a session and handles the traffic addressed to it. Messages
 * collect in one outgoing datagram, which goes out through the session's machine when it is
 * flushed or when the next message needs the room. In the other direction, a received player info
 * is copied into the record, with names paced and logged and colours held to their range. The
 * session pointer links the record to its socket and to the other players, so a record without a
 * session sends nothing.
 */
#include "net/net_player.h"

#include <cstdio>
#include <cstring>

#include "core/shell/log.h"
#include "core/tweak/tweak_kinds.h"
#include "net/chat.h"
#include "net/net_session.h"
#include "net/net_socket.h"
#include "net/net_text.h"

namespace NetVars {
TweakInt bandwidth("net/bandwidth", 64, 1, 65535);
}  // namespace NetVars

void NetPlayer::Reset() {
    // Saved first, because the assignment below replaces the whole record, including the session
    // pointer.
    NetSession* const owner = session;
    *this = NetPlayer();
    session = owner;
    // Lines typed before the machine arrived are never sent to it.
    chatConfirmed = Chat::Counter();
    chatAllowance = Chat::kAllowanceMost;
    // The tweak's range ends at 65535, so the clamped value fits the 16-bit field.
    bandwidth = u16(NetVars::bandwidth.Clamp(NetVars::bandwidth.Get()));
}

bool NetPlayer::QueueMessage(const u8* message, u32 length) {
    // A message that can never fit is refused before anything is flushed, leaving the collected
    // ones in place. Flush empties the datagram, so the append after it has room.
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
    // Finish gives the length to send, and Clear has to wait until Send has read the bytes.
    const u32 length = out.Finish();
    const bool sent = session && session->machine &&
                      NetSocket::Send(*session->machine, out.bytes, length, &address, NetSocket::kGame);
    out.Clear();
    framesSinceFlush = 0;
    return sent;
}

bool NetPlayer::HasDataDue() const {
    if (out.HasData()) return true;
    // Strictly greater: with an interval of 2, a timer of 2 is not yet due and 3 is.
    return session && session->gameStateTimer > session->gameStateInterval;
}

void NetPlayer::Reject(u8 reason) {
    if (reason != 11 && session && session->machine) {
        u8 datagram[3];
        const u8 message = reason;
        const u32 length = NetDatagram::Single(datagram, sizeof datagram, &message, 1);
        // Sent six times because a UDP datagram can be lost without notice. It is built apart from
        // the outgoing datagram, so messages collected there are not sent along.
        for (int i = 0; i < 6; ++i) NetSocket::Send(*session->machine, datagram, length, &address, NetSocket::kGame);
    }
    state = kStateLeft;
}

void NetPlayer::HearNotice(u8 type) {
    // Only the first notice starts the count, so repeated copies do not push back the moment it is
    // acted on.
    if (!noticeHeard) framesSinceNotice = 0;
    // A Leave gives way to a later, more specific notice, but a specific one stays: Leave then
    // Removed gives Removed, and Removed then SessionClosed is still Removed.
    if (!noticeHeard || noticeHeard == NetMsg::kLeave) noticeHeard = type;
}

u8 NetPlayer::StateByte() const {
    u8 b = u8(state & 0x0F);
    // State 3 with riders 0 and 2 ready gives 0x03 | 0x10 | 0x40 = 0x53, which SetStateByte splits
    // back into the same state and flags.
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
    // Entries past the clamped count are left as the caller passed them.
    for (int i = 0; i < info.riderCount; ++i) {
        NetPlayerInfo::Rider& r = info.riders[i];
        std::memcpy(r.name, riders[i].name, sizeof r.name);
        r.key[0] = riders[i].key[0];
        r.key[1] = riders[i].key[1];
        r.flag = riders[i].flag;
        r.colour = u8(riders[i].colour);
    }
}

namespace net_player {

// The rider of another machine of the session that is called name, or null.
const NetRider* Namesake(const NetPlayer& self, const char* name, u16* machine, i32* index) {
    // An empty name matches nobody; otherwise riders not yet named would count as namesakes of
    // each other.
    if (!self.session || !name[0]) return nullptr;
    const NetSession& s = *self.session;
    for (i32 i = 0; i < s.playerCount; ++i) {
        const NetPlayer& p = *s.players[i];
        // Riders of the same machine are not compared. The first match in player order wins, and
        // the out parameters are written only then.
        if (&p == &self) continue;
        for (i32 r = 0; r < p.riderCount && r < NetMsg::kMaxRiders; ++r) {
            if (std::strcmp(p.riders[r].name, name) != 0) continue;
            *machine = p.id;
            *index = r;
            return &p.riders[r];
        }
    }
    return nullptr;
}

}  // namespace net_player

void NetPlayer::TakeName(i32 index, const char (&sent)[sizeof NetRider::name]) {
    NetRider& r = riders[index];
    char name[sizeof r.name];
    std::memcpy(name, sent, sizeof name);
    name[sizeof name - 1] = 0;
    // An unchanged name returns before any allowance is spent, so a repeated player info costs
    // nothing and logs nothing.
    if (std::strcmp(name, r.name) == 0) return;
    const bool renamed = r.name[0] != 0;
    // A change of name is paced as chat is: past the machine's allowance
    // the old name stays (a true machine renames a rider rarely).
    if (renamed && !Chat::Spend(*this)) return;
    u16 machine = 0;
    i32 other = 0;
    const bool namesake = net_player::Namesake(*this, name, &machine, &other) != nullptr;
    char also[64] = "";
    if (namesake) std::snprintf(also, sizeof also, ", the name of player %d's rider %d", i32(machine), other);
    if (renamed) {
        Log::Printf("Net: player %d's rider %d is now called \"%s\" (was \"%s\")%s\n", i32(id), index,
                    NetText::Escaped(name).text, NetText::Escaped(r.name).text, also);
    } else if (namesake) {
        Log::Printf("Net: player %d's rider %d is called \"%s\"%s\n", i32(id), index, NetText::Escaped(name).text,
                    also);
    }
    // Stored last, since the log line above still needs the old name.
    std::memcpy(r.name, name, sizeof r.name);
}

void NetPlayer::ReadInfo(const NetPlayerInfo& info) {
    riderCount = info.riderCount > NetMsg::kMaxRiders ? NetMsg::kMaxRiders : info.riderCount;
    // The sender id already held for this address is kept across the copy, so the value inside the
    // message does not replace it.
    const u16 seen = address.senderId;
    address = info.address;
    address.senderId = seen;
    bandwidth = info.bandwidth;
    for (int i = 0; i < riderCount; ++i) {
        NetRider& r = riders[i];
        TakeName(i, info.riders[i].name);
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
