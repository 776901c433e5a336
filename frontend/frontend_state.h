// What the frontend keeps across game modes and what its screens share
// while it runs: the flow to resume after a race, the count of frontend
// updates and the time trial's ghost switch.
#pragma once

#include "core/types.h"

class TweakBool;

namespace Frontend {

// The flow the frontend resumes when it is next entered.
enum ReturnState : i32 {
    kReturnNone = 0,
    kReturnSingleRace = 1,
    kReturnCareer = 2,
    kReturnArcade = 3,
    kReturnTimeTrial = 4,
    kReturnMiniGames = 5,
    kReturnReplayChoice = 6,
    kReturnNetworkMenu = 7,  // a network session ended during a race
    kReturnSoundOptions = 8, // the music visualiser entered from the sound options
    kReturnPlayerSoundOptions = 9, // ... from the sound options over a player's own options
};
extern i32 returnState;

// Frontend updates since the mode was entered (blinks and animations).
extern u32 frameCounter;

// How much of the frontend shows (1 all of it, 0 black): the race
// transition fades it out, the credits roll with its last line.
extern f32 fadeLevel;

// "debugcheat/minigames_unlocked": the game-mode menu offers the
// mini-games (the credits roll's secret line sets it).
extern TweakBool& miniGamesUnlocked;

// Whether the time trial being started rides against a stored ghost lap.
extern bool raceHasGhost;

// The menus' music ("frontend"), started and logged ("Music: the menus'
// music").
void PlayMenuMusic();

}  // namespace Frontend
