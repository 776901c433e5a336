// The race starts of the frontend's three kinds of quick play: each resets
// the game settings, writes the kind's settings from the player's set-up
// choices and adds the entrants. The screens around them (set-up,
// transition) are the flow's (frontend_flow.h).
#pragma once

#include "core/types.h"

class PlayerProfile;
class RosterRider;
struct CircuitRow;

namespace RaceStart {

enum class Kind { kSingleRace, kArcade, kTimeTrial };

// A set-up's choices as the profile keeps them.
struct Choices {
    i32 track = 0;
    i32 weather = 0;
    i32 difficulty = 0;   // 0..3: easy .. legend
    i32 raceLength = 2;   // single race only
    i32 simulation = 0;   // percent
    i32 variants = 0;     // bit 0 mirrored, bit 1 reversed
    u16 cheats = 0;       // the packed cheat word
};

// The kind's choices from the profile (a track of -1 reads as 0).
Choices ChoicesOf(Kind kind, const PlayerProfile& profile);
// Track -1 of the kind's record becomes 0 (entering its set-up).
void FirstTrackIfNone(Kind kind, PlayerProfile& profile);

// Laps of a race-length setting (frontend/race_lengths.h): the full
// distance is the circuit's (3 without a row).
i32 LapsForSetting(i32 setting, const CircuitRow* row);
// The three simulation values of a start: from the difficulty's base
// (single race and arcade, which also set "game/ai_difficulty" to the
// difficulty + 1) or the percentage alone (time trial).
f32 SimulationFactor(Kind kind, i32 difficulty, i32 percentage);
// An arcade race's time limit in seconds on a circuit: the time of its
// length at an arcade pace, more on the easier difficulties.
i32 ArcadeTime(i32 track, i32 difficulty);

// The rider the profile rides: its chosen roster rider, else the first
// roster rider the profile has unlocked (which becomes its choice).
RosterRider* ChosenRider(PlayerProfile& profile);

// Writes the kind's settings and entrants (the time trial's ghosts come
// with AddGhosts once the ghost's load has answered). frameCounter draws
// the single race's grid slot.
void Write(Kind kind, const Choices& choices, PlayerProfile& profile, u32 frameCounter);
// The time trial's ghosts: ghostResult 3 when no ghost lap is stored.
void AddGhosts(PlayerProfile& profile, i32 ghostResult);

// The log line of a start ("Frontend: start quick_race track 3 laps 2
// bikes 20").
void LogStart();

}  // namespace RaceStart
