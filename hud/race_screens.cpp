#include "hud/race_screens.h"

#include "core/shell/game_flags.h"
#include "core/shell/log.h"
#include "core/shell/main_loop.h"
#include "race/race_clock.h"
#include "ui/screen_stack.h"

namespace RaceScreens {

namespace {
// Steps spent in the phase the stand-in waits on.
i32 g_gridSteps = 0;
i32 g_finishedSteps = 0;
}  // namespace

void Init() {
    g_gridSteps = g_finishedSteps = 0;
    // The race's stack, for the screens other parts show over it.
    ScreenStack::Init(1);
}

void Restart(bool) { g_gridSteps = g_finishedSteps = 0; }

void Update() {
    ScreenStack::Update();
    if (RaceClock::phase == RaceClock::kStartingGrid && !RaceClock::timed) {
        if (++g_gridSteps >= kGridFrames) {
            g_gridSteps = 0;
            RaceClock::NextStartPhase();
        }
    }
    if (RaceClock::phase == RaceClock::kAllFinished && !(Game::flags & Game::kFlagLeave)) {
        if (++g_finishedSteps >= kResultsFrames) Game::flags |= Game::kFlagLeave;
    }
}

void Draw() { ScreenStack::Render(nullptr); }

}  // namespace RaceScreens

namespace Race {
void ShowPauseScreen(i32 player) {
    // Nothing closes the stand-in's screen: asked again on the next step it
    // is still the same pause.
    static i32 s_lastStep = -2;
    if (MainLoop::stepCount - s_lastStep > 1) Log::Printf("Race: pause screen for player %d\n", int(player));
    s_lastStep = MainLoop::stepCount;
}
}  // namespace Race
