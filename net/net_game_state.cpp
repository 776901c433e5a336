#include "net/net_game_state.h"

#include <algorithm>

#include "core/shell/game_flags.h"
#include "core/shell/log.h"
#include "core/shell/main_loop.h"
#include "core/shell/perf_timer.h"
#include "net/net_bytes.h"
#include "net/net_messages.h"
#include "net/net_session.h"

namespace NetFrameWord {

u16 Make(i32 raceFrame, u32 raceNumber) {
    u32 word = u32(raceFrame) & 0x1FFFu;
    if (raceFrame < kFarPast) word |= 0x2000u;
    word |= (raceNumber & 3u) << 14;
    return u16(word);
}

bool SameRace(u16 word, u32 raceNumber) { return u32(word >> 14) == (raceNumber & 3u); }

i32 FullFrame(u16 word, i32 localFrame) {
    if ((word & 0x2000u) != 0 || localFrame < kTrustedFrom) return localFrame;
    // The 13-bit difference, sign-extended: the nearest frame to the local
    // one with the sent low bits.
    const u32 shifted = (u32(word) - u32(localFrame)) << 19;
    const i32 difference = i32(shifted) >> 19;
    const i64 full = i64(localFrame) + difference;
    return full > i64(INT32_MAX) ? INT32_MAX : i32(full);
}

}  // namespace NetFrameWord

