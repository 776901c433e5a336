// Host: what its own copy of a bike that a peer sends has shown, which a
// finish the peer reports for the bike is held against: whether the copy
// finished, came near its finish or passed it unseen, and the least time
// the bike can have ridden by the states its sender sent.
//
// The least time. A machine composes its game state at most once every
// kStepsApart steps of its race (NetGameStates::Send), and its race clock
// runs at most two frames a step while it catches up with its peers, plus
// the frames it jumps after a stall, which its finishing times count (the
// race clock's jumped frames). So between two states of one sender the bike
// rode at least max(kStepsApart, frames between them / 2) of its time, and
// up to its first state at least half that state's frame. States lost on
// the way only lower the sum. A state counts once the copy has shown it
// short of the line: the copy moves to a state at the race step after it
// came, so a state is held until the next session frame's look at the copy,
// and the states of a frame in which the copy is seen at or past the line
// count for nothing. Once the copy is near its finish the rest of the lap,
// ridden at the fastest a bike rides, is added to the least time.
#pragma once

#include "core/types.h"

struct NetCopyWatch {
    static constexpr i32 kNone = i32(0x80000000u);
    // Race steps between two game states of a machine, at the least.
    static constexpr i32 kStepsApart = 3;
    // The fastest a bike rides (m/s): the rest of a lap from the metres the
    // copy has to go.
    static constexpr f32 kFastestBike = 120.0f;

    // A state of the bike taken from machine at its race frame (frames rise
    // from one state of a machine to the next). Another machine's states
    // (the bike changed hands) start the count again from the bound of
    // their first frame alone.
    void TakeState(u16 machine, i32 frame);
    // Each session frame of the race: what the copy shows now. done: it has
    // done what a result needs (finished; a lap done, in qualifying);
    // metresToFinish: what it has left in the last quarter of its final lap,
    // negative elsewhere.
    void Watch(bool done, f32 metresToFinish);
    // The copy was near its finish and shows nothing at or past it, while
    // its states still come: a finish reported now comes before the copy
    // could show it.
    bool Early() const;
    // Whether the copy finished, passed its line unseen, or came near it.
    bool Reached() const { return seenFinished || seenPast || seenNearLine; }

    // Session frames a near copy's states must have stopped for before a
    // finish is taken without the copy showing it.
    static constexpr i32 kQuietFrames = 60;

    // The sender's frame of the latest state taken (kNone: none) and the
    // machine it came from; the session frames since.
    i32 stateFrame = kNone;
    u16 machine = 0;
    i32 framesQuiet = 0;
    u8 seenFinished = 0;
    u8 seenNearLine = 0;
    // It was near its finish, then no longer there without having finished:
    // its states jumped it past the line.
    u8 seenPast = 0;
    // The least time up to the last state counted, kNone before any.
    i32 leastTime = kNone;
    // The least finishing time: leastTime and the rest of the lap.
    i32 leastFinish = kNone;

private:
    // States taken since the copy was last seen short of the line: those of
    // the last session frame (which the copy shows now) and of this one.
    struct Span {
        i32 time = 0;
        i32 frame = kNone;
    };
    Span shown_, arriving_;
    i32 countedFrame_ = kNone;
    i32 LastFrame() const;
};
