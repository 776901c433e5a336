// What the pause menu's items do, and the routine that gives a player's
// changed options to his bike, which the screens that close over a pause
// call. Questions are asked in an alert on layer 3; its first answer (yes)
// goes on, any other leaves everything as it was.
#pragma once

#include "core/types.h"

struct Bike;
class MenuValueItem;

namespace PauseActions {

// The player whose options wait to be given to his bike (-1 none).
extern i32 pendingPlayer;
// Set when a player quits the race.
extern bool raceQuit;

// The pending player's options to his bike: control, and when the
// profile's set-up changed, the bike rebuilt from its parameters.
void ApplyPendingOptions();
// Applies the options and closes the pause screen.
void Resume();
// Asks, then restarts: race flags 0x1100, the blank screen, the players'
// results recorded.
void Restart();
// Asks, then quits: race flags 0x980 and the race's finish.
void Quit();
// Asks, then closes the current network session (the busy indicator waits
// while the others are told) and quits as Quit does.
void LeaveSession();
// Asks, then resumes, clears the pause player's bike's no-record mark (the
// lap after the monitor starts clean) and shows the qualifying monitor.
void ShowQualifyMonitor();
// Shows the reposition screen over the pause.
void Reposition();
// The player options; their controller item runs Controls.
void Options();
// The controller page of the player the chooser finds (the pause player),
// of player 0 when none is found.
void Controls();
void BikeSetup();
void ToggleSplitLayout();
// The time trial's ghost rider choice of the player's profile, as the
// pause's value item (null for a player without a profile); stepping runs
// the item's choice, which moves it to the other answer.
MenuValueItem* GhostSetting(i32 player);
void StepGhostSetting();

// What the actions call that a test replaces: the bike's rebuild after a
// set-up change, and the record of every player's result.
extern void (*rebuildBike)(Bike* bike);
extern void (*recordPlayerResults)();
void RebuildBike(Bike* bike);
void RecordPlayerResults();

}  // namespace PauseActions
