#include "tools/racesim/game_driver.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/input/pads.h"
#include "core/shell/app.h"
#include "core/shell/main_loop.h"
#include "core/shell/scripted_play.h"
#include "game/app.h"
#include "game/game_init.h"
#include "game/main_loop.h"
#include "game/mode_switch.h"
#include "graphics/device.h"
#include "graphics/frame_notes.h"
#include "graphics/render_frame.h"
#include "platform/gfx/png_writer.h"
#include "platform/window.h"
#include "race/state/camera.h"
#include "race/cameras.h"
#include "race/state/entrant.h"
#include "race/race_mode.h"
#include "racers/autopilot.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "racers/rider.h"
#include "track/effects/sun_flare.h"
#include "track/track.h"
#include "tools/gl_pictures/gl_pictures.h"
#include "tools/racesim/race_entry.h"

namespace RaceSim {

namespace game_driver {

bool Set(const char* name) {
    const char* v = std::getenv(name);
    return v && v[0];
}

}  // namespace game_driver

bool StartGame(std::string* why) {
    if (!game_driver::Set("VELKOR_HEADLESS")) setenv("VELKOR_HEADLESS", "1", 1);
    if (!game_driver::Set("VELKOR_AUDIO")) setenv("VELKOR_AUDIO", "null", 1);
    App::InstallAbnormalEnds();
    MainLoop::ResetStepsRun();
    // The lockstep clock and the script, before anything reads a clock or a
    // pad, as the game's own start has them.
    ScriptedPlay::Prepare();
    Plat::CreateGameWindow("Velkor2", App::WindowProc);
    Game::InstallShellHooks();
    i32 count = 0;
    const Game::InitStep* steps = Game::InitSteps(&count);
    // Every step but the last, which enters the first mode, and but the
    // settings file: the race program races at the game's own defaults and
    // its command line's settings, whatever settings file a player's runs
    // (the launcher, ./play.sh) left beside it.
    for (i32 i = 0; i + 1 < count; ++i) {
        if (steps[i].run == Game::LoadSettingsFile) continue;
        steps[i].run();
        if (!Plat::HasWindow()) {
            *why = std::string("the game's start-up ended at its step \"") + steps[i].name + "\" (see velkor.log)";
            return false;
        }
    }
    App::readErrorHook = App::ReadErrorAbort;
    return true;
}

bool EnterRace(const Options& options, std::string* why) {
    if (!WriteRaceSettings(options, why)) return false;
    Riders::drawn = options.ridersDrawn;
    if (options.players > 0) Pads::filler = game_driver::Set("VELKOR_SCRIPT") ? nullptr : Autopilot::FillPad;
    // The script plays from the race's first step (the game starts it with
    // its message loop, which this driver does not run).
    ScriptedPlay::Begin();
    MainLoop::EnterMode(RaceMode::Init, RaceMode::Update, RaceMode::Render);
    return true;
}

bool GameStep() {
    if (!MainLoop::DispatchPending()) return false;
    const bool grab = MainLoop::StepOnce();
    // The mode switch moves on only once its loading screen has been drawn;
    // the race's own frames are drawn only when asked for.
    if (grab || !InRace()) Render::RenderFrame(grab);
    return Plat::HasWindow();
}

bool InRace() { return MainLoop::update == RaceMode::Update; }

bool GrabFrame(const std::string& path, std::string* why) {
    Render::RenderFrame(true);
    const u32 w = Device::presentParams.BackBufferWidth, h = Device::presentParams.BackBufferHeight;
    std::vector<u8> rgba;
    if (!GlPictures::ReadFrontRgba(w, h, &rgba) || !Gfx::WritePng(path, w, h, rgba)) {
        *why = path + " could not be drawn or written";
        return false;
    }
    FrameNotes::WriteBeside(path);
    return true;
}

void ChaseView() {
    Camera* c = Cameras::activeCount > 0 ? Cameras::active[0] : nullptr;
    if (!c) return;
    c->SetKind(Camera::kChase1);
    // A race with a bike in a custom livery (--custom, --created) is
    // pictured behind the first such bike, not the one the camera was on.
    for (i32 i = 0; i < Bikes::count; ++i) {
        Bike* bike = Bikes::table[i];
        if (bike && bike->entrant && bike->entrant->customLivery) {
            c->target = bike;
            break;
        }
    }
    c->Update(false);
}

void FaceTheSun() {
    Camera* c = Cameras::activeCount > 0 ? Cameras::active[0] : nullptr;
    if (!c || !Track::current) return;
    // The sun as it is drawn (the circuit's look may raise or lower it).
    const Vec3 sun = SunFlare::SunDirection();
    Vec3 flat(sun.x, 0.0f, sun.z);
    const f32 across = Vec3::Length(flat);
    if (across < 1e-4f) return;
    flat = flat * (1.0f / across);
    // The sun a little under the top of the picture when it stands high.
    const f32 rise = std::min(sun.y / across, std::tan(c->fov * 0.4f));
    Vec3 forward = flat + Vec3(0.0f, rise, 0.0f);
    forward = forward * (1.0f / Vec3::Length(forward));
    Vec3 side;
    Vec3::Cross(side, Vec3(0, 1, 0), forward);
    side = side * (1.0f / Vec3::Length(side));
    Vec3 up;
    Vec3::Cross(up, forward, side);
    c->forward = forward;
    c->up = up;
    for (int frame = 0; frame < 8; ++frame) Render::RenderFrame(false);
}

void CockpitView() {
    Camera* c = Cameras::activeCount > 0 ? Cameras::active[0] : nullptr;
    if (!c) return;
    c->SetKind(Camera::kCockpit1);
    if (Bikes::count > 0 && Bikes::table[0]) c->target = Bikes::table[0];
    c->Update(false);
}

void StopGame() {
    Pads::filler = nullptr;
    if (Plat::HasWindow()) Plat::DestroyWindow();
    App::ShutDownServices();
}

}  // namespace RaceSim
