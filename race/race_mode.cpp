/*
 * Loads a race, puts it back to its start and steps it. Init loads the circuit and its effects,
 * has Reset make the bikes and riders, and only then loads what depends on them, such as the
 * drawing and the cameras. Update runs the race flow, then the parts of a fixed table in order,
 * and afterwards the fades, sound levels, screens and network once. The flow leaves or restarts
 * the race by the count of black frames kept here, so the fade has to be stepped for either to
 * happen.
 */
#include "race/race_mode.h"

#include <algorithm>
#include <cstdio>

#include "career/challenge.h"
#include "core/files/loader_progress.h"
#include "core/input/pads.h"
#include "core/memory/memory_context.h"
#include "core/shell/app.h"
#include "core/shell/game_flags.h"
#include "core/shell/log.h"
#include "core/shell/main_loop.h"
#include "core/tweak/tweak_kinds.h"
#include "graphics/effects/screen_fade.h"
#include "physics/collision_world.h"
#include "race/state/arcade_rules.h"
#include "race/state/camera.h"
#include "race/cameras.h"
#include "race/cameras/camera_spray.h"
#include "race/cameras/camera_vars.h"
#include "race/state/entrants.h"
#include "race/state/game_settings.h"
#include "race/state/lap_timer.h"
#include "race/state/logo_wipe.h"
#include "race/state/race_clock.h"
#include "race/race_drawing.h"
#include "race/race_hud.h"
#include "race/race_net.h"
#include "race/race_settings_log.h"
#include "race/race_shell.h"
#include "race/replay.h"
#include "racers/ai_catchup.h"
#include "racers/bikes.h"
#include "racers/grid_girl.h"
#include "racers/rider.h"
#include "sound/crowd.h"
#include "sound/sound.h"
#include "sound/sound_stream.h"
#include "track/cheats.h"
#include "track/circuit_table.h"
#include "track/drawing/sky.h"
#include "track/effects/detail_blur.h"
#include "track/effects/race_effects.h"
#include "track/instances.h"
#include "track/track.h"
#include "track/track_sections.h"
#include "ui/bars.h"
#include "core/text/text.h"
#include "core/text/text_ids.h"
#include "ui/controller_alert.h"
#include "ui/alert_screen.h"
#include "ui/screen_stack.h"

