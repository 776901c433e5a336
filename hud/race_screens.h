// The screens a race shows, and the frame they stand in: at race start the
// screen objects and the race's screen stack; each update the race
// background behind the screens that want it, the HUD's fade, the end of
// the race's screens when the race is over, and the stack's update; at
// render time the stack over the finished 3D frame.
//
// Class flags the race reads: 1 pauses the race, 2 wants the race
// background behind it, 4 hides the HUD.
#pragma once

#include "core/types.h"
#include "ui/screen.h"

namespace RaceScreens {

// The race's own screens: the background behind full screens, and the
// blank screen that keeps the HUD hidden while the race is left.
class Background : public Screen {
public:
    Background();
    static Background& Get();
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;
};

class Blank : public Screen {
public:
    Blank();
    static Blank& Get();
};

// Builds the screen objects (their fades from the transition speed) and
// the race's stack.
void Init();
// Closes every screen and opens the one the race starts with (the starting
// grid in a championship race unless skipGrid).
void Restart(bool skipGrid);
// Once a race update, after the sub-steps.
void Update();
void Draw();

// The screen the game mode ends its race with (the finish at once when it
// has none).
void ShowEndScreen();
// The race's results handed on, every player's result recorded, and the
// race left: flag 0x100 and the blank screen.
void Finish();
void ShowBlank();

// The championship step after a championship race's results: the race
// recorded in the first local player's season (Seasons::FinishRace, once a
// race; the finish records a career weekend's qualifying and a race ended
// without its results the same way) and true when the season then shows its
// standings (a test replaces it).
extern bool (*applyChampionship)();
bool ApplyChampionship();
// Set once the race has shown the championship standings after its results
// (the frontend shows them between rounds otherwise).
extern bool standingsShown;
// A career weekend's qualifying or race recorded in the first local
// player's season (Seasons::FinishRace) from the results collected last,
// once a race: championshipRecorded is set then, and cleared at the race's
// start.
void RecordChampionship();
extern bool championshipRecorded;
// A race left another way than through its finish (run/leave_race) records
// what it has when it leaves for the frontend: the bikes that finished.
void RecordOnLeaving();

}  // namespace RaceScreens

namespace Race {
// Opens the pause screen for the local player (pad index); nothing while
// the pause lock is held.
void ShowPauseScreen(i32 player);
// Held while the race's result screens run.
extern bool pauseLock;
}  // namespace Race
