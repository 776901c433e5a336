// What the shell hands the floors below it: where a race goes when it is
// left, the attract sequence's press-start text over a demo race, and, with
// VELKOR_AUTOPILOT=1, a computer rider on every local player's pad.
#include <cstdlib>
#include <cstring>

#include "core/input/pads.h"
#include "frontend/frontend_mode.h"
#include "game/app.h"
#include "game/attract.h"
#include "game/game_init.h"
#include "game/mode_switch.h"
#include "race/race_mode.h"
#include "race/race_shell.h"
#include "racers/autopilot.h"

namespace Game {

namespace {
void EnterNewRace() { MainLoop::EnterMode(RaceMode::Init, RaceMode::Update, RaceMode::Render); }
void EnterFrontend() { MainLoop::EnterMode(FrontendMode::Init, FrontendMode::Update, FrontendMode::Render); }
void StartAttract() { Attract::Start(false); }
}  // namespace

bool AutopilotSwitch() {
    const char* v = std::getenv("VELKOR_AUTOPILOT");
    return v && std::strcmp(v, "1") == 0;
}

void InstallShellHooks() {
    RaceShell::hooks.enterNewRace = EnterNewRace;
    RaceShell::hooks.enterFrontend = EnterFrontend;
    RaceShell::hooks.startAttract = StartAttract;
    RaceShell::hooks.markStartPressed = Attract::MarkStartPressed;
    RaceShell::hooks.updateBlink = Attract::UpdateBlink;
    RaceShell::hooks.drawPressStart = Attract::DrawPressStart;
    RaceShell::hooks.centreCursor = App::CentreCursor;
    Pads::filler = AutopilotSwitch() ? Autopilot::FillPad : nullptr;
}

}  // namespace Game