namespace RaceMode {

// True from Init to the end of the first Reset, which tells a fresh load from a restart by it.
bool firstLoad = false;
// Whether the cameras were reset for this start. UpdateFlow sets it as the starting lights begin,
// so they are reset once; Init and a restart clear it again.
bool camerasReset = false;
bool demoLapSkip = false;
i32 demoLapSavedKind = -1;
// Black frames in a row; one that is not black puts it back to 0. UpdateFlow leaves the race when
// it is above 3, so at the fourth.
i32 blackFrames = 0;
f32 musicRamp = 1.0f;
TweakBool fast("game/fast", false);
TraceFn trace = nullptr;
void (*createFrontendScreens)() = nullptr;

// The trace is told before the part runs, so the last name traced is the part still at work. A
// plain function pointer takes only lambdas without captures, so values reach them through globals
// or statics.
void Run(const char* part, void (*fn)()) {
    if (trace) trace(part);
    fn();
    // Between the load's steps the loading screen is drawn and the network
    // answered, so a slow load keeps its session.
    if (Game::flags & Game::kFlagLoading) Loader::Progress();
}

namespace race_mode {

// Each sub-step advances the physics by this much. Fast mode runs more sub-steps of the same
// length, 4/60 s for one Update, rather than one longer step.
constexpr f32 kStep = 1.0f / 60.0f;
// From 0 the music is back at full level after 31 updates: 30 steps reach 0.999 and the next is
// capped at 1.
constexpr f32 kMusicRampStep = 0.0333f;
// The layer of the controller alert.
constexpr i32 kAlertLayer = 7;

// A frame was drawn since the last step (race_render.cpp counts black frames
// then; without drawing the steps at black stand in for them).
bool g_drawnSinceStep = false;
// A race's quit from the pause screen: its results are not entered.
bool g_quit = false;

// What the race's memory level takes with it when the mode switch pops it.
void ReleaseRace(void*) {
    Riders::DestroyAll();
    GridGirl::Forget();
    Bikes::DestroyAll();
    RaceDrawing::Forget();
    Cameras::Release();
}

// Goes through the whole table, not just the first Entrants::count rows, so an unused row must not
// keep the local player kind.
i32 LocalPlayers() {
    i32 n = 0;
    for (const Entrant& e : Entrants::table) n += e.kind == kEntrantLocalPlayer ? 1 : 0;
    return n;
}

void StepWorld() { CollisionWorld::Step(kStep); }
// The spray is updated even with droplets off and is told so by its argument.
void DropletsUpdate() {
    CameraSpray::UpdateAll(Droplets::state.enabled != 0);
    Droplets::Update(0);
}
void CamerasUpdate() { Cameras::Update(0); }
void CamerasFrozen() { Cameras::Update(1); }
// An empty camera slot still gets a forward, straight along z, so that the array has no gaps and
// its indices stay those of the views.
void SkyUpdate() {
    if (!Track::current) return;
    Vec3 forwards[Cameras::kMaxActive];
    const i32 n = std::clamp(Cameras::activeCount, 0, Cameras::kMaxActive);
    for (i32 i = 0; i < n; ++i) forwards[i] = Cameras::active[i] ? Cameras::active[i]->forward : Vec3(0, 0, 1);
    Sky::Update(*Track::current, forwards, n);
}
// The wipes raise each view's whiteout afresh every step.
void LogoWipes() {
    // Cleared in a loop of its own, ahead of the global wipe and the views' wipes, so that what
    // either adds this step is kept.
    for (i32 i = 0; i < Cameras::activeCount && i < Cameras::kMaxActive; ++i) {
        if (Cameras::active[i]) Cameras::active[i]->whiteout = 0;
    }
    LogoWipe::Update(&LogoWipe::global);
    for (i32 i = 0; i < Cameras::activeCount; ++i) {
        if (Cameras::active[i]) LogoWipe::Update(&Cameras::active[i]->wipe);
    }
}
void Catchup() {
    if (Entrants::computerCount > 0) AiCatchup::Update();
}
// Once the race is being left its frame and phase stand still, while the other parts go on behind
// the fade.
void ClockTick() {
    if (!(Game::flags & Game::kFlagLeave)) RaceClock::Tick();
}
// While a replay plays back, nothing is recorded unless playbackState is 5; TraceStep runs in both
// cases.
void Record() {
    if (RaceClock::phase < RaceClock::kRacing) return;
    Replay::TraceStep();
    if ((Game::flags & Game::kFlagReplayPlayback) && Replay::playbackState != 5) return;
    Replay::RecordStep();
}

// A row of the step table. Rows run from top to bottom, so moving one changes what it sees: forces
// are cleared before the controls apply theirs, the world then steps, and the recording comes
// last, after everything has moved.
struct Part {
    const char* name;
    void (*fn)();
};

// One sub-step after the flow and the playback, in the race's order.
const Part kSubStep[] = {
    {"Bikes::ClearForces", Bikes::ClearForces},
    {"Bikes::ApplyControls", Bikes::ApplyControls},
    {"CollisionWorld::Step", StepWorld},
    {"Bikes::UpdateAll", Bikes::UpdateAll},
    {"ArcadeRules::UpdateAll", ArcadeRules::UpdateAll},
    {"Slipstream::Update", Bikes::UpdateSlipstream},
    {"Skids::Update", Skids::Update},
    {"WaterTrails::Update", WaterTrails::Update},
    {"Lightning::Update", Lightning::Update},
    {"Riders::UpdateAll", Riders::UpdateAll},
    {"Instances::Nop", Instances::Nop},
    {"Markers::Update", RaceHud::UpdateMarkers},
    {"GridGirl::Update", GridGirl::Update},
    {"Particles::Update", Particles::Update},
    {"Cameras::Update", CamerasUpdate},
    {"Droplets::Update", DropletsUpdate},
    {"Overlays::Update", RaceHud::UpdateOverlays},
    {"Sky::Update", SkyUpdate},
    {"LogoWipe::Update", LogoWipes},
    {"AiCatchup::Update", Catchup},
    {"Challenges::Tick", Challenges::Tick},
    {"RaceClock::Tick", ClockTick},
    {"Replay::RecordStep", Record},
};

// Leaving the race in UpdateFlow can install another mode's update, after which this race's state
// may be released. A restart keeps the same update, so the sub-step goes on with the race just
// reset.
bool SwitchedAway() { return MainLoop::update != RaceMode::Update; }

// The first local player whose pad has no device attached is told so by an
// alert on the top layer, while that layer is free.
void CheckControllers() {
    if (ScreenStack::GetScreen(kAlertLayer)) return;
    // The player's number among the local players, from 1, not the row in the table: with a
    // computer rider in the first row, the local player in the second is 1.
    i32 list = 0;
    for (const Entrant& e : Entrants::table) {
        if (e.kind != kEntrantLocalPlayer) continue;
        ++list;
        const Pad* pad = Pads::Get(e.controllerIndex);
        // A controller index without a pad is passed over like a connected one. Only one alert is
        // shown at a time; another missing controller is reported once the layer is free.
        if (!pad || pad->IsConnected()) continue;
        ControllerAlert::Show(list, kAlertLayer, e.controllerIndex, [](ScreenParams*, i32) {});
        return;
    }
}

}  // namespace race_mode

// The entrants and the game settings must be filled in before this runs, as the views, the circuit
// and the mode are taken from them.
void Init() {
    namespace rm = race_mode;
    RaceClock::frame = RaceClock::remoteFrame = RaceClock::kUnset;
    // One view a local player, at least one.
    Cameras::SetNumCameras(0);
    // Three local players take the count from 0 to 3; with none, as when only computers ride, the
    // line below raises 0 to 1.
    for (i32 i = 0; i < rm::LocalPlayers(); ++i) Cameras::SetNumCameras(Cameras::NumCameras() + 1);
    Cameras::SetNumCameras(std::max(Cameras::NumCameras(), 1));
    Run("Cheats::CopyActiveToInit", Cheats::CopyActiveToInit);
    // Has to be set before the Reset further down, which would otherwise treat the bikes and
    // riders as already made.
    firstLoad = true;
    Run("Sound::LoadWaveBank", [] { Sound::LoadWaveBank("sounds/samples_velkor.xwb", 0); });
    // Registered before the circuit and the bikes are loaded, so the release is in place whenever
    // the level is popped.
    Mem::MainContext().AddReleaseCallback(rm::ReleaseRace, nullptr);
    Run("CollisionWorld::Init", CollisionWorld::Init);
    // A circuit that fails to load is only logged and the load goes on, which is why later code
    // tests Track::current before using it.
    Run("Track::LoadCurrent", [] {
        if (!Track::LoadCurrent()) Log::Printf("Race: the circuit did not load\n");
    });
    if (const Track* track = Track::current) {
        Log::Printf("Race: circuit %s, weather %u, %d entrants\n", track->row ? track->row->identifier : "?",
                    unsigned(GameSettings::weather.Get()), int(Entrants::count));
    }
    RaceSettingsLog::Write();
    Run("Instances::Load", Instances::Load);
    Run("Reflections::Load", Reflections::Load);
    Run("SunFlare::Load", SunFlare::Load);
    Run("Sun2::Reset", Sun2::Reset);
    Run("Skids::Load", Skids::Load);
    Run("Particles::Load", Particles::Load);
    Run("Lightning::Load", Lightning::Load);
    Run("AiCatchup::Create", AiCatchup::Create);
    rm::g_quit = false;
    Run("Overlays::Start", [] { RaceHud::Call(RaceHud::hooks.startOverlays); });
    Run("RaceScreens::Init", [] { RaceHud::Call(RaceHud::hooks.initScreens); });
    if (createFrontendScreens) createFrontendScreens();
    Run("RaceLoadList::LoadAll", [] { RaceHud::Call(RaceHud::hooks.loadPages); });
    if (RaceNet::SessionActive()) Run("NetRace::SetupPlayers", RaceNet::SetupPlayers);
    // Makes the bikes and riders, so the network's player set-up comes before it and the drawing
    // and the cameras after it.
    Run("RaceMode::Reset", Reset);
    Run("RaceDrawing::Load", RaceDrawing::Load);
    Run("WaterTrails::Load", WaterTrails::Load);
    Run("Cameras::Init", Cameras::Init);
    Run("Droplets::Load", [] { Droplets::Load(0); });
    // The effects a split screen cannot afford stay off with several views.
    Log::Printf("Race: effects for %d views: particles %d, droplets %d, water trails %d, reflections %d, "
                "sun flare %d, sun glow %d, detail blur %d\n",
                int(Cameras::NumCameras()), int(Particles::Enabled()), int(Droplets::state.enabled != 0),
                int(WaterTrails::Active()), int(Reflections::Enabled()), int(SunFlare::Enabled(false)),
                int(Sun2::Enabled(false)), int(DetailBlur::Active()));
    // Reset starts the cameras only on a restart, since on the first load they are not initialised
    // yet when it runs.
    Cameras::StartAll();
    camerasReset = false;
    Run("Markers::Reset", [] { RaceHud::Call(RaceHud::hooks.resetMarkers); });
    LogoWipe::Init(Cameras::activeCount);
    Run("Challenges::Load", Challenges::Load);
    if (GameSettings::mode.Get() == GameSettings::kModeGpPractice) {
        // Practice opens on the demo lap: the circuit's outline for its
        // panel, and the first view on the demo bike's front wheel.
        Run("DemoLap::LoadOutline", [] {
            const CircuitRow* row = Track::current ? Track::current->row : nullptr;
            if (!RaceHud::Ask(RaceHud::hooks.loadDemoLapOutline, row ? row->identifier : nullptr)) {
                Log::Printf("Race: no demo lap outline\n");
            }
        });
        Camera* first = Cameras::activeCount > 0 ? Cameras::active[0] : nullptr;
        // The demo bike is the second in the table. The view's own kind is saved for UpdateFlow to
        // give back after the demo lap; without that bike nothing is saved and the view stays as
        // it is.
        if (first && Bikes::count > 1 && Bikes::table[1]) {
            demoLapSavedKind = first->kind;
            first->requestedKind = Camera::kFrontWheel;
            first->pendingTarget = Bikes::table[1];
        }
        CameraVars::autoswitchCamera.Set(false);
    }
    if (Replay::watchReplay) {
        // Marks the reset as done, so UpdateFlow does not reset the cameras when the watched
        // replay reaches the lights.
        camerasReset = true;
        Game::flags &= ~u32(Game::kFlagRaceRunning);
    }
    UiBars::noBarsMode.Set(false);
    UiBars::Update(true);
    blackFrames = 0;
}

void Reset() {
    // Read before the flags are masked, which may drop it. It is not the same as restart below:
    // this one only tells the screens whether to skip the grid, that one whether the bikes already
    // exist.
    const bool restartBit = (Game::flags & Game::kFlagRestart) != 0;
    Game::flags &= Game::kFlagsKeptByReset;
    ScreenFade::Reset();
    RaceClock::Reset();
    musicRamp = 1.0f;
    ArcadeRules::ResetGlobals();
    const bool restart = !firstLoad;
    // Static so that the lambdas below can read it without a capture. It is assigned separately
    // because a static's initialiser runs only on the first call.
    static bool s_restart = false;
    s_restart = restart;
    Run("Bikes::CreateForRace", [] {
        if (!Bikes::CreateForRace(s_restart)) Log::Printf("Race: a bike could not be made\n");
    });
    Run("Riders::Load", [] { Riders::Load(s_restart); });
    Run("GridGirl::Load", [] { GridGirl::Load(s_restart); });
    Run("Replay::Reset", [] { Replay::Reset(s_restart); });
    Run("AiCatchup::Reset", AiCatchup::Reset);
    Run("Instances::ResetAll", Instances::ResetAll);
    Run("Overlays::Shutdown", [] { RaceHud::Call(RaceHud::hooks.shutdownOverlays); });
    if (restart) {
        Cameras::StartAll();
        camerasReset = false;
        if (Track::current && Track::current->sections) TrackSections::Reset(*Track::current->sections);
    }
    Run("Crowd::Reset", Crowd::Reset);
    Run("Challenges::Restart", Challenges::Restart);
    // Training lets its streams play on through a reset. In other modes the stopped stream lets
    // StartMusic choose and start the music again from frame 0.
    if (GameSettings::mode.Get() != GameSettings::kModeTraining) Run("SoundStream::StopAll", SoundStream::StopAll);
    RaceHud::Call(RaceHud::hooks.restartScreens, restartBit);
    firstLoad = false;
}

void Update() {
    namespace rm = race_mode;
    const i32 subSteps = (Game::flags & Game::kFlagFastMode) || fast.Get() ? 4 : 1;
    for (i32 s = 0; s < subSteps; ++s) {
        Run("RaceMode::UpdateFlow", UpdateFlow);
        if (rm::SwitchedAway()) return;
        Run("Replay::PlaybackStep", Replay::PlaybackStep);
        // The flow and the playback control still run in each frozen sub-step. They must, since it
        // is the flow that lifts the freeze once the pausing screen has gone.
        if (Game::flags & Game::kFlagFrozen) {
            Run("Cameras::Update", rm::CamerasFrozen);
            continue;
        }
        for (const rm::Part& part : rm::kSubStep) Run(part.name, part.fn);
    }
    ScreenFade::Update();
    const f32 brightness = ScreenFade::Brightness();
    f32 effects = brightness;
    // Effects drop to three quarters once the local players have finished, except in a replay. At
    // brightness 0.5 they play at 0.375, while the music, fully ramped, stays at 0.5.
    if ((Game::flags & Game::kFlagLocalsFinished) && !(Game::flags & Game::kFlagReplayPlayback)) effects *= 0.75f;
    Sound::effectsLevel = effects;
    Sound::musicLevel = musicRamp * brightness;
    musicRamp = std::min(musicRamp + rm::kMusicRampStep, 1.0f);
    // A drawn frame was already counted by NoteFrameDrawn. Counting here only when none was drawn
    // avoids counting twice and still lets a race without drawing be left.
    if (!rm::g_drawnSinceStep) {
        blackFrames = ScreenFade::IsBlack() ? blackFrames + 1 : 0;
    }
    rm::g_drawnSinceStep = false;
    Run("Crowd::Update", Crowd::Update);
    Run("RaceScreens::Update", [] { RaceHud::Call(RaceHud::hooks.updateScreens); });
    if (GameSettings::mode.Get() == GameSettings::kModeDemo && RaceShell::hooks.updateBlink) {
        RaceShell::hooks.updateBlink((Game::flags & Game::kFlagLeave) != 0);
    }
    // Outside the sub-step loop, so the network is pumped once an update, in fast mode and while
    // the race is frozen too.
    Run("Net::Pump", RaceNet::Pump);
    rm::CheckControllers();
}

// Several frames drawn between two steps each count.
void NoteFrameDrawn(bool black) {
    race_mode::g_drawnSinceStep = true;
    blackFrames = black ? blackFrames + 1 : 0;
}

}  // namespace RaceMode
