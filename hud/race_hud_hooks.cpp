// The calls the race makes up into its HUD and race screens, installed when
// the program starts: the race stands below the HUD and is handed these
// instead of including it.
#include "hud/demo_lap.h"
#include "hud/logo_wipe.h"
#include "hud/markers.h"
#include "hud/overlays.h"
#include "hud/race_load_list.h"
#include "hud/race_screens.h"
#include "hud/replay_screen.h"
#include "race/race_hud.h"
#include "race/state/camera.h"

namespace race_hud_hooks {

bool Install() {
    RaceHud::Hooks& h = RaceHud::hooks;
    h.startOverlays = [] { Overlays::Start(RaceLoadList::race); };
    h.initScreens = RaceScreens::Init;
    h.loadPages = [] { RaceLoadList::race.LoadAll(); };
    h.resetMarkers = Markers::Reset;
    h.loadDemoLapOutline = DemoLap::LoadOutline;
    h.shutdownOverlays = Overlays::Shutdown;
    h.restartScreens = RaceScreens::Restart;
    h.updateMarkers = Markers::Update;
    h.updateOverlays = Overlays::Update;
    h.updateScreens = RaceScreens::Update;
    h.recordOnLeaving = RaceScreens::RecordOnLeaving;
    h.showPauseScreen = Race::ShowPauseScreen;
    h.showSavedReplay = ReplayUi::ShowForSavedReplay;
    h.drawMarkers = Markers::Draw;
    h.drawViewWipe = [](const Camera& camera, f32 brightness) {
        LogoWipe::DrawWhiteout(camera, brightness);
        LogoWipe::Draw(&camera.wipe, brightness);
    };
    h.drawScreen = [](f32 brightness) {
        LogoWipe::Draw(&LogoWipe::global, brightness);
        Overlays::DrawFrame();
        RaceScreens::Draw();
    };
    return true;
}

[[maybe_unused]] const bool g_installed = Install();

}  // namespace race_hud_hooks
