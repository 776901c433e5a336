// The rules of the waiting-for-players screen of a network race: who is
// ready, when the host starts (41 frames after the last player became
// ready, never earlier), the host's forced start (the late players are
// rejected and the race starts at the next tick), and the list of the
// players not ready (at most 16 names in two columns of eight). The screen
// that shows them reads the session's machines through these.
#pragma once

#include "core/types.h"

struct NetSession;
struct NetPlayer;

namespace WaitingPlayers {

// The host starts once everybody has been ready for more than this many
// ticks.
constexpr i32 kStartDelay = 40;
// The counter a forced start sets: the next tick starts.
constexpr i32 kForcedCount = 3600;
// The reason a late player is rejected with.
constexpr u8 kRejectLate = 21;
constexpr i32 kMaxListed = 16;
constexpr i32 kRowsPerColumn = 8;

struct State {
    i32 counter = 0;
    bool started = false;
};

// Whether a player's state counts as ready (4; in qualifying also 5 and 7).
bool IsReady(i32 state, bool qualify);
// False without a session; else every machine that rides in the race (one
// of the race's riders is its own; every machine before there is a list)
// must be ready (true when it has none): a machine still joining, or one
// that joined after the list was made, holds nobody up.
bool EveryoneReady(const NetSession* session, bool qualify);
// One host tick: true when the race starts now (the counter has passed the
// delay and the screen is the top-most).
bool HostTick(State& state, const NetSession& session, bool qualify, bool topMost);
// A client starts when the host's state is 5, 6 or 7.
bool ClientStarted(const NetSession& session);
// The host's start without the others: every machine that rides in the race,
// is not ready and is not the host's own is rejected; the counter jumps so that
// the next tick starts. The count rejected.
i32 ForceStart(State& state, NetSession& session, bool qualify);
// The names of the riders of the machines that ride in the race and are not
// ready (not the local one, state none of 4..7), at most kMaxListed; the
// count.
i32 NotReadyNames(const NetSession& session, const char* (&names)[kMaxListed]);
// Where listed name k stands, in screen units from the safe area.
void NamePosition(i32 k, f32* x, f32* y);

// How a late machine is turned away (a test listens).
extern void (*reject)(NetPlayer& player, u8 reason);

}  // namespace WaitingPlayers
