/*
 * Decides when a waiting network race may start, without drawing or reading input. On the host,
 * HostTick asks EveryoneReady and counts in the caller's State; ForceStart pushes that same
 * counter past the delay, so the start itself still comes out of HostTick. A client keeps no count
 * and just reads the host's state. The loops over the players share PlayerCount as their bound and
 * Rides as their filter.
 */
#include "hud/waiting_players.h"

#include "net/net_player.h"
#include "net/net_session.h"

namespace WaitingPlayers {

namespace waiting_players {

void RejectPlayer(NetPlayer& player, u8 reason) { player.Reject(reason); }

i32 PlayerCount(const NetSession& session) {
    return session.playerCount < NetSession::kMaxPlayers ? session.playerCount : NetSession::kMaxPlayers;
}

// A machine rides in the race when one of the race's riders is its own
// (with no list yet every machine counts).
bool Rides(const NetSession& session, const NetPlayer& player) {
    if (session.riderRecordCount <= 0) return true;
    for (i32 r = 0; r < session.riderRecordCount && r < NetMsg::kMaxRiderRecords; ++r) {
        const u16 owner = session.records[r].owner;
        // The low two bits of the owner are dropped first, so owners 0x0104 to 0x0107 all match
        // the machine with id 0x0104. Owner 0 is skipped, as it would otherwise match an id of 0.
        if (owner != 0 && u16(owner & 0xFFFC) == player.id) return true;
    }
    return false;
}

}  // namespace waiting_players
using namespace waiting_players;

void (*reject)(NetPlayer& player, u8 reason) = RejectPlayer;

bool IsReady(i32 state, bool qualify) { return state == 4 || (qualify && (state == 5 || state == 7)); }

bool EveryoneReady(const NetSession* session, bool qualify) {
    if (!session) return false;
    for (i32 i = 0; i < PlayerCount(*session); ++i) {
        const NetPlayer* player = session->players[i];
        if (player && Rides(*session, *player) && !IsReady(player->state, qualify)) return false;
    }
    return true;
}

bool HostTick(State& state, const NetSession& session, bool qualify, bool topMost) {
    if (state.started) return false;
    if (EveryoneReady(&session, qualify)) ++state.counter;
    // Tested apart from the ready check, so a forced count of 3600 starts the race even if a
    // rejected machine is still listed as not ready. While the screen is not top-most the count is
    // kept and the start waits.
    if (state.counter > kStartDelay && topMost) {
        state.started = true;
        return true;
    }
    return false;
}

bool ClientStarted(const NetSession& session) {
    const i32 s = session.host ? session.host->state : 0;
    return s == 5 || s == 6 || s == 7;
}

i32 ForceStart(State& state, NetSession& session, bool qualify) {
    i32 rejected = 0;
    for (i32 i = 0; i < PlayerCount(session); ++i) {
        NetPlayer* player = session.players[i];
        if (!player || player == session.local || !Rides(session, *player) || IsReady(player->state, qualify))
            continue;
        reject(*player, kRejectLate);
        ++rejected;
    }
    state.counter = kForcedCount;
    return rejected;
}

i32 NotReadyNames(const NetSession& session, const char* (&names)[kMaxListed]) {
    i32 listed = 0;
    for (i32 i = 0; i < PlayerCount(session) && listed < kMaxListed; ++i) {
        const NetPlayer* player = session.players[i];
        if (!player || player == session.local || !Rides(session, *player)) continue;
        // Wider than IsReady: state 6 is left out here although it never counts as ready, so the
        // list can be empty while the race still waits.
        if (player->state >= 4 && player->state <= 7) continue;
        const i32 riders = player->riderCount < NetMsg::kMaxRiders ? player->riderCount : NetMsg::kMaxRiders;
        for (i32 r = 0; r < riders && listed < kMaxListed; ++r) names[listed++] = player->riders[r].name;
    }
    return listed;
}

// Fills each column downwards: k = 9 is column 1, row 1, so x = 0.5 and y = 0.259.
void NamePosition(i32 k, f32* x, f32* y) {
    *x = 0.125f + 0.375f * f32(k / kRowsPerColumn);
    *y = 0.215f + 0.044f * f32(k % kRowsPerColumn);
}

}  // namespace WaitingPlayers
