// The game state of a network race: each machine sends, for every rider
// record it is the sender of, the bike's head byte, one replicated value
// and its 56-byte block in one GameState message; a receiver places each
// record on its bike, moved on by the message's age.
//
// Frame word: bits 0-12 the race frame's low 13 bits, bit 13 set while the
// race frame is below -18000, bits 14-15 the race number's low two bits.
#pragma once

#include "core/types.h"
#include "core/maths/vec3.h"
#include "net/net_bike_block.h"

struct NetPlayer;
struct NetReader;
struct NetSession;

// What network play reads and writes of the race's bikes, rider record i
// being bike i (the race's adapter, or a test's).
class NetRaceBikes {
public:
    virtual ~NetRaceBikes() = default;
    virtual i32 RaceFrame() const = 0;
    // A peer's frame: the race clock's highest remote frame rises to it.
    virtual void RaiseRemoteFrame(i32 frame) = 0;
    // The bike of rider record index: its head flags (bit 6 the body's flags
    // are set, bit 7 its network flag), its replicated value (key 0x3F
    // when it has none) and its state. False when there is no bike.
    virtual bool Capture(i32 index, u8* headFlags, u8* valueKey, u32* value, NetBikeState& state) = 0;
    // A received record for the bike of index.
    virtual void Apply(i32 index, u8 head, u8 valueKey, u32 value, const NetBikeState& state, i32 age) = 0;
    // Whether a received position lies where a bike can be: inside the
    // track's bounds (by default anywhere).
    virtual bool Inside(const Vec3&) const { return true; }

    // What the series rules read of the bikes (by default: no bike).
    // Each session frame of race number race: the frames the race clock
    // followed are noted for every bike that has just finished.
    virtual void NoteFinishes(u32) {}
    // The bike's value by scoring kind: its finishing time by the race
    // clock, its score once finished (tag, stunt) or its best lap
    // (qualify); -1 none yet.
    virtual i32 Progress(i32, i32) const { return -1; }
    // The steps the bike's lap timer counted to its finish; -1 none yet.
    virtual i32 StepsRidden(i32) const { return -1; }
    // Whether this machine's copy of the bike has done what a result needs:
    // finished (a lap done, in qualifying).
    virtual bool Done(i32, i32) const { return false; }
    // The metres this machine's copy of the bike still has to ride to its
    // finish while it is in the last quarter of its final lap; negative
    // anywhere else.
    virtual f32 MetresToFinish(i32) const { return -1.0f; }
    // Laps done in hundredths of a lap (laps x 100 once finished); -1 none.
    virtual i32 LapProgress(i32, i32) const { return -1; }
    // Where the bike stands; false without one.
    virtual bool Position(i32, Vec3*) const { return false; }
};

namespace NetFrameWord {
constexpr i32 kFarPast = -18000;
constexpr i32 kTrustedFrom = -300;

u16 Make(i32 raceFrame, u32 raceNumber);
// Whether the word belongs to the race; the message's full frame as the
// receiver rebuilds it from its own frame local.
bool SameRace(u16 word, u32 raceNumber);
i32 FullFrame(u16 word, i32 localFrame);
}  // namespace NetFrameWord

namespace NetGameStates {
// The real time a race's clock is held against (tests replace both): the
// milliseconds of the step timer and the game's speed ("run/speed").
extern u32 (*milliseconds)();
extern f32 (*speed)();
// Frames a peer may lie ahead of the bounds below (messages in flight).
constexpr i32 kFrameSlack = 60;
// Each session frame of a race in which this machine rides (state 4 to 8),
// with its race frame: the real time its clock is held against starts.
// The host starts its starting lights before every client (a client starts
// them once it sees the host's), so the host starts it there: no client's
// frame can be further on than the host's lights and real time since. A
// client cannot know when the host's lights began, only that it was after
// every machine was ready: it starts it at its first frame of the race,
// counted as the lights' first frame (-180).
void MarkRaceStart(NetSession& session, i32 raceFrame);
// The latest race frame a peer can have reached by now: the start frame
// above, the frames of real time since, and kFrameSlack. INT32_MIN before
// MarkRaceStart.
i32 FrameBound(const NetSession& session);
// The latest frame of a peer's message the race clock follows: FrameBound
// for the host's messages (on a client) and for every message on the host;
// another client's, on a client, no further than the host's latest
// believed frame (or this machine's own) and kFrameSlack.
i32 BelievedBound(const NetSession& session, const NetPlayer& sender, i32 localFrame);
// Whether this machine sends the record's state: its sender id is one of
// this machine's rider ids.
bool SentLocally(const NetSession& session, i32 recordIndex);
// The GameState message of every record this machine sends, into out;
// its length, 0 when no record was appended.
u32 Compose(const NetSession& session, NetRaceBikes& bikes, u8* out, u32 capacity);
// Each session frame of a race: when the game-state timer is past the
// interval and the race has stepped in NetCopyWatch::kStepsApart session
// frames since the last message, the message goes to every other machine in
// states 4 to 8 whose send interval has passed (always the first time after
// a reset).
void Send(NetSession& session, NetRaceBikes& bikes);
// A GameState message from a known machine (the reader after the head
// byte). A record is placed on its bike only when the machine sends that
// rider and the state is sane and inside the track (others are read past,
// and the first of each kind from a machine is logged). A message whose
// frame is past FrameBound (before this machine's race has begun: past its
// own frame and kFrameSlack) is dropped whole, its frame not remembered;
// otherwise the frame is the machine's latest, and raises the race
// clock's remote frame when the machine sends a rider and the frame is not
// past BelievedBound.
void Receive(NetSession& session, NetPlayer& sender, NetReader& message, NetRaceBikes& bikes);
}  // namespace NetGameStates
