#include "game/mode_switch.h"

#include <cmath>

#include "career/player_profiles.h"
#include "core/files/archive.h"
#include "core/console/console.h"
#include "core/shell/game_flags.h"
#include "core/files/loader_progress.h"
#include "core/memory/mode_heap.h"
#include "core/shell/log.h"
#include "core/shell/perf_timer.h"
#include "frontend/frontend_mode.h"
#include "graphics/loading_draw.h"
#include "graphics/render_frame.h"
#include "minigames/minigame_modes.h"
#include "minigames/speed_mode.h"
#include "ui/video_player.h"
#include "net/net.h"
#include "race/race_mode.h"
#include "race/replay_files.h"
#include "racers/bikes.h"
#include "sound/sound.h"
#include "track/cheats.h"

namespace ModeSwitch {

MainLoop::ModeFn init = nullptr;
MainLoop::ModeFn update = nullptr;
MainLoop::ModeFn render = nullptr;
u8 leaving = 0;
u8 loading = 0;
i32 level = 0;
u32 startTime = 0;
void (*savedProgressHook)() = nullptr;
u32 lastProgressFrame = 0;
TraceFn trace = nullptr;

namespace {

// Counts switches: an init that starts another switch (network code pumped by
// the progress hook) must not mark the newer switch as initialised.
u32 g_generation = 0;

void Trace(Event e) {
    if (trace) trace(e, level);
}

// The name the log gives a mode once it is installed.
const char* ModeName(MainLoop::ModeFn update) {
    struct Named {
        MainLoop::ModeFn update;
        const char* name;
    };
    const Named kNames[] = {
        {FrontendMode::Update, "frontend"}, {RaceMode::Update, "race"},       {SpeedGame::Update, "speed"},
        {PinballGame::Update, "pinball"},   {FishGame::Update, "fish"},       {BeastGame::Update, "beast"},
        {CupidGame::Update, "cupid"},
    };
    for (const Named& n : kNames) {
        if (n.update == update) return n.name;
    }
    return "other";
}

}  // namespace

}  // namespace ModeSwitch

namespace MainLoop {

using namespace ModeSwitch;

void EnterMode(ModeFn newInit, ModeFn newUpdate, ModeFn newRender) {
    Sound::StopSounds(6);
    VideoPlayer::Close();
    Cheats::ResetInitAndRender();

    ModeSwitch::init = newInit;
    ModeSwitch::update = newUpdate;
    ModeSwitch::render = newRender;
    Bikes::bobbingMode = 0;
    leaving = 1;
    loading = 1;
    level = 0;
    startTime = PerfTimer::Milliseconds();
    ++g_generation;

    MainLoop::update = TransitionStep;
    MainLoop::render = DrawLoading;
    Game::flags = newUpdate == RaceMode::Update ? (Game::kFlagLoading | Game::kFlagRaceLoading) : Game::kFlagLoading;
    Trace(Event::Enter);
}

void TransitionStep() {
    Net::Pump();
    if (leaving) {
        level = level + 24 < 255 ? level + 24 : 255;
        Trace(Event::Leaving);
        return;
    }
    if (loading) {
        Device::PresentPending();
        savedProgressHook = Loader::progressHook;
        Loader::progressHook = LoadingProgress;
        Archive::SetKeepIndex(1);
        // Everything the old mode allocated goes at once.
        ModeHeap::Renew();
        Trace(Event::PopPush);
        PlayerProfiles::ForEachLocal();
        // The race's best ghost lap, or one kept since a write failed.
        Ghost::SaveKept();

        const u32 generation = g_generation;
        // The race runs from its load on; a watched replay's init clears it.
        if (ModeSwitch::update == RaceMode::Update) Game::flags |= Game::kFlagRaceRunning;
        Trace(Event::Init);
        if (ModeSwitch::init) ModeSwitch::init();
        Loader::progressHook = savedProgressHook;
        // A switch started inside the init goes through its own loading step.
        if (generation == g_generation) loading = 0;
        return;
    }
    level -= 24;
    if (level > 0) {
        Trace(Event::Entering);
        return;
    }
    level = 0;
    MainLoop::update = ModeSwitch::update;
    MainLoop::render = ModeSwitch::render;
    if (ModeSwitch::update == RaceMode::Update) {
        // The loading bits go; what the race's init set stays.
        Game::flags &= ~u32(Game::kFlagLoading | Game::kFlagRaceLoading);
        Cheats::CopyInitToRender();
    } else if (ModeSwitch::update == FrontendMode::Update) {
        Game::flags = Game::kFlagFrontend;
    } else {
        Game::flags = 0;
    }
    Log::Printf("Mode: %s\n", ModeName(ModeSwitch::update));
    Trace(Event::Installed);
}

void LoadingProgress() {
    const u32 slot = u32(u64(PerfTimer::Milliseconds()) * 60 / 1000);
    if (slot != lastProgressFrame) {
        Render::RenderFrame(false);
        lastProgressFrame = slot;
        Net::Pump();
        Console::ExecutePending();
    }
    if (savedProgressHook) savedProgressHook();
}

void DrawLoading() {
    LoadingDraw::Background();
    if (!(Game::flags & Game::kFlagLoading)) return;
    // The logo and the text belong to the race's and the frontend's loading;
    // every switch, whatever it enters, must still get past level 255.
    if (ModeSwitch::update == RaceMode::Update || ModeSwitch::update == FrontendMode::Update) {
        const u32 t = u32(PerfTimer::Milliseconds() - startTime) * 60 / 1000;
        const f32 phase = f32(t % 160) * 0.0125f;
        const f32 pulse = phase <= 1.0f ? 1.0f - 2.0f * std::fabs(0.5f - phase) : 0.0f;
        if (t > 40) LoadingDraw::Text(pulse);
        if (phase < 1.0f) {
            const f32 s = f32(level) * pulse / 255.0f;
            LoadingDraw::Logo(phase * 3.14159265f, s * s);
        }
    }
    Render::deviceState.fetch_or(Render::kDevicePresentNow);
    if (level >= 255) leaving = 0;
}

}  // namespace MainLoop
