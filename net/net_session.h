// A network game (`NetSession`): its machines, kept sorted by player id, the
// local and host machines among them, the race's rider records, and the
// eleven sequence-numbered slots through which the host replicates the
// session's state to every client.
#pragma once

#include "core/types.h"
#include "net/net_bytes.h"
#include "net/net_copy_watch.h"
#include "net/net_messages.h"
#include "net/net_player.h"
#include "net/net_rider_look.h"
#include "net/net_slot_payload.h"

struct Bike;
struct NetBikeState;
struct NetMachine;

// One rider of the race (16 at most).
struct NetRiderRecord {
    u16 owner = 0;   // the rider's own id; 0 for a computer-controlled rider
    u16 sender = 0;  // a rider id of the machine that sends its state; 0 = nobody
    u8 computer = 0;
    i32 colour = 0;
    i32 progress = -1;
    i32 confirmed = -1;
    u8 final = 0;
    i32 points = 0;
    RiderLook look;
    // Host: what its copy of the bike showed, which a value reported for
    // the rider is held against (net_copy_watch.h).
    NetCopyWatch copy;
    // Host: the machine whose reported value the record holds (0: none, or
    // the host's own), held again against the copy as it goes on.
    u16 reportedBy = 0;
    // Host: frames since a value reported for the rider was first refused
    // (-1: none refused since) and the machine that reported it, whether
    // that was logged, and whether the record was closed without a value:
    // placed as a rider who did not finish (final, confirmed -1; slot 9
    // carries it as NetRaceRules::kClosedValue).
    i32 refusedFrames = -1;
    u16 refusedBy = 0;
    u8 refusalLogged = 0;
    u8 closed = 0;
};

// A slot's message (head byte k, u32 sequence, payload), rebuilt in place.
struct NetSlotBuffer {
    static constexpr u32 kCapacity = 768;
    u8 bytes[kCapacity] = {};
    NetWriter writer{bytes, kCapacity};
    u32 Length() const { return writer.used; }
};

struct NetSession {
    static constexpr int kMaxPlayers = 23;
    static constexpr int kMaxDeparted = 10;
    static constexpr int kSlots = NetMsg::kSlotCount;

    explicit NetSession(NetMachine& owner) : machine(&owner) {}
    NetSession(const NetSession&) = delete;
    NetSession& operator=(const NetSession&) = delete;

    NetMachine* machine;
    u8 closing = 0;
    u8 active = 0;
    u8 isHost = 0;
    i32 playerCount = 0;
    NetPlayer* players[kMaxPlayers] = {};  // sorted by id
    NetPlayer* local = nullptr;
    NetPlayer* host = nullptr;
    i32 riderRecordCount = 0;
    NetRiderRecord records[NetMsg::kMaxRiderRecords];
    // Host: the current sequence of each slot. Client: the highest applied.
    i32 slotSequence[kSlots] = {};
    NetSlotBuffer slots[kSlots];
    NetSlotBuffer setup;  // the local machine's RiderSetup message
    u32 setupSequence = 0;
    u8 ackNeeded = 0;
    u8 setupResend = 0;
    u16 unknownIds[4] = {};
    i32 gameStateInterval = 2;
    i32 gameStateTimer = NetPlayer::kFramesLong;
    // Session frames whose race frame moved on since the last game state
    // (at least NetCopyWatch::kStepsApart between two), and the race frame
    // last seen.
    i32 stepsSinceState = NetPlayer::kFramesLong;
    i32 stateStepFrame = NetPlayer::kNoFrame;
    i32 sameStateFrames = NetPlayer::kFramesLong;
    i32 lastLocalState = 0;
    i32 secondsLeft = -1;
    i32 leaderProgress = -1;  // hundredths of a lap
    i32 laps = 0;
    u32 raceNumber = 0;
    u32 raceSlot1Sequence = 0;  // the slot-1 sequence the race was set up with
    u32 acknowledgedRace = 0;   // the last race number this machine has seen
    u32 enteringRace = 0;       // the race being entered (0 none): entered once
    i32 scoringKind = 0;        // the race's: 0 championship, 1 tag, 2 stunt, 3 qualify
    u8 qualifyingRound = 0;     // the next race is the qualifying round of a race
    u8 resultsPending = 0;      // a qualifying round's results give no points
    u8 resultsHold = 0;         // points are not recomputed
    u8 startAssignment = 0;     // a race's start-of-race sender assignment waits
    u8 raceSettings[NetSlotPayload::kRaceSettingsSize] = {};
    // The race whose clock is held against real time: from clockStartFrame
    // at clockStartMs on (net_game_state.h); 0 none. A client keeps the
    // host's latest frame it believed (NetPlayer::kNoFrame none).
    u32 clockRace = 0;
    u32 clockStartMs = 0;
    i32 clockStartFrame = 0;
    i32 hostFrame = NetPlayer::kNoFrame;
    // Entrant-list parts as received (client): slots 4-7 messages.
    u8 entrantParts[4][NetSlotBuffer::kCapacity] = {};
    u32 entrantPartLength[4] = {};
    // Datagrams the receive loop refused (answered or not).
    u32 refusedDatagrams = 0;
    // Riders of removed machines, the most recent first.
    NetRider departed[kMaxDeparted];
    i32 departedCount = 0;

    // Takes a record of the machine's pool and appends it; null when none is free.
    NetPlayer* AddPlayer();
    // Puts its named riders at the front of the departed list, resets the
    // record, returns it to the pool and drops it from the list (clearing
    // the local or host pointer when it was one).
    void RemovePlayer(NetPlayer& player);
    // Sets the id of the machine and of its riders, and re-sorts the list.
    void SetPlayerId(NetPlayer& player, u16 id);
    NetPlayer* FindPlayer(u16 id) const;
    // The machine a datagram came from: the same IPv4 and port, and when the
    // machine has an id, the same id in the header; null when none.
    NetPlayer* FindSender(u32 ip, u16 port, u16 senderId) const;
    // The rider a rider id names (player id | index), or null.
    NetRider* FindRider(u16 riderId) const;

    // The send intervals for the players' bandwidth (every frame and at start).
    void UpdateSendIntervals();
    // Every player's three pacing counters and the game-state timer rise by
    // one, and each player earns a frame of chat allowance.
    void CountFrame();
    // Flushes every player's datagram that holds data.
    void FlushAll();
    // A received record into its bike (net_bike_apply.cpp): the pose moved
    // on by the message's age, the momenta, the control values; the bike's
    // own suspension stays. head is the record's head byte.
    static void ApplyBikeState(Bike& bike, u8 head, const NetBikeState& state, i32 age);
};

namespace NetPacing {
// Frames between game-state messages to a machine of bandwidth b, with n
// machines and riders rider records: (b * 128) / (riders * 64 / n) / (n - 1)
// messages a second, 2 to 30 frames apart.
i32 SendInterval(u32 bandwidth, i32 riders, i32 players);
}  // namespace NetPacing
