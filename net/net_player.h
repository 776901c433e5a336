// One machine of a session (`NetPlayer`): its id, state, riders and address,
// the frame counters that pace what is sent to it, the resend flags of the
// session slots, and the datagram that collects its messages for one frame.
#pragma once

#include "core/types.h"
#include "net/net_address.h"
#include "net/net_datagram.h"
#include "net/net_messages.h"
#include "net/net_rider_look.h"

class TweakInt;
struct NetSession;

namespace NetVars {
// "net/bandwidth": what this machine's connection carries, 1..65535 (64).
extern TweakInt bandwidth;
}  // namespace NetVars

struct NetRider {
    char name[101] = {};
    u32 key[2] = {};  // identifies the rider across messages (own riders: rider id, 0)
    u8 flag = 0;      // sent in PlayerInfo
    u8 ready = 0;     // carried in the state byte
    u8 seen = 0;      // cleared whenever the machine's PlayerInfo is read
    RiderLook look;
    i32 points = 0;   // the session's points total
    i32 value = -1;   // carried by RiderSetup and slot 3
    i32 colour = 0;   // 1..19
    u8 announced = 0;
};

struct NetPlayer {
    static constexpr i32 kFramesLong = 3600;  // start of the pacing counters
    static constexpr i32 kNoFrame = i32(0x80000000u);
    static constexpr i32 kStateLeft = 10;
    static constexpr i32 kFirstColour = 1, kLastColour = 19;  // rider colour indexes

    u16 id = 0;  // low two bits 0; 0 = none yet
    i32 state = 0;
    i32 riderCount = 0;
    NetRider riders[NetMsg::kMaxRiders];
    NetAddress address;
    i32 framesSinceReceive = 0;
    // A notice that it leaves (host: its Leave; client: the host's Leave,
    // full, removed or closed) came in its name, and nothing but notices
    // from it since: the message type, 0 for none, and the frames since.
    // Its source can be forged, so it is taken only once nothing else came
    // for NetGameSession::kLeaveQuietFrames.
    u8 noticeHeard = 0;
    i32 framesSinceNotice = 0;
    u8 noticeDoubted = 0;  // logged once: it talked on after a notice
    u8 resend[NetMsg::kSlotCount] = {};
    u32 setupSequence = 0;  // last RiderSetup sequence received from it
    u16 requestedIds[4] = {};
    u8 removalRequested = 0;
    u8 removalKind = 0;
    i32 framesSinceSlot = kFramesLong;    // slot, peer-info, ack or set-up message
    i32 framesSinceFlush = kFramesLong;
    i32 framesSinceStatus = kFramesLong;  // status, progress or join message
    i32 framesSinceHostInfo = kFramesLong;  // host: the HostInfo that answers its PlayerInfo
    i32 lastGameStateFrame = kNoFrame;
    NetOutgoing out;
    u16 bandwidth = 64;
    u16 sendInterval = 2;
    i32 lastGameStateSendFrame = kNoFrame;
    i32 chatConfirmed = 0;
    i32 chatShown = 0;
    // What it may still say: the frames of chat it has in hand (each line
    // shown, or name changed, costs Chat::kPacing; one is earned a session
    // frame, up to Chat::kAllowanceMost), and whether this machine logged
    // that it held its lines back.
    i32 chatAllowance = 0;
    u8 chatHeldLogged = 0;
    i32 loggedState = -1;  // the state the log last named
    // Host: frames since the machine's record was taken while it has not
    // finished joining (state 0).
    i32 framesJoining = 0;
    // The kinds of refused game-state records already logged for the race
    // refusedRace.
    u32 refusedRace = 0;
    u8 refusedKinds = 0;

    NetSession* session = nullptr;  // the session holding the record; null: free

    // Every field to its start value; the address cleared; the bandwidth from
    // "net/bandwidth". The session it belongs to stays.
    void Reset();
    // Appends one message to the outgoing datagram, flushing first when it is
    // full; false when the message can never fit (longer than 1302 bytes) or
    // the flush failed.
    bool QueueMessage(const u8* message, u32 length);
    // Finishes the datagram and sends it on the game socket; whether all of
    // it went out. The datagram is emptied either way.
    bool Flush();
    // Data is due when the datagram holds some, or when the session's
    // game-state timer is past its interval (always, outside races).
    bool HasDataDue() const;
    // Sends a datagram of the single message `reason` (0x15 to 0x19) six
    // times, then marks the machine left; reason 11 only marks it left.
    void Reject(u8 reason);
    // Notes a notice that it leaves; a Leave (the host's refusal of what
    // this machine sends after) does not hide a notice of another kind.
    void HearNotice(u8 type);
    // The state byte of slot 2 and Progress: state in bits 0-3, the ready
    // flags of riders 0-3 in bits 4-7.
    u8 StateByte() const;
    void SetStateByte(u8 stateByte);
    // The machine as PlayerInfo describes it, and back. Reading it names
    // each rider as sent (TakeName).
    void WriteInfo(NetPlayerInfo& info) const;
    void ReadInfo(const NetPlayerInfo& info);
    // Rider index takes the name sent (cut to its 100 characters). A change
    // of a name it had costs a line of chat allowance (without one the old
    // name stays) and is logged once, escaped; so is a name another
    // machine's rider has.
    void TakeName(i32 index, const char (&sent)[sizeof NetRider::name]);
};