namespace NetGameStates {

u32 (*milliseconds)() = &PerfTimer::Milliseconds;
f32 (*speed)() = &MainLoop::RunSpeed;

namespace {

bool InRaceState(i32 state) { return state != 0 && state != NetPlayer::kStateLeft; }

// The frame the starting lights begin at.
constexpr i32 kLightsFrame = -180;

// Whether the machine sends one of the race's riders.
bool SendsARider(const NetSession& s, u16 machine) {
    for (i32 r = 0; r < s.riderRecordCount && r < NetMsg::kMaxRiderRecords; ++r)
        if (s.records[r].sender != 0 && u16(s.records[r].sender & 0xFFFC) == machine) return true;
    return false;
}

// What a refused record was, for the log.
enum Refusal : u8 { kForeign = 1, kNotSane = 2, kOutside = 4, kFrame = 8, kClock = 16 };

// Whether this is the first refusal of its kind from the machine in this race.
bool FirstRefusal(const NetSession& s, NetPlayer& sender, u8 kind) {
    if (sender.refusedRace != s.raceNumber) {
        sender.refusedRace = s.raceNumber;
        sender.refusedKinds = 0;
    }
    if (sender.refusedKinds & kind) return false;
    sender.refusedKinds = u8(sender.refusedKinds | kind);
    return true;
}

void NoteRefusal(const NetSession& s, NetPlayer& sender, i32 index, u8 kind, const Vec3& at = Vec3()) {
    if (!FirstRefusal(s, sender, kind)) return;
    const char* what = kind == kForeign   ? "a rider it does not send"
                       : kind == kNotSane ? "a state that is not finite or moves too fast"
                                          : "a place outside the track";
    Log::Printf("NetRace: race %d: player %d sent %s (bike %d at %.1f %.1f %.1f); its records of that kind are "
                "refused\n",
                i32(s.raceNumber), i32(sender.id), what, index, at.x, at.y, at.z);
}

void NoteFrameRefusal(const NetSession& s, NetPlayer& sender, i32 frame, i32 bound, bool dropped) {
    if (!FirstRefusal(s, sender, dropped ? kFrame : kClock)) return;
    Log::Printf(dropped ? "NetRace: race %d: player %d sent frame %d, further on than real time allows (%d); such "
                          "messages are dropped\n"
                        : "NetRace: race %d: player %d sent frame %d, further on than its peers' clocks allow (%d); "
                          "the clock follows no such frame\n",
                i32(s.raceNumber), i32(sender.id), frame, bound);
}

}  // namespace

void MarkRaceStart(NetSession& s, i32 raceFrame) {
    if (s.clockRace == s.raceNumber && s.clockRace != 0) return;
    // The host's lights have not begun yet (its frame counts up from the
    // unset value before them).
    if (s.isHost && raceFrame < kLightsFrame) return;
    s.clockRace = s.raceNumber;
    s.clockStartMs = milliseconds();
    s.clockStartFrame = s.isHost ? raceFrame : kLightsFrame;
    s.hostFrame = NetPlayer::kNoFrame;
}

i32 FrameBound(const NetSession& s) {
    if (s.clockRace == 0 || s.clockRace != s.raceNumber) return INT32_MIN;
    const u32 elapsed = milliseconds() - s.clockStartMs;
    const f64 steps = f64(elapsed) * 0.06 * f64(speed());
    const f64 bound = f64(s.clockStartFrame) + steps + f64(kFrameSlack);
    return bound >= f64(INT32_MAX) ? INT32_MAX : i32(bound);
}

i32 BelievedBound(const NetSession& s, const NetPlayer& sender, i32 localFrame) {
    const i32 bound = FrameBound(s);
    if (s.isHost || &sender == s.host) return bound;
    const i64 known = std::max<i64>(s.hostFrame == NetPlayer::kNoFrame ? i64(INT32_MIN) : s.hostFrame, localFrame);
    return i32(std::min<i64>(bound, known + kFrameSlack));
}

bool SentLocally(const NetSession& s, i32 index) {
    if (!s.local || index < 0 || index >= s.riderRecordCount) return false;
    const u16 sender = s.records[index].sender;
    return sender != 0 && u16(sender & 0xFFFC) == s.local->id;
}

u32 Compose(const NetSession& s, NetRaceBikes& bikes, u8* out, u32 capacity) {
    NetWriter w(out, capacity);
    w.U8(NetMsg::kGameState);
    w.U16(NetFrameWord::Make(bikes.RaceFrame(), s.raceNumber));
    u32 appended = 0;
    const i32 records = s.riderRecordCount < NetMsg::kMaxRiderRecords ? s.riderRecordCount : NetMsg::kMaxRiderRecords;
    for (i32 r = 0; r < records; ++r) {
        if (!SentLocally(s, r)) continue;
        u8 flags = 0, key = NetGameState::kNoValueKey;
        u32 value = 0;
        NetBikeState state;
        if (!bikes.Capture(r, &flags, &key, &value, state)) continue;
        u8 block[NetBikeBlock::kSize];
        NetBikeBlock::Encode(state, block);
        w.U8(u8((r & 0x1F) | (flags & 0xC0)));
        w.Compact(key, value);
        w.Bytes(block, sizeof block);
        if (w.overflow) return 0;
        ++appended;
    }
    return appended ? w.used : 0;
}

void Send(NetSession& s, NetRaceBikes& bikes) {
    if (!s.local || !InRaceState(s.local->state)) return;
    // Session frames in which the race has stepped since the last state:
    // the 100 ms window timer runs session frames of its own, and a host
    // holds a finish against the steps between a machine's states.
    const i32 frame = bikes.RaceFrame();
    if (frame != s.stateStepFrame) {
        s.stateStepFrame = frame;
        if (s.stepsSinceState < NetPlayer::kFramesLong) ++s.stepsSinceState;
    }
    if (s.gameStateTimer <= s.gameStateInterval || s.stepsSinceState < NetCopyWatch::kStepsApart) return;
    s.gameStateTimer = 0;
    s.stepsSinceState = 0;
    u8 bytes[4096];
    const u32 length = Compose(s, bikes, bytes, sizeof bytes);
    if (length == 0) return;
    for (int i = 0; i < s.playerCount; ++i) {
        NetPlayer& p = *s.players[i];
        if (&p == s.local || p.state < 4 || p.state > 8) continue;
        // "Never sent" lets the first message go whatever the frame; the
        // difference is taken in 64 bits, where it cannot overflow.
        const bool never = p.lastGameStateSendFrame == NetPlayer::kNoFrame;
        if (!never && i64(frame) - i64(p.lastGameStateSendFrame) <= i64(p.sendInterval)) continue;
        p.lastGameStateSendFrame = frame;
        p.QueueMessage(bytes, length);
    }
}

void Receive(NetSession& s, NetPlayer& sender, NetReader& message, NetRaceBikes& bikes) {
    if (!(Game::flags & Game::kFlagRaceRunning)) return;
    if (!s.local || !InRaceState(s.local->state)) return;
    NetGameState state;
    if (!NetMessage::Read(message, state)) return;
    if (!NetFrameWord::SameRace(state.frameWord, s.raceNumber)) return;
    const i32 local = bikes.RaceFrame();
    const i32 full = NetFrameWord::FullFrame(state.frameWord, local);
    if (sender.lastGameStateFrame != NetPlayer::kNoFrame && full <= sender.lastGameStateFrame) return;
    // No clock can be further on than real time allows (before this
    // machine's race has begun, than its own frame and the frames in
    // flight). A message past that is dropped before its frame is
    // remembered: one forged datagram in a machine's name must not make
    // this machine drop that machine's true states until the race reaches
    // the forged frame.
    const i32 realTime = FrameBound(s);
    const i64 limit = realTime != INT32_MIN ? i64(realTime) : i64(local) + kFrameSlack;
    if (i64(full) > limit) {
        if (realTime != INT32_MIN) NoteFrameRefusal(s, sender, full, realTime, true);
        return;
    }
    sender.lastGameStateFrame = full;
    // Only a machine that rides in the race moves the clock, and another
    // client no further than the host (BelievedBound).
    if (realTime != INT32_MIN && SendsARider(s, sender.id)) {
        const i32 bound = BelievedBound(s, sender, local);
        if (full <= bound) {
            bikes.RaiseRemoteFrame(full);
            if (&sender == s.host && !s.isHost) s.hostFrame = full;
        } else {
            NoteFrameRefusal(s, sender, full, bound, false);
        }
    }
    const i64 ageWide = i64(local) - i64(full);
    const i32 age = ageWide < 0 ? 0 : ageWide > INT32_MAX ? INT32_MAX : i32(ageWide);
    for (u8 i = 0; i < state.count; ++i) {
        const NetGameState::Record& record = state.records[i];
        const i32 index = record.head & 0x1F;
        if (index >= s.riderRecordCount) break;
        // A peer never drives a bike this machine sends itself.
        if (SentLocally(s, index)) continue;
        // Nor one that another machine sends.
        const u16 riderSender = s.records[index].sender;
        if (riderSender == 0 || u16(riderSender & 0xFFFC) != sender.id) {
            NoteRefusal(s, sender, index, kForeign);
            continue;
        }
        NetBikeState decoded;
        NetBikeBlock::Decode(record.block, decoded);
        if (!NetBikeBlock::Sane(decoded)) {
            NoteRefusal(s, sender, index, kNotSane);
            continue;
        }
        if (!bikes.Inside(decoded.position)) {
            NoteRefusal(s, sender, index, kOutside, decoded.position);
            continue;
        }
        s.records[index].copy.TakeState(sender.id, full);
        bikes.Apply(index, record.head, record.valueKey, record.value, decoded, age);
    }
}

}  // namespace NetGameStates
