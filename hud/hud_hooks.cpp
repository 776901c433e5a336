// What the rooms under the HUD ask of it, installed when the program
// starts: a challenge's result screens, and the logo wipe over a bike put
// back on the track. The career and the racers stand below the HUD and are
// handed these instead of including it.
#include "career/challenge.h"
#include "hud/challenge_screens.h"
#include "hud/logo_wipe.h"
#include "racers/bikes.h"

namespace hud_hooks {

bool Install() {
    Challenges::showPassed = ChallengeScreens::ShowPassed;
    Challenges::showFailed = ChallengeScreens::ShowFailed;
    Bikes::startWipe = LogoWipe::Start;
    Bikes::wipeLength = LogoWipe::Length;
    return true;
}

[[maybe_unused]] const bool g_installed = Install();

}  // namespace hud_hooks
