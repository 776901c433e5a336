// The replay screen over a playback: the panel's logo, its twelve buttons,
// the race clock in display digits over dark eights, and the caption of
// the selected button. It fades in and out with the panel's hide button,
// starts the playback when it opens and pauses it once when another screen
// opens above it. Shown from the pause menu (parameters all 0) or after the
// race (word 6 set).
#pragma once

#include "core/types.h"
#include "hud/replay_panel.h"
#include "ui/screen.h"

class ReplayScreen : public FadingScreen {
public:
    ReplayScreen();
    static ReplayScreen& Get();

    void Enter(ScreenParams& params) override;
    void Tick(ScreenParams& params) override;
    i32 Input(ScreenParams& params, u32 event) override;
    void Draw(ScreenParams& params, f32 transition, bool isTop) override;

    // The clock's text for a race frame count ("%d:%02d") moved into the
    // display digits, and the same with every digit a dark "8".
    static void ClockTexts(i32 frames, char* clock, char* eights, size_t size);

    ReplayUi::Panel panel;
    f32 fade = 0.0f;
    i32 pausedPlayer = -1;
};

namespace ReplayUi {
// Queues the panel's pages on the race's load list (race start).
void QueuePages();
// Shows the replay screen from the pause menu for the pausing player.
void ShowFromPause();
// Whether the race's recording can be watched after the race: a replay
// was stored, the race is not being left or quit, and it is not itself a
// playback or a network race.
bool WantedAfterRace();
// Shows the replay screen for the replay after the race; its end leaves
// the race.
void ShowAfterRace();
// Shows the replay screen over a saved replay watched from the frontend
// (its save cell grey); stopping it leaves the race for the frontend.
// False when the playback did not start.
bool ShowForSavedReplay();
// After the replay after the race: leaves the race (the race screens'
// update, outside the playback's step).
void LeaveWhenOver();
// Whether the save job ran and how it went (for the racesim's log).
extern i32 saveResult;
}  // namespace ReplayUi
