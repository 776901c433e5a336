// The race starts of a career: the weekend's three sessions of a round (and
// its race from the grid screen) and a challenge. Each resets the game
// settings, writes the session's settings and adds the entrants; showing
// the transition is the flow's.
#pragma once

#include "core/types.h"

class PlayerProfile;
struct Season;

namespace FrontendFlow {
// The simulation factor of the career's races: the difficulty's base from
// "game/simbase/..." (0 outside 0..3), moved toward 1 by the percentage,
// stored as the three session words.
f32 SetCareerSimulation(i32 difficulty, i32 percentage);
}  // namespace FrontendFlow

namespace CareerStarts {

// The weekend session states a start writes into the season.
enum Session : i32 {
    kChallenge = 0,
    kPractice = 1,
    kQualifying = 2,
    kRace = 3,
    kRaceFromGrid = 4,
};

// One session of the season's selected round for the profile's current
// season (slot). False when the round has no circuit.
bool StartSession(Session session, PlayerProfile& profile, i32 slot);

// A challenge of the season's round: the challenge table's entry (round,
// number). False when there is no such challenge.
bool StartChallenge(PlayerProfile& profile, i32 slot, i32 number);

// The folder a challenge's files are read from ("challenges/<id>/...");
// the challenge's "game.cfg" is applied by this hook (tests replace it).
extern void (*loadChallengeSettings)(const char* identifier);

}  // namespace CareerStarts
