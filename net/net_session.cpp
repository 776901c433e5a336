/*
 * Keeps the machines of a network game in one gapless array sorted by id, finds them by id or
 * address, and sets how often each is sent to. AddPlayer puts a new record among those with id 0,
 * and SetPlayerId later moves it to its sorted place. RemovePlayer saves the named riders, closes
 * the gap and hands the record back to the machine's pool. Indexes into the array therefore hold
 * only until one of these three runs.
 */
#include "net/net_session.h"

#include <cstring>

#include "core/shell/game_flags.h"
#include "net/chat.h"
#include "net/net_machine.h"

namespace net_session {

// Pacing counters stop rising here instead of overflowing in a session that
// runs for months.
constexpr i32 kCounterCap = 1 << 30;

void Count(i32& counter) {
    if (counter < kCounterCap) ++counter;
}

}  // namespace net_session

NetPlayer* NetSession::AddPlayer() {
    if (playerCount >= kMaxPlayers) return nullptr;
    NetPlayer* player = machine->TakePlayer(*this);
    if (!player) return nullptr;
    // Id 0 sorts first, where a machine without an id waits for one.
    int at = 0;
    while (at < playerCount && players[at]->id == 0) ++at;
    // Working from the end down moves each pointer before its place is overwritten.
    for (int i = playerCount; i > at; --i) players[i] = players[i - 1];
    players[at] = player;
    ++playerCount;
    return player;
}

void NetSession::RemovePlayer(NetPlayer& player) {
    int index = -1;
    for (int i = 0; i < playerCount; ++i)
        if (players[i] == &player) index = i;
    if (index < 0) return;
    for (int r = 0; r < player.riderCount && r < NetMsg::kMaxRiders; ++r) {
        if (player.riders[r].name[0] == 0) continue;
        // A full list drops its oldest entry: with ten held, kept is 9, entries 0 to 8 move to 1
        // to 9 and the newcomer takes 0.
        const int kept = departedCount < kMaxDeparted ? departedCount : kMaxDeparted - 1;
        for (int i = kept; i > 0; --i) departed[i] = departed[i - 1];
        departed[0] = player.riders[r];
        departed[0].announced = 0;
        departedCount = kept + 1;
    }
    for (int i = index; i + 1 < playerCount; ++i) players[i] = players[i + 1];
    players[--playerCount] = nullptr;
    // Cleared before the record goes back to the pool, so neither pointer outlives the player's
    // place in the session.
    if (local == &player) local = nullptr;
    if (host == &player) host = nullptr;
    machine->ReturnPlayer(player);
}

void NetSession::SetPlayerId(NetPlayer& player, u16 id) {
    player.id = id;
    for (int r = 0; r < NetMsg::kMaxRiders; ++r) {
        // This gives each rider its own id only while the player id's low two bits are clear.
        // FindRider splits on that basis: 0x0106 is rider 2 of player 0x0104.
        player.riders[r].key[0] = u32(id | r);
        player.riders[r].key[1] = 0;
    }
    // Insertion sort: the list is sorted but for this one record.
    for (int i = 1; i < playerCount; ++i) {
        NetPlayer* const moving = players[i];
        int j = i;
        for (; j > 0 && players[j - 1]->id > moving->id; --j) players[j] = players[j - 1];
        players[j] = moving;
    }
}

NetPlayer* NetSession::FindPlayer(u16 id) const {
    // 0 marks a record still waiting for its id, and several may share it, so it names nobody.
    if (id == 0) return nullptr;
    for (int i = 0; i < playerCount; ++i)
        if (players[i]->id == id) return players[i];
    return nullptr;
}

NetPlayer* NetSession::FindSender(u32 ip, u16 port, u16 senderId) const {
    for (int i = 0; i < playerCount; ++i) {
        NetPlayer* p = players[i];
        if (p == local || p->address.ip != ip || p->address.port != port) continue;
        // A record without an id yet matches on address and port alone, whatever id the header
        // carries.
        if (p->id != 0 && p->id != senderId) continue;
        return p;
    }
    return nullptr;
}

NetRider* NetSession::FindRider(u16 riderId) const {
    NetPlayer* owner = FindPlayer(u16(riderId & 0xFFFC));
    return owner ? &owner->riders[riderId & 3] : nullptr;
}

void NetSession::UpdateSendIntervals() {
    // Outside a running race only the game-state interval is set; the players keep their last send
    // intervals.
    if (!(Game::flags & Game::kFlagRaceRunning)) {
        gameStateInterval = 2;
        return;
    }
    for (int i = 0; i < playerCount; ++i)
        players[i]->sendInterval = u16(NetPacing::SendInterval(players[i]->bandwidth, riderRecordCount, playerCount));
    gameStateInterval = local ? local->sendInterval : 2;
}

void NetSession::CountFrame() {
    net_session::Count(gameStateTimer);
    for (int i = 0; i < playerCount; ++i) {
        net_session::Count(players[i]->framesSinceSlot);
        net_session::Count(players[i]->framesSinceFlush);
        net_session::Count(players[i]->framesSinceStatus);
        net_session::Count(players[i]->framesSinceHostInfo);
        Chat::EarnAllowance(*players[i]);
    }
    const i32 state = local ? local->state : 0;
    // sameStateFrames is 0 on the frame the local state changes, then counts the frames it has
    // held.
    if (state != lastLocalState) {
        lastLocalState = state;
        sameStateFrames = 0;
    } else {
        net_session::Count(sameStateFrames);
    }
}

void NetSession::FlushAll() {
    for (int i = 0; i < playerCount; ++i)
        if (players[i]->out.HasData()) players[i]->Flush();
}

i32 NetPacing::SendInterval(u32 bandwidth, i32 riders, i32 players) {
    if (players <= 1) return 2;
    // A bandwidth of 0 (a peer may say so) gives the slowest pace.
    if (bandwidth == 0) return 30;
    const f64 perPlayer = f64(riders) * 64.0 / f64(players);
    // No riders: nothing limits the rate.
    if (perPlayer <= 0) return 2;
    // Messages a second: with bandwidth 60, 16 riders and 4 players, perPlayer is 256 and q is 60
    // * 128 / 256 / 3 = 10, so the interval is 6 frames.
    const f64 q = f64(bandwidth) * 128.0 / perPlayer / f64(players - 1);
    const f64 interval = 60.0 / q;
    // Tested before the cast, so a huge interval never reaches i32; the negated form sends a NaN
    // to 30 as well.
    if (!(interval < 30.0)) return 30;
    return interval < 2.0 ? 2 : i32(interval);
}
